/*
 * Turns a request address into a reply from the embedded asset table. The path comes from the
 * address and stands for index.html when empty. A found file is served with a Content-Type chosen
 * by its suffix. A missing file or a null table gets a plain-text 404.
 */
#include "src/ipc/app_content_response.hpp"

#include <array>
#include <string>
#include <utility>

#include "src/ipc/protocol_response.hpp"
#include "src/ipc/request_path.hpp"

namespace kandrel::ipc {
namespace {

constexpr std::string_view kNotFound = "not found";

// The first matching suffix wins, and the test is case-sensitive: "page.HTML" falls through to
// application/octet-stream.
std::string_view content_type_of(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> types{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".wasm", "application/wasm"},
    }};
    for (const auto& [suffix, type] : types) {
        if (path.ends_with(suffix)) {
            return type;
        }
    }
    return "application/octet-stream";
}

}  // namespace

platform::HttpResponse app_content_response(const context::Assets* assets,
                                            std::string_view address) {
    std::string path = command_from_request_address(address);
    if (path.empty()) {
        path = "index.html";
    }
    platform::HttpResponse response;
    // A null table takes the same branch as a missing file.
    if (auto file = assets != nullptr ? assets->get(path) : std::nullopt) {
        response.status = 200;
        // The type comes from the path looked up, so the bare address served as index.html gets
        // text/html.
        response.headers.push_back({"Content-Type", std::string{content_type_of(path)}});
        response.body = std::move(*file);
    } else {
        response.status = 404;
        response.headers.push_back({"Content-Type", "text/plain"});
        response.body.assign(kNotFound.begin(), kNotFound.end());
    }
    // Added after either branch, so the 404 carries them as well.
    add_cors_headers(response);
    return response;
}

}  // namespace kandrel::ipc
