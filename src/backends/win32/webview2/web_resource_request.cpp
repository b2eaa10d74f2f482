/*
 * Turns a request the WebView2 runtime raised into the shell's HttpRequest by reading its URI,
 * method, headers and body in that order. Each string the runtime hands out is wrapped in a
 * CoTaskText right after the call and before its HRESULT is checked, so it is released even when
 * the call failed. The first failed HRESULT ends the read, and its error is returned with nothing
 * partial. The body comes from the request's IStream and is read in 16 KiB chunks until the stream
 * ends.
 */
#include "src/backends/win32/webview2/web_resource_request.hpp"

#include <array>
#include <utility>

#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/webview2/co_task_text.hpp"
#include "src/backends/win32/webview2/com_ptr.hpp"

namespace kandrel::win32::webview2 {

namespace {

// Walks the runtime's header iterator in its own order: HasCurrentHeader first, then
// GetCurrentHeader and MoveNext for each header until MoveNext reports no next one. Duplicate
// names are kept as separate entries.
platform::PlatformResult<std::vector<platform::HttpHeader>> read_headers(
    ICoreWebView2HttpRequestHeaders& headers) {
    ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
    if (auto got = check_hresult(headers.GetIterator(iterator.put())); !got) {
        return std::unexpected(std::move(got.error()));
    }
    std::vector<platform::HttpHeader> read;
    // GetIterator can succeed and still hand back no iterator; that case reads as a request
    // without headers, not as an error.
    if (!iterator) {
        return read;
    }
    BOOL more = FALSE;
    if (auto got = check_hresult(iterator->get_HasCurrentHeader(&more)); !got) {
        return std::unexpected(std::move(got.error()));
    }
    while (more != FALSE) {
        LPWSTR name = nullptr;
        LPWSTR value = nullptr;
        const HRESULT current = iterator->GetCurrentHeader(&name, &value);
        // Wrapped before `current` is checked, so that strings handed out alongside a failure are
        // still released.
        const CoTaskText owned_name{name};
        const CoTaskText owned_value{value};
        if (auto got = check_hresult(current); !got) {
            return std::unexpected(std::move(got.error()));
        }
        read.push_back(platform::HttpHeader{utf8_of(owned_name), utf8_of(owned_value)});
        if (auto got = check_hresult(iterator->MoveNext(&more)); !got) {
            return std::unexpected(std::move(got.error()));
        }
    }
    return read;
}

}  // namespace

platform::PlatformResult<std::vector<std::uint8_t>> read_whole_stream(IStream* stream) {
    std::vector<std::uint8_t> bytes;
    if (stream == nullptr) {
        return bytes;
    }
    // Read size per call. For example, a 40,000-byte body is read as 16,384, 16,384 and 7,232
    // bytes.
    std::array<std::uint8_t, 16 * 1024> chunk{};
    for (;;) {
        ULONG read = 0;
        const HRESULT result = stream->Read(chunk.data(), static_cast<ULONG>(chunk.size()), &read);
        if (FAILED(result)) {
            return std::unexpected(error_from_hresult(result));
        }
        // Only the `read` bytes of this call are appended, so a short last chunk adds just its own
        // part and no stale bytes from the earlier fill.
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + read);
        // S_FALSE, or nothing read: the end of the stream.
        if (result != S_OK || read == 0) {
            return bytes;
        }
    }
}

platform::PlatformResult<platform::HttpRequest> read_web_resource_request(
    ICoreWebView2WebResourceRequest& request) {
    platform::HttpRequest read;
    LPWSTR text = nullptr;
    HRESULT got = request.get_Uri(&text);
    CoTaskText uri{text};
    if (auto done = check_hresult(got); !done) {
        return std::unexpected(std::move(done.error()));
    }
    read.url = utf8_of(uri);

    text = nullptr;
    got = request.get_Method(&text);
    CoTaskText method{text};
    if (auto done = check_hresult(got); !done) {
        return std::unexpected(std::move(done.error()));
    }
    read.method = utf8_of(method);

    ComPtr<ICoreWebView2HttpRequestHeaders> headers;
    if (auto done = check_hresult(request.get_Headers(headers.put())); !done) {
        return std::unexpected(std::move(done.error()));
    }
    // Without a headers object, read.headers keeps its empty default.
    if (headers) {
        auto all = read_headers(*headers.get());
        if (!all) {
            return std::unexpected(std::move(all.error()));
        }
        read.headers = std::move(*all);
    }

    ComPtr<IStream> content;
    if (auto done = check_hresult(request.get_Content(content.put())); !done) {
        return std::unexpected(std::move(done.error()));
    }
    // A request without content hands back a null stream, which read_whole_stream turns into an
    // empty body.
    auto body = read_whole_stream(content.get());
    if (!body) {
        return std::unexpected(std::move(body.error()));
    }
    read.body = std::move(*body);
    return read;
}

}  // namespace kandrel::win32::webview2
