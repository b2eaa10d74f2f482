#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kandrel::chromium {

// Cuts the DevTools pipe's byte stream into its messages, each ended by one NUL byte.
//
// A message longer than `limit` bytes is skipped up to its NUL and reported once as
// oversized, so one runaway message costs neither the memory nor the messages after it.
class MessageFraming {
  public:
    explicit MessageFraming(std::size_t limit) : limit_{limit} {}

    // Calls `message` for every complete message in order, `oversized` for every skipped one.
    void feed(std::span<const char> bytes, const std::function<void(std::string)>& message,
              const std::function<void()>& oversized);

    // Bytes of an unfinished message held so far.
    [[nodiscard]] std::size_t pending() const { return buffer_.size(); }

  private:
    std::size_t limit_;
    std::string buffer_;
    bool skipping_{false};
};

// The JSON text repaired for a strict reader: every \u escape of a lone UTF-16 surrogate,
// which the browser writes for strings the page made, becomes \uFFFD.
[[nodiscard]] std::string replace_lone_surrogate_escapes(std::string_view text);

}  // namespace kandrel::chromium
