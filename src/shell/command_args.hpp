#pragma once
// Reading a page call's arguments, and the answer texts that commands share.
//
// Arguments are the members of the call's JSON-object payload. A payload that is not a JSON
// object holds no argument; a raw-bytes payload holds none either and cannot be read at all.
// Every reading error is answered as
//   "invalid args `<key>` for command `<command>`: <reason>"
// where the reason is the missing-key text, the bytes-payload text or the JSON reader's text
// ("invalid type: boolean `true`, expected a string").

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "src/shell/command_call.hpp"
#include "src/shell/window_error.hpp"
#include "support/json/value.hpp"

namespace kandrel::shell {

// "invalid args `<key>` for command `<command>`: <reason>"
[[nodiscard]] std::string invalid_args_text(std::string_view key, std::string_view command,
                                            std::string_view reason);
// "command <command> missing required key <key>"
[[nodiscard]] std::string missing_key_reason(std::string_view command, std::string_view key);
// "command <command> expected a value for key <key> but the IPC call used a bytes payload"
[[nodiscard]] std::string bytes_payload_reason(std::string_view command, std::string_view key);
// A failed window query or request as a command answers it: "runtime error: <text>".
[[nodiscard]] std::string runtime_error_text(const WindowError& error);

// The arguments of one page call. A view: the body must outlive it. Every error is the whole
// invalid-args text.
class CommandArgs {
  public:
    CommandArgs(const CallBody& body, std::string_view command) : body_{body}, command_{command} {}

    // The member's value; none when the payload has no such member or is not a JSON object.
    [[nodiscard]] std::expected<std::optional<json::Value>, std::string> find(
        std::string_view key) const;
    // A text that must be there: absent is the missing-key error, null the wrong type.
    [[nodiscard]] std::expected<std::string, std::string> required_string(
        std::string_view key) const;
    // A text, or none when the member is absent or null.
    [[nodiscard]] std::expected<std::optional<std::string>, std::string> optional_string(
        std::string_view key) const;
    // An unsigned 32-bit integer, or none when the member is absent or null.
    [[nodiscard]] std::expected<std::optional<std::uint32_t>, std::string> optional_u32(
        std::string_view key) const;

  private:
    [[nodiscard]] std::string error(std::string_view key, std::string_view reason) const;
    // The member as `read` takes it from its json::ValueRef, or none when absent or null.
    template <typename T, typename Read>
    [[nodiscard]] std::expected<std::optional<T>, std::string> optional_member(std::string_view key,
                                                                               Read read) const;

    const CallBody& body_;
    std::string_view command_;
};

}  // namespace kandrel::shell
