/*
 * Parses a pattern string into a list of Parts. parse_pattern_string tokenizes the input strictly,
 * and PatternParser then walks the tokens once. Literal characters collect in pending_fixed_value_
 * and are flushed as one encoded FixedText part when a named, regexp, wildcard or modified part
 * begins, or at the end. Each other part receives its prefix, suffix, modifier and a name, which
 * is numeric when the pattern gives none. The first error, whether from token order, a duplicate
 * name or the encoding callback, stops the parse.
 */
#include "support/urlpattern/pattern_parser.hpp"

#include <algorithm>
#include <unordered_set>

#include "support/urlpattern/pattern_strings.hpp"
#include "support/urlpattern/tokenizer.hpp"

namespace kandrel::urlpattern {

Options default_options() {
    return Options{};
}
Options hostname_options() {
    // The fields are delimiter, prefix and ignore_case: hostnames split segments on '.' and have
    // no prefix code point.
    return Options{".", "", false};
}
Options pathname_options() {
    // Pathnames split segments on '/' and treat '/' as the automatic prefix of a part.
    return Options{"/", "/", false};
}

namespace {

class PatternParser {
  public:
    // `options` and `encode` are held by reference and must outlive the parser. The segment
    // wildcard regexp is built once here; pathname options give "[^\/]+?".
    PatternParser(std::vector<Token> tokens, const Options& options, const EncodingCallback& encode)
        : tokens_(std::move(tokens)),
          options_(options),
          encode_(encode),
          segment_wildcard_regexp_(generate_segment_wildcard_regexp(options)) {}

    // Each pass either consumes at least one token or returns an error, so the loop always ends.
    std::expected<std::vector<Part>, PatternError> run() {
        while (index_ < tokens_.size()) {
            const Token* char_token = try_consume(TokenType::Char);
            const Token* name_token = try_consume(TokenType::Name);
            const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
            if (name_token != nullptr || regexp_or_wildcard != nullptr) {
                std::string prefix = char_token != nullptr ? char_token->value : std::string();
                // A single char before a name, regexp or wildcard becomes the part's prefix only
                // when it equals options_.prefix. With pathname options, "/:id" gives prefix "/",
                // while in "-:id" the '-' joins the pending literal text.
                if (!prefix.empty() && prefix != options_.prefix) {
                    pending_fixed_value_ += prefix;
                    prefix.clear();
                }
                if (auto r = maybe_add_part_from_pending_fixed_value(); !r) {
                    return std::unexpected(r.error());
                }
                const Token* modifier_token = try_consume_modifier();
                if (auto r = add_part(prefix, name_token, regexp_or_wildcard, "", modifier_token);
                    !r) {
                    return std::unexpected(r.error());
                }
                continue;
            }
            // A plain or escaped char with nothing after it simply extends the pending literal.
            const Token* fixed_token = char_token;
            if (fixed_token == nullptr) {
                fixed_token = try_consume(TokenType::EscapedChar);
            }
            if (fixed_token != nullptr) {
                pending_fixed_value_ += fixed_token->value;
                continue;
            }
            // A brace group holds text, an optional name and regexp or wildcard, more text, and
            // then a required '}'. For example, "{a:id(\d+)b}?" gives prefix "a", suffix "b" and
            // an Optional modifier.
            if (try_consume(TokenType::Open) != nullptr) {
                std::string prefix = consume_text();
                name_token = try_consume(TokenType::Name);
                regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
                std::string suffix = consume_text();
                if (try_consume(TokenType::Close) == nullptr) {
                    return std::unexpected(unexpected_token("'}'"));
                }
                const Token* modifier_token = try_consume_modifier();
                if (auto r =
                        add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier_token);
                    !r) {
                    return std::unexpected(r.error());
                }
                continue;
            }
            // The pending literal is flushed before End, so trailing fixed text becomes the last
            // part.
            if (auto r = maybe_add_part_from_pending_fixed_value(); !r) {
                return std::unexpected(r.error());
            }
            if (try_consume(TokenType::End) == nullptr) {
                return std::unexpected(unexpected_token("the end of the pattern"));
            }
        }
        return std::move(parts_);
    }

  private:
    PatternError unexpected_token(std::string_view expected) const {
        // The index is clamped to the last token, so an error raised after every token is consumed
        // still reports a position; this relies on the token list being non-empty.
        const Token& t = tokens_[std::min(index_, tokens_.size() - 1)];
        return PatternError{"invalid pattern: expected " + std::string(expected) + " at index " +
                            std::to_string(t.index)};
    }

    const Token* try_consume(TokenType type) {
        if (index_ >= tokens_.size() || tokens_[index_].type != type) {
            return nullptr;
        }
        return &tokens_[index_++];
    }

    // A modifier is '?' or '+' (OtherModifier) or '*' (Asterisk).
    const Token* try_consume_modifier() {
        if (const Token* t = try_consume(TokenType::OtherModifier)) {
            return t;
        }
        return try_consume(TokenType::Asterisk);
    }

    const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
        const Token* t = try_consume(TokenType::Regexp);
        // A '*' counts as a wildcard only when there is no name. After ":name" the '*' is left for
        // try_consume_modifier, so ":name*" means zero or more.
        if (name_token == nullptr && t == nullptr) {
            t = try_consume(TokenType::Asterisk);
        }
        return t;
    }

    // Collects the text of a brace group's prefix or suffix from consecutive Char and EscapedChar
    // tokens.
    std::string consume_text() {
        std::string result;
        while (true) {
            const Token* t = try_consume(TokenType::Char);
            if (t == nullptr) {
                t = try_consume(TokenType::EscapedChar);
            }
            if (t == nullptr) {
                break;
            }
            result += t->value;
        }
        return result;
    }

    std::expected<void, PatternError> maybe_add_part_from_pending_fixed_value() {
        if (pending_fixed_value_.empty()) {
            return {};
        }
        auto encoded = encode_(pending_fixed_value_);
        if (!encoded) {
            return std::unexpected(encoded.error());
        }
        pending_fixed_value_.clear();
        parts_.push_back(
            Part{PartType::FixedText, std::move(*encoded), Modifier::None, "", "", ""});
        return {};
    }

    // Part names so far, so that a pattern of many groups stays linear.
    bool is_duplicate_name(const std::string& name) const { return names_.contains(name); }

    std::expected<void, PatternError> add_part(const std::string& prefix, const Token* name_token,
                                               const Token* regexp_or_wildcard,
                                               const std::string& suffix,
                                               const Token* modifier_token) {
        // Any modifier text other than '?', '*' or '+' leaves the modifier as None.
        Modifier modifier = Modifier::None;
        if (modifier_token != nullptr) {
            if (modifier_token->value == "?") {
                modifier = Modifier::Optional;
            } else if (modifier_token->value == "*") {
                modifier = Modifier::ZeroOrMore;
            } else if (modifier_token->value == "+") {
                modifier = Modifier::OneOrMore;
            }
        }
        // A text-only group with no modifier, such as "{abc}", is just literal text and merges
        // into the pending literal around it.
        if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::None) {
            pending_fixed_value_ += prefix;
            return {};
        }
        if (auto r = maybe_add_part_from_pending_fixed_value(); !r) {
            return r;
        }
        // A text-only group with a modifier, such as "{abc}?", becomes its own FixedText part that
        // carries the modifier; "{}?" adds nothing.
        if (name_token == nullptr && regexp_or_wildcard == nullptr) {
            if (prefix.empty()) {
                return {};
            }
            auto encoded = encode_(prefix);
            if (!encoded) {
                return std::unexpected(encoded.error());
            }
            parts_.push_back(Part{PartType::FixedText, std::move(*encoded), modifier, "", "", ""});
            return {};
        }
        std::string regexp_value;
        if (regexp_or_wildcard == nullptr) {
            regexp_value = segment_wildcard_regexp_;
        } else if (regexp_or_wildcard->type == TokenType::Asterisk) {
            regexp_value = kFullWildcardRegexpValue;
        } else {
            regexp_value = regexp_or_wildcard->value;
        }
        PartType type = PartType::Regexp;
        // An explicit regexp equal to the segment wildcard text is stored as a SegmentWildcard, so
        // ":id([^\/]+?)" under pathname options is the same part as ":id". Wildcard parts keep an
        // empty value.
        if (regexp_value == segment_wildcard_regexp_) {
            type = PartType::SegmentWildcard;
            regexp_value.clear();
        } else if (regexp_value == kFullWildcardRegexpValue) {
            type = PartType::FullWildcard;
            regexp_value.clear();
        }
        std::string name;
        if (name_token != nullptr) {
            name = name_token->value;
        } else if (regexp_or_wildcard != nullptr) {
            // Only unnamed parts take from the counter, so "(a)/(b)" names its parts "0" and "1",
            // and a lone "*" is named "0".
            name = std::to_string(next_numeric_name_++);
        }
        // The name is recorded only after prefix and suffix encode successfully, so a failed part
        // never reserves its name.
        if (is_duplicate_name(name)) {
            return std::unexpected(
                PatternError{"invalid pattern: duplicate group name " + quoted(name)});
        }
        auto encoded_prefix = encode_(prefix);
        if (!encoded_prefix) {
            return std::unexpected(encoded_prefix.error());
        }
        auto encoded_suffix = encode_(suffix);
        if (!encoded_suffix) {
            return std::unexpected(encoded_suffix.error());
        }
        names_.insert(name);
        parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name),
                              std::move(*encoded_prefix), std::move(*encoded_suffix)});
        return {};
    }

    std::vector<Token> tokens_;
    const Options& options_;
    const EncodingCallback& encode_;
    std::string segment_wildcard_regexp_;
    std::vector<Part> parts_;
    // A set of names already used, so checking for duplicates does not rescan earlier parts.
    std::unordered_set<std::string> names_;
    std::string pending_fixed_value_;
    std::size_t index_ = 0;
    std::size_t next_numeric_name_ = 0;
};

}  // namespace

std::expected<std::vector<Part>, PatternError> parse_pattern_string(
    std::string_view input, const Options& options, const EncodingCallback& encode) {
    auto tokens = tokenize(to_code_points(input), TokenizePolicy::Strict);
    if (!tokens) {
        return std::unexpected(tokens.error());
    }
    return PatternParser(std::move(*tokens), options, encode).run();
}

}  // namespace kandrel::urlpattern
