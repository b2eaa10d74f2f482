#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kandrel::shell {

// A failure of the window layer, as its text.
struct WindowError {
    std::string message;

    // The event loop no longer takes messages.
    static constexpr std::string_view send_failed_text = "failed to send message to the webview";
    // The loop dropped a query without answering it.
    static constexpr std::string_view receive_failed_text =
        "failed to receive message from webview";

    [[nodiscard]] static WindowError send_failed() { return {std::string{send_failed_text}}; }
    [[nodiscard]] static WindowError receive_failed() { return {std::string{receive_failed_text}}; }

    friend bool operator==(const WindowError&, const WindowError&) = default;
};

template <class T>
using WindowResult = std::expected<T, WindowError>;

}  // namespace kandrel::shell
