#pragma once
// The scripts that carry a body to a page callback, written into the script when small and
// fetched by the page from the channel data store otherwise.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/ipc/channel_data_store.hpp"
#include "src/ipc/page_call.hpp"

namespace kandrel::ipc {

// Bytes fewer than this go into the script.
inline constexpr std::size_t kInlineBytesLimit = 1024;
// JSON texts of at most this many bytes go into the script.
inline constexpr std::size_t kInlineJsonMax = 8191;

// Whether the body goes into the script itself.
[[nodiscard]] bool is_inline_channel_body(const ChannelBody& body) noexcept;

// The script expression of a small body: the JSON text itself, or
// "new Uint8Array([...]).buffer" for bytes.
[[nodiscard]] std::string inline_body_expression(const ChannelBody& body);

// The page's fetch of a stored body, then `then_callback` run with the fetched `response`:
// "window.__CORVEL_INTERNALS__.invoke('plugin:__CORVEL_CHANNEL__|fetch', null, { headers:
// { 'Corvel-Channel-Id': '<id>' } }).then((response) => <then_callback>).catch(console.error)".
[[nodiscard]] std::string fetch_script(std::uint32_t data_id, std::string_view then_callback);

// send_to_callback: runCallback of `callback` with the body, stored in `store` and fetched when
// large.
[[nodiscard]] std::string send_to_callback_script(std::uint32_t callback, ChannelBody body,
                                                  ChannelDataStore& store);

}  // namespace kandrel::ipc
