#pragma once

// One compiled component of a URL pattern: its normalised pattern string and its matcher.
// A component that is plain text matches by comparison and one that is exactly "*" matches
// anything; only the others hold a regular expression.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/regex/regex.hpp"
#include "support/urlpattern/pattern_error.hpp"
#include "support/urlpattern/pattern_parser.hpp"

namespace kandrel::urlpattern {

struct ComponentResult {
    std::string input;
    // In group order; a group that took no part in the match has no value.
    std::vector<std::pair<std::string, std::optional<std::string>>> groups;
    friend bool operator==(const ComponentResult&, const ComponentResult&) = default;
};

class Component {
  public:
    // The standard's "compile a component".
    static std::expected<Component, PatternError> compile(std::string_view input,
                                                          const EncodingCallback& encode,
                                                          const Options& options);

    const std::string& pattern_string() const { return pattern_string_; }
    bool has_regexp_groups() const { return has_regexp_groups_; }
    const std::vector<std::string>& group_names() const { return names_; }
    // The regular expression the standard builds for this component (also when the
    // component matches without one).
    const std::string& regular_expression() const { return regular_expression_; }
    // True when no regular expression runs for this component.
    bool is_plain() const { return kind_ != Kind::Regex; }
    bool matches_anything() const { return kind_ == Kind::Anything; }
    // The text when the component matches by exact comparison with it, else null.
    const std::string* exact_text() const {
        return kind_ == Kind::Text && !ignore_case_ ? &text_ : nullptr;
    }

    // Does not allocate for a plain-text or "*" component.
    bool matches(std::string_view input) const;
    std::optional<ComponentResult> exec(std::string_view input) const;

  private:
    enum class Kind {
        Anything,  // exactly "*": canonical component texts never hold a line terminator,
                   // so "^(.*)$" accepts every one of them
        Text,      // plain text, compared whole
        Regex,
    };

    Kind kind_ = Kind::Anything;
    std::string text_;
    bool ignore_case_ = false;
    std::optional<regex::Regex> regex_;
    std::string pattern_string_;
    std::string regular_expression_;
    std::vector<std::string> names_;
    bool has_regexp_groups_ = false;
};

}  // namespace kandrel::urlpattern
