#include "context/permissions/remote_origin_pattern.hpp"

#include <utility>

#include "support/urlpattern/constructor_parser.hpp"
#include "support/urlpattern/pattern_error.hpp"

namespace kandrel::permissions {
namespace {

bool absent_or_empty(const std::optional<std::string>& component) {
    return !component || component->empty();
}

}  // namespace

std::expected<RemoteOriginPattern, urlpattern::PatternError> compile_remote_origin_pattern(
    std::string_view text) {
    auto init = urlpattern::parse_constructor_string(text);
    if (!init) {
        return std::unexpected(std::move(init.error()));
    }
    // Without a base address the standard refuses a text that names no scheme; filled with
    // wildcards it would admit every scheme ("quellmark.example" would admit
    // data:quellmark.example).
    if (!init->protocol) {
        return std::unexpected(urlpattern::PatternError{
            "a relative constructor string needs a base URL: " + urlpattern::quoted(text)});
    }
    if (absent_or_empty(init->search)) {
        init->search = "*";
    }
    if (absent_or_empty(init->hash)) {
        init->hash = "*";
    }
    if (absent_or_empty(init->pathname) || *init->pathname == "/") {
        init->pathname = "*";
    }
    auto compiled = urlpattern::UrlPattern::compile(*init, {});
    if (!compiled) {
        return std::unexpected(std::move(compiled.error()));
    }
    return RemoteOriginPattern{
        .compiled = std::make_shared<const urlpattern::UrlPattern>(std::move(*compiled)),
        .source = std::string(text),
    };
}

bool test_remote_origin(const RemoteOriginPattern& pattern, const url::Url& page) {
    return pattern.compiled != nullptr && pattern.compiled->test(page);
}

}  // namespace kandrel::permissions
