/*
 * Splits a pattern string, held as code points, into tokens for the pattern parser. The tokenizer
 * keeps index_ at the start of the token being read and next_index_ one past the last code point
 * read. add_token records a token at index_ with its UTF-8 value, then moves index_ to where the
 * next token begins. Under the lenient policy a malformed construct becomes an InvalidChar token
 * and scanning goes on. Under the strict policy the first one ends tokenizing with an error naming
 * index_.
 */
#include "support/urlpattern/tokenizer.hpp"

#include "support/regex/unicode.hpp"

namespace kandrel::urlpattern {
namespace {

class Tokenizer {
  public:
    Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

    // Each pass reseeks to index_, so lookahead done by an earlier branch never carries over.
    std::expected<std::vector<Token>, PatternError> run() {
        while (index_ < input_.size()) {
            seek_and_get_next_code_point(index_);
            if (code_point_ == '*') {
                add_token_default(TokenType::Asterisk);
            } else if (code_point_ == '+' || code_point_ == '?') {
                add_token_default(TokenType::OtherModifier);
            } else if (code_point_ == '\\') {
                // A backslash as the last code point has nothing to escape. Leniently it becomes
                // an InvalidChar token holding just the backslash, and index_ moves to the end,
                // which ends the loop.
                if (index_ == input_.size() - 1) {
                    if (!tokenizing_error(next_index_, index_)) {
                        return std::unexpected(error("trailing backslash"));
                    }
                    continue;
                }
                // The token keeps the backslash's index but takes only the escaped code point as
                // its value: for "\b" at 0, the value is "b" and index_ becomes 2.
                const std::size_t escaped_index = next_index_;
                get_next_code_point();
                add_token(TokenType::EscapedChar, next_index_, escaped_index,
                          next_index_ - escaped_index);
            } else if (code_point_ == '{') {
                add_token_default(TokenType::Open);
            } else if (code_point_ == '}') {
                add_token_default(TokenType::Close);
            } else if (code_point_ == ':') {
                if (!name()) {
                    return std::unexpected(error("missing parameter name"));
                }
            } else if (code_point_ == '(') {
                if (!regexp()) {
                    return std::unexpected(error(regexp_error_));
                }
            } else {
                add_token_default(TokenType::Char);
            }
        }
        // The list always ends with an End token at the input's length with an empty value.
        add_token(TokenType::End, index_, index_, 0);
        return std::move(tokens_);
    }

  private:
    // A failing strict step returns before add_token runs, so index_ still marks the start of the
    // offending construct.
    PatternError error(std::string_view what) const {
        return PatternError{"invalid pattern: " + std::string(what) + " at index " +
                            std::to_string(index_)};
    }

    void get_next_code_point() {
        code_point_ = input_[next_index_];
        ++next_index_;
    }
    void seek_and_get_next_code_point(std::size_t index) {
        next_index_ = index;
        get_next_code_point();
    }

    // The token's index is always the current index_, not value_position, so escapes, names and
    // regexps are indexed at their leading sign.
    void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                   std::size_t value_length) {
        tokens_.push_back(
            Token{type, index_, to_utf8(input_.substr(value_position, value_length))});
        index_ = next_position;
    }
    void add_token_default(TokenType type) {
        add_token(type, next_index_, index_, next_index_ - index_);
    }

    // False when the policy is strict (the caller reports the error).
    bool tokenizing_error(std::size_t next_position, std::size_t value_position) {
        // Leniently, the InvalidChar token spans value_position up to next_position, and scanning
        // resumes at next_position.
        if (policy_ == TokenizePolicy::Strict) {
            return false;
        }
        add_token(TokenType::InvalidChar, next_position, value_position,
                  next_position - value_position);
        return true;
    }

    // The name runs from after ':' while its code points stay valid identifier characters. For
    // ":foo/" at 0, the '/' at 4 stops the loop, the token value is "foo" and index_ becomes 4.
    bool name() {
        std::size_t name_position = next_index_;
        const std::size_t name_start = name_position;
        while (name_position < input_.size()) {
            seek_and_get_next_code_point(name_position);
            const bool first = name_position == name_start;
            const bool valid = first ? regex::is_identifier_start(code_point_)
                                     : regex::is_identifier_part(code_point_);
            if (!valid) {
                break;
            }
            name_position = next_index_;
        }
        // No valid first code point means an empty name. Leniently, only the ':' becomes
        // InvalidChar and scanning resumes at the code point after it.
        if (name_position <= name_start) {
            return tokenizing_error(name_start, index_);
        }
        add_token(TokenType::Name, name_position, name_start, name_position - name_start);
        return true;
    }

    // The message is kept so that run can report this specific reason in strict mode. Leniently,
    // only the '(' becomes InvalidChar.
    bool regexp_failure(std::size_t regexp_start, const char* what) {
        regexp_error_ = what;
        return tokenizing_error(regexp_start, index_);
    }

    bool regexp() {
        // depth counts the opening '(' already read, so the scan ends at the ')' that brings it
        // back to zero.
        std::size_t depth = 1;
        std::size_t regexp_position = next_index_;
        const std::size_t regexp_start = regexp_position;
        while (regexp_position < input_.size()) {
            seek_and_get_next_code_point(regexp_position);
            if (code_point_ >= 0x80) {
                return regexp_failure(regexp_start, "non-ASCII code point in regular expression");
            }
            if (regexp_position == regexp_start && code_point_ == '?') {
                return regexp_failure(regexp_start, "regular expression starts with '?'");
            }
            // An escape is skipped as a pair, so an escaped ')' or '(' does not change depth. The
            // escaped code point must also be ASCII.
            if (code_point_ == '\\') {
                if (regexp_position == input_.size() - 1) {
                    return regexp_failure(regexp_start, "trailing backslash in regular expression");
                }
                get_next_code_point();
                if (code_point_ >= 0x80) {
                    return regexp_failure(regexp_start,
                                          "non-ASCII code point in regular expression");
                }
                regexp_position = next_index_;
                continue;
            }
            if (code_point_ == ')') {
                --depth;
                if (depth == 0) {
                    regexp_position = next_index_;
                    break;
                }
            } else if (code_point_ == '(') {
                // A nested group must begin with '?'. The '?' is only peeked: next_index_ is
                // restored so the next pass reads it as an ordinary code point, and the start
                // check no longer applies because its position is past regexp_start.
                ++depth;
                if (regexp_position == input_.size() - 1) {
                    return regexp_failure(regexp_start, "unbalanced regular expression");
                }
                const std::size_t temporary_position = next_index_;
                get_next_code_point();
                if (code_point_ != '?') {
                    return regexp_failure(regexp_start,
                                          "capturing group inside a regular expression");
                }
                next_index_ = temporary_position;
            }
            regexp_position = next_index_;
        }
        // The input ran out before the matching ')'.
        if (depth != 0) {
            return regexp_failure(regexp_start, "unbalanced regular expression");
        }
        // regexp_position is one past the closing ')', which the length leaves out. For "(\d+)" at
        // 0: regexp_start is 1, regexp_position ends at 5, and the length 3 gives "\d+". For "()"
        // the length is 0.
        const std::size_t regexp_length = regexp_position - regexp_start - 1;
        if (regexp_length == 0) {
            return regexp_failure(regexp_start, "empty regular expression");
        }
        add_token(TokenType::Regexp, regexp_position, regexp_start, regexp_length);
        return true;
    }

    std::u32string_view input_;
    TokenizePolicy policy_;
    std::vector<Token> tokens_;
    // Start of the token being read; add_token is the only step that advances it.
    std::size_t index_ = 0;
    std::size_t next_index_ = 0;
    char32_t code_point_ = 0;
    // Set only by regexp_failure, and read only after regexp returns false.
    const char* regexp_error_ = "";
};

}  // namespace

std::expected<std::vector<Token>, PatternError> tokenize(std::u32string_view input,
                                                         TokenizePolicy policy) {
    return Tokenizer(input, policy).run();
}

// Decodes one sequence at a time, advancing by each decoded length. The reserve uses the byte
// count, the most code points the text can hold.
std::u32string to_code_points(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const regex::Decoded d = regex::decode_utf8(utf8, i);
        out.push_back(d.code_point);
        i += d.length;
    }
    return out;
}

// Each code point takes at least one byte, so reserving the code point count is a lower bound.
std::string to_utf8(std::u32string_view code_points) {
    std::string out;
    out.reserve(code_points.size());
    for (char32_t c : code_points) {
        regex::append_utf8(out, c);
    }
    return out;
}

}  // namespace kandrel::urlpattern
