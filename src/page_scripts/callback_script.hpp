#pragma once
// Scripts that run a page callback with a value.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kandrel::ipc {

// Above this many bytes an object or array travels as JSON.parse of a string literal.
inline constexpr std::size_t kJsonParseThreshold = 10240;
// A JSON.parse call of this many bytes or more is not made; the plain literal is used.
inline constexpr std::size_t kJsonParseCallLimit = 1073741822;

// "window.__CORVEL_INTERNALS__.runCallback(<callback>, <value>)", `value` a script expression.
[[nodiscard]] std::string run_callback_script(std::uint32_t callback, std::string_view value);

// The JSON array of the byte values, "[0,255]".
[[nodiscard]] std::string byte_array_json(std::span<const std::uint8_t> bytes);

// "JSON.parse('<json>')" with every backslash and apostrophe escaped by one more backslash.
[[nodiscard]] std::string json_parse_call(std::string_view json);

// How format_callback_script writes the value.
enum class CallbackValueForm { Literal, JsonParse };

// JsonParse when the text is longer than `threshold` bytes, begins with "{" or "[", and its
// JSON.parse call stays below `call_limit` bytes.
[[nodiscard]] CallbackValueForm callback_value_form(
    std::string_view json, std::size_t threshold = kJsonParseThreshold,
    std::size_t call_limit = kJsonParseCallLimit) noexcept;

// The script that runs the page callback with the JSON value, in the form above.
[[nodiscard]] std::string format_callback_script(std::uint32_t callback, std::string_view json);

}  // namespace kandrel::ipc
