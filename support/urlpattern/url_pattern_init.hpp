/*
 * Describes a URL pattern or input one component at a time, each field absent unless set, where
 * absence differs from an empty string; the defaulted equality compares every field, base_url
 * included.
 */
#pragma once

#include <optional>
#include <string>

namespace kandrel::urlpattern {

// The URLPatternInit dictionary: a pattern (or an input) given component by component.
struct UrlPatternInit {
    std::optional<std::string> protocol = std::nullopt;
    std::optional<std::string> username = std::nullopt;
    std::optional<std::string> password = std::nullopt;
    std::optional<std::string> hostname = std::nullopt;
    std::optional<std::string> port = std::nullopt;
    std::optional<std::string> pathname = std::nullopt;
    std::optional<std::string> search = std::nullopt;
    std::optional<std::string> hash = std::nullopt;
    std::optional<std::string> base_url = std::nullopt;
    friend bool operator==(const UrlPatternInit&, const UrlPatternInit&) = default;
};

}  // namespace kandrel::urlpattern
