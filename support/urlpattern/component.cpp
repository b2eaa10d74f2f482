/*
 * Compiles one URL pattern component and matches inputs against it. compile parses the pattern
 * string into parts. It always keeps the standard's regular expression, group names and normalised
 * pattern string. It then picks a matcher: plain text, compared exactly or with case folding when
 * ignoring case; a lone unmodified full wildcard that accepts everything; or a compiled regex.
 * matches and exec both dispatch on that kind, and exec also pairs each group name with its
 * captured text.
 */
#include "support/urlpattern/component.hpp"

#include "support/regex/unicode.hpp"
#include "support/urlpattern/pattern_strings.hpp"

namespace kandrel::urlpattern {
namespace {

// Equality after simple case folding, code point by code point: what the "vi" regular
// expression of a plain-text component decides.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // Separate indices are kept because a and b may use different byte lengths for code points
    // that fold alike. Equality needs both strings exhausted together, so a longer input with the
    // same start fails.
    while (i < a.size() && j < b.size()) {
        const regex::Decoded x = regex::decode_utf8(a, i);
        const regex::Decoded y = regex::decode_utf8(b, j);
        if (regex::simple_fold(x.code_point) != regex::simple_fold(y.code_point)) {
            return false;
        }
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j == b.size();
}

}  // namespace

std::expected<Component, PatternError> Component::compile(std::string_view input,
                                                          const EncodingCallback& encode,
                                                          const Options& options) {
    auto parts = parse_pattern_string(input, options, encode);
    if (!parts) {
        return std::unexpected(parts.error());
    }
    Component c;
    RegexAndNames generated = generate_regular_expression_and_name_list(*parts, options);
    c.regular_expression_ = std::move(generated.regular_expression);
    c.names_ = std::move(generated.names);
    c.pattern_string_ = generate_pattern_string(*parts, options);
    c.ignore_case_ = options.ignore_case;
    for (const Part& part : *parts) {
        if (part.type == PartType::Regexp) {
            c.has_regexp_groups_ = true;
        }
    }

    // No parts at all is plain text with an empty text_, which matches only the empty input.
    if (parts->empty()) {
        c.kind_ = Kind::Text;
    } else if (parts->size() == 1 && parts->front().type == PartType::FixedText &&
               parts->front().modifier == Modifier::None) {
        c.kind_ = Kind::Text;
        c.text_ = parts->front().value;
    } else if (parts->size() == 1 && parts->front().type == PartType::FullWildcard &&
               parts->front().modifier == Modifier::None && parts->front().prefix.empty() &&
               parts->front().suffix.empty()) {
        c.kind_ = Kind::Anything;
    } else {
        c.kind_ = Kind::Regex;
        auto compiled = regex::Regex::compile(
            c.regular_expression_, regex::Flags{options.ignore_case, /*unicode_sets=*/true});
        if (!compiled) {
            return std::unexpected(PatternError{compiled.error().message});
        }
        c.regex_ = std::move(*compiled);
    }
    return c;
}

bool Component::matches(std::string_view input) const {
    switch (kind_) {
        case Kind::Anything:
            return true;
        case Kind::Text:
            return ignore_case_ ? equal_ignoring_case(text_, input) : text_ == input;
        case Kind::Regex:
            return regex_->test(input);
    }
    return false;
}

std::optional<ComponentResult> Component::exec(std::string_view input) const {
    ComponentResult result;
    result.input = std::string(input);
    switch (kind_) {
        case Kind::Anything:
            // This relies on names_ holding the wildcard's group name first; the whole input is
            // its value.
            result.groups.emplace_back(names_.front(), std::string(input));
            return result;
        case Kind::Text:
            // A plain-text component has no groups, so a match reports only the input.
            if (!matches(input)) {
                return std::nullopt;
            }
            return result;
        case Kind::Regex:
            break;
    }
    auto m = regex_->exec(input);
    if (!m) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Group 0 is the whole match, so the i-th name pairs with capture i + 1. A capture that is
        // out of range or unset gives a group without a value.
        const std::size_t group = i + 1;
        std::optional<std::string> value;
        if (group < m->groups.size() && m->groups[group]) {
            const regex::Span s = *m->groups[group];
            value = std::string(input.substr(s.begin, s.end - s.begin));
        }
        result.groups.emplace_back(names_[i], std::move(value));
    }
    return result;
}

}  // namespace kandrel::urlpattern
