/*
 * Turns part lists back into text. generate_regular_expression_and_name_list builds an anchored
 * regular expression with one capture per non-fixed part and lists the part names in capture
 * order. generate_pattern_string writes the parts back as pattern syntax, adding braces and
 * backslashes where plain joining would reparse differently. Both use the shared escapers and the
 * per-delimiter segment wildcard class.
 */
#include "support/urlpattern/pattern_strings.hpp"

#include "support/regex/unicode.hpp"

namespace kandrel::urlpattern {
namespace {

std::string escape_with(std::string_view input, std::string_view specials) {
    std::string result;
    result.reserve(input.size());
    // Works byte by byte. All specials are ASCII, so the bytes of multi-byte UTF-8 characters
    // never match and pass through unchanged.
    for (char c : input) {
        if (specials.find(c) != std::string_view::npos) {
            result.push_back('\\');
        }
        result.push_back(c);
    }
    return result;
}

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

char32_t first_code_point(std::string_view text) {
    // Empty text gives code point 0, which is what callers then test with is_identifier_part.
    return text.empty() ? 0 : regex::decode_utf8(text, 0).code_point;
}

}  // namespace

std::string escape_regexp_string(std::string_view input) {
    return escape_with(input, ".+*?^${}()[]|/\\");
}

std::string escape_pattern_string(std::string_view input) {
    return escape_with(input, "+*?:{}()\\");
}

std::string generate_segment_wildcard_regexp(const Options& options) {
    // For example, delimiter "/" gives "[^\/]+?", a lazy run of characters other than the
    // delimiter.
    return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

std::string_view modifier_to_string(Modifier modifier) {
    switch (modifier) {
        case Modifier::ZeroOrMore:
            return "*";
        case Modifier::Optional:
            return "?";
        case Modifier::OneOrMore:
            return "+";
        case Modifier::None:
            break;
    }
    return "";
}

RegexAndNames generate_regular_expression_and_name_list(const std::vector<Part>& parts,
                                                        const Options& options) {
    RegexAndNames out;
    std::string& result = out.regular_expression;
    result = "^";
    for (const Part& part : parts) {
        if (part.type == PartType::FixedText) {
            if (part.modifier == Modifier::None) {
                result += escape_regexp_string(part.value);
            } else {
                result += "(?:" + escape_regexp_string(part.value) + ")";
                result += modifier_to_string(part.modifier);
            }
            continue;
        }
        out.names.push_back(part.name);
        std::string regexp_value = part.value;
        if (part.type == PartType::SegmentWildcard) {
            regexp_value = generate_segment_wildcard_regexp(options);
        } else if (part.type == PartType::FullWildcard) {
            regexp_value = kFullWildcardRegexpValue;
        }
        const std::string_view modifier = modifier_to_string(part.modifier);
        // With no prefix or suffix, None and Optional give "(re)" or "(re)?". Repeats give
        // "((?:re)+)", so a single capture spans every repetition.
        if (part.prefix.empty() && part.suffix.empty()) {
            if (part.modifier == Modifier::None || part.modifier == Modifier::Optional) {
                result += "(" + regexp_value + ")";
                result += modifier;
            } else {
                result += "((?:" + regexp_value + ")";
                result += modifier;
                result += ")";
            }
            continue;
        }
        const std::string prefix = escape_regexp_string(part.prefix);
        const std::string suffix = escape_regexp_string(part.suffix);
        // For example, ":id" with prefix "/" under pathname options gives "(?:\/([^\/]+?))".
        if (part.modifier == Modifier::None || part.modifier == Modifier::Optional) {
            result += "(?:" + prefix + "(" + regexp_value + ")" + suffix + ")";
            result += modifier;
            continue;
        }
        // For repeats, one capture covers the first value plus each later suffix, prefix and
        // value. So "/:id+" under pathname options matches "/a/b" with capture "a/b". ZeroOrMore
        // makes the whole group optional.
        result += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix +
                  "(?:" + regexp_value + "))*)" + suffix + ")";
        if (part.modifier == Modifier::ZeroOrMore) {
            result += "?";
        }
    }
    result += "$";
    return out;
}

std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options) {
    std::string result;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Part& part = parts[index];
        const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
        const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
        if (part.type == PartType::FixedText) {
            if (part.modifier == Modifier::None) {
                result += escape_pattern_string(part.value);
                continue;
            }
            result += "{" + escape_pattern_string(part.value) + "}";
            result += modifier_to_string(part.modifier);
            continue;
        }
        // Numeric names come from the parser's counter for unnamed parts, so they are not printed.
        const bool custom_name = !part.name.empty() && !is_ascii_digit(part.name[0]);
        bool needs_grouping =
            !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
        // A named segment wildcard needs braces when the next part would otherwise be read into
        // it. This happens when fixed text starts with an identifier character, so ":id" then "x"
        // gives "{:id}x". It also happens when the next part is unnamed, whose written regexp
        // would attach to :id.
        if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
            part.modifier == Modifier::None && next != nullptr && next->prefix.empty() &&
            next->suffix.empty()) {
            if (next->type == PartType::FixedText) {
                needs_grouping = regex::is_identifier_part(first_code_point(next->value));
            } else {
                needs_grouping = !next->name.empty() && is_ascii_digit(next->name[0]);
            }
        }
        // A prefix-less part after literal text ending in the prefix character needs braces.
        // Otherwise that character would reparse as the part's prefix, so "a/" then ":id" gives
        // "a/{:id}".
        if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
            previous->type == PartType::FixedText && !previous->value.empty() &&
            !options.prefix.empty() && previous->value.back() == options.prefix[0]) {
            needs_grouping = true;
        }
        if (needs_grouping) {
            result += "{";
        }
        result += escape_pattern_string(part.prefix);
        if (custom_name) {
            result += ":" + part.name;
        }
        // An unnamed segment wildcard is written as its explicit regexp, since nothing else in the
        // syntax marks it.
        if (part.type == PartType::Regexp) {
            result += "(" + part.value + ")";
        } else if (part.type == PartType::SegmentWildcard && !custom_name) {
            result += "(" + generate_segment_wildcard_regexp(options) + ")";
        } else if (part.type == PartType::FullWildcard) {
            // A full wildcard is written as a bare '*' only when it is unnamed and that '*' cannot
            // be read as a modifier of the previous part; otherwise the full-wildcard regexp is
            // written in parentheses.
            if (!custom_name &&
                (previous == nullptr || previous->type == PartType::FixedText ||
                 previous->modifier != Modifier::None || needs_grouping || !part.prefix.empty())) {
                result += "*";
            } else {
                result += "(";
                result += kFullWildcardRegexpValue;
                result += ")";
            }
        }
        // A suffix starting with an identifier character gets a backslash, so it is not read as
        // part of the name: ":id" with suffix "x" gives "{:id\x}".
        if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
            regex::is_identifier_part(first_code_point(part.suffix))) {
            result += "\\";
        }
        result += escape_pattern_string(part.suffix);
        if (needs_grouping) {
            result += "}";
        }
        result += modifier_to_string(part.modifier);
    }
    return result;
}

}  // namespace kandrel::urlpattern
