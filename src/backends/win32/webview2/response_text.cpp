/*
 * Builds the two texts a custom-scheme response needs. reason_phrase looks the status up in a
 * fixed table and falls back to the name of its class, and header_block joins only the headers
 * that cannot split a line.
 */
#include "src/backends/win32/webview2/response_text.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kandrel::win32::webview2 {

namespace {

constexpr std::array<std::pair<std::uint16_t, std::string_view>, 41> phrases{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {422, "Unprocessable Content"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
}};

// The classes' names as the HTTP semantics standard gives them.
constexpr std::array<std::string_view, 5> class_phrases{
    "Informational", "Successful", "Redirection", "Client Error", "Server Error"};

// True for a CR or an LF anywhere in the text, not only for the CR LF pair.
bool breaks_line(std::string_view text) noexcept {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::string_view reason_phrase(std::uint16_t status) noexcept {
    // A linear search over the table; codes absent from it fall through to the class fallback
    // below.
    const auto* found = std::find_if(phrases.begin(), phrases.end(),
                                     [status](const auto& entry) { return entry.first == status; });
    if (found != phrases.end()) {
        return found->second;
    }
    if (status < 100 || status > 599) {
        return "Unknown";
    }
    // The hundreds digit picks the class: 299 gives index 1, "Successful", and 451 gives index 3,
    // "Client Error".
    return class_phrases[status / 100 - 1];
}

std::string header_block(const std::vector<platform::HttpHeader>& headers) {
    std::string block;
    for (const platform::HttpHeader& header : headers) {
        // A bad header is dropped whole rather than trimmed, and it adds no separator, so the
        // block never holds an empty line.
        if (header.name.empty() || breaks_line(header.name) || breaks_line(header.value)) {
            continue;
        }
        // The separator goes only between entries, so the block has no trailing CR LF, and an
        // empty or fully dropped list gives an empty string.
        if (!block.empty()) {
            block += "\r\n";
        }
        block += header.name;
        block += ": ";
        block += header.value;
    }
    return block;
}

}  // namespace kandrel::win32::webview2
