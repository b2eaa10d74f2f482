#pragma once
// A page channel: a page callback that a command streams messages to, in index order.

#include <atomic>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "src/ipc/channel_data_store.hpp"
#include "src/ipc/page_call.hpp"
#include "support/json/value.hpp"

namespace kandrel::ipc {

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// Reads a command argument "__CHANNEL__:<callback number>" into the callback number. Failures:
// not a text: "invalid channel value `<the value as JSON>`, expected a string in the
// `__CHANNEL__:ID` format"; no prefix: "invalid channel string"; a bad number (the empty one
// included): "invalid channel ID".
[[nodiscard]] std::expected<std::uint32_t, std::string> parse_channel_argument(
    const json::Value& argument);

// The scripts of one channel. Thread-safe: a command may stream from any thread; the message
// counter hands out the indexes 0, 1, 2, ...
class PageChannel {
  public:
    explicit PageChannel(std::uint32_t callback) noexcept : callback_(callback) {}
    PageChannel(const PageChannel&) = delete;
    PageChannel& operator=(const PageChannel&) = delete;

    [[nodiscard]] std::uint32_t callback() const noexcept { return callback_; }

    // send_on_channel: the next message, "{ message: <body>, index: <n> }", stored in `store`
    // and fetched by the page when large.
    [[nodiscard]] std::string send_script(ChannelBody body, ChannelDataStore& store);

    // end_channel: "{ end: true, index: <messages sent> }"; only once, none afterwards.
    [[nodiscard]] std::optional<std::string> end_script();

  private:
    std::uint32_t callback_;
    std::atomic<std::uint32_t> next_index_{0};
    std::atomic<bool> ended_{false};
};

}  // namespace kandrel::ipc
