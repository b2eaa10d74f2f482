#pragma once

// URL patterns of the WHATWG URL Pattern Standard: compile once, then test page addresses.
//
//   auto pattern = UrlPattern::compile("https://app.quellmark.example", std::nullopt);
//   pattern->test(parsed_url);   // all eight components must match
//
// A component that is plain text (no wildcard, no group) matches by comparing the canonical
// text, and one that is exactly "*" matches anything: neither runs a regular expression, and
// test(const url::Url&) allocates nothing for them. Other components run the generated
// regular expression on our own engine (support/regex, with its limits); a custom regexp
// group needing a feature that engine lacks fails to compile with the message
// "regular-expression feature not supported: <feature>".

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/url/url.hpp"
#include "support/urlpattern/component.hpp"
#include "support/urlpattern/constructor_parser.hpp"
#include "support/urlpattern/pattern_error.hpp"
#include "support/urlpattern/url_pattern_init.hpp"

namespace kandrel::urlpattern {

struct UrlPatternOptions {
    bool ignore_case = false;
};

// A pattern or an input: a URL string (with an optional base URL beside it) or a dictionary.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternResult {
    std::vector<UrlPatternInput> inputs;
    ComponentResult protocol;
    ComponentResult username;
    ComponentResult password;
    ComponentResult hostname;
    ComponentResult port;
    ComponentResult pathname;
    ComponentResult search;
    ComponentResult hash;
};

class UrlPattern {
  public:
    // The standard's "create" from a constructor string (relative ones need base_url).
    static std::expected<UrlPattern, PatternError> compile(std::string_view constructor_string,
                                                           std::optional<std::string_view> base_url,
                                                           UrlPatternOptions options = {});
    static std::expected<UrlPattern, PatternError> compile(const UrlPatternInit& init,
                                                           UrlPatternOptions options = {});

    // The normalised pattern string of each component (the standard's getters).
    const std::string& protocol() const { return protocol_.pattern_string(); }
    const std::string& username() const { return username_.pattern_string(); }
    const std::string& password() const { return password_.pattern_string(); }
    const std::string& hostname() const { return hostname_.pattern_string(); }
    const std::string& port() const { return port_.pattern_string(); }
    const std::string& pathname() const { return pathname_.pattern_string(); }
    const std::string& search() const { return search_.pattern_string(); }
    const std::string& hash() const { return hash_.pattern_string(); }
    bool has_regexp_groups() const;

    // The hot path: an already-parsed URL against all eight components.
    bool test(const url::Url& url) const;
    std::optional<UrlPatternResult> exec(const url::Url& url) const;

    // The standard's "match" on a string (parsed against base_url) or a dictionary. An input
    // that does not parse is no match; an error is a dictionary given with a base URL.
    std::expected<std::optional<UrlPatternResult>, PatternError> exec(
        const UrlPatternInput& input,
        std::optional<std::string_view> base_url = std::nullopt) const;
    std::expected<bool, PatternError> test(
        const UrlPatternInput& input,
        std::optional<std::string_view> base_url = std::nullopt) const;

  private:
    UrlPattern() = default;
    static std::expected<UrlPattern, PatternError> create(const UrlPatternInit& init,
                                                          UrlPatternOptions options);
    std::optional<UrlPatternResult> exec_components(const std::array<std::string_view, 8>& values,
                                                    std::vector<UrlPatternInput> inputs) const;

    Component protocol_;
    Component username_;
    Component password_;
    Component hostname_;
    Component port_;
    Component pathname_;
    Component search_;
    Component hash_;
};

}  // namespace kandrel::urlpattern
