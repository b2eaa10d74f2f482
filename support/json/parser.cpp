/*
 * Turns JSON text into a Value by recursive descent and, when given a positions node, fills a tree
 * of the same shape as it goes. One Parser holds the cursor (pos_), the current line and its
 * start, and the nesting depth. Each parse_ method starts at the first character of its construct
 * and leaves pos_ just past it. On the first fault it returns a ReadError with a 1-based line and
 * column. Objects collect their members in a vector, check repeated keys through KeySet when
 * duplicates are rejected, and move the members into the object at the end.
 */
#include "support/json/parser.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "support/json/error_texts.hpp"
#include "support/json/read_json.hpp"
#include "support/text/utf8.hpp"

namespace kandrel::json::detail {
namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kExpectedColon = "expected `:`";
constexpr std::string_view kExpectedListComma = "expected `,` or `]`";
constexpr std::string_view kExpectedObjectComma = "expected `,` or `}`";
constexpr std::string_view kKeyMustBeString = "key must be a string";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kNumberOutOfRange = "number out of range";
constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
constexpr std::string_view kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
constexpr std::string_view kExpectedIdent = "expected ident";

// Objects up to this size find duplicate keys by a plain scan; larger ones use a hash set.
constexpr std::size_t kLinearKeyScanLimit = 16;

using Members = std::vector<std::pair<std::string, Value>>;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the value of one hexadecimal digit in either case, or -1 for any other character, which
// parse_hex4 reports as an invalid escape.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Finds a repeated key among the members read so far, in time linear in the object's size.
class KeySet {
  public:
    // The set stores member indices, and it hashes and compares them by their keys through the
    // pointer to the vector. No key is copied, and entries stay valid when the vector grows.
    explicit KeySet(const Members& members)
        : set_(0, Hash{&members}, Equal{&members}), members_(&members) {}

    // True when the last member's key occurred before.
    bool last_is_duplicate() {
        // This is called right after each member is appended, so members is never empty here and
        // last is the new member's index.
        const std::size_t last = members_->size() - 1;
        if (members_->size() <= kLinearKeyScanLimit) {
            for (std::size_t i = 0; i < last; ++i) {
                if ((*members_)[i].first == (*members_)[last].first) {
                    return true;
                }
            }
            return false;
        }
        // The set is built once, when the 17th member arrives, from indices 0 to 15. From then on
        // each call adds only the new index, which relies on being called for every member in
        // order.
        if (set_.empty()) {
            for (std::size_t i = 0; i < last; ++i) {
                set_.insert(i);
            }
        }
        return !set_.insert(last).second;
    }

  private:
    struct Hash {
        const Members* members;
        std::size_t operator()(std::size_t i) const {
            return std::hash<std::string>{}((*members)[i].first);
        }
    };
    struct Equal {
        const Members* members;
        bool operator()(std::size_t a, std::size_t b) const {
            return (*members)[a].first == (*members)[b].first;
        }
    };
    std::unordered_set<std::size_t, Hash, Equal> set_;
    const Members* members_;
};

class Parser {
  public:
    // DuplicateKeys is folded to one flag; in keep mode KeySet is never consulted.
    Parser(std::string_view text, DuplicateKeys duplicates)
        : text_(text), reject_duplicates_(duplicates == DuplicateKeys::reject) {}

    // A whole text is one value with only whitespace after it. For example, "1 2" fails with
    // trailing characters at the 2.
    std::expected<Value, ReadError> document(ValuePositions* positions) {
        auto value = parse_value(positions);
        if (!value) {
            return value;
        }
        skip_whitespace();
        if (!at_end()) {
            return fail(kTrailingCharacters, pos_);
        }
        return value;
    }

  private:
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }

    // Columns count bytes from 1: with line_start_ 10, offset 12 is column 3.
    Position position_of(std::size_t offset) const { return {line_, offset - line_start_ + 1}; }

    std::unexpected<ReadError> fail(std::string_view fault, std::size_t offset) const {
        return std::unexpected(ReadError{std::string(fault), position_of(offset)});
    }

    // Lines advance only here: a raw line feed can stand nowhere else in valid JSON, so every
    // fault position lies on the current line.
    void skip_whitespace() {
        for (; !at_end(); ++pos_) {
            const char c = peek();
            if (c == '\n') {
                ++line_;
                line_start_ = pos_ + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
        }
    }

    // pos_ - 1 is the value's last character: its closing quote, bracket or brace, or its last
    // digit or letter. Every caller has just stepped past it.
    void mark_end(ValuePositions* positions) const {
        if (positions != nullptr) {
            positions->end = position_of(pos_ - 1);
        }
    }

    std::expected<Value, ReadError> parse_value(ValuePositions* positions) {
        skip_whitespace();
        if (at_end()) {
            return fail(kEofValue, pos_);
        }
        // The first character chooses the construct. A literal is matched here by its first letter
        // and checked in full by parse_literal.
        const char c = peek();
        switch (c) {
            case '{':
                return parse_object(positions);
            case '[':
                return parse_array(positions);
            case '"': {
                auto text = parse_string();
                if (!text) {
                    return std::unexpected(std::move(text.error()));
                }
                mark_end(positions);
                return Value(std::move(*text));
            }
            case 't':
                return parse_literal("true", Value(true), positions);
            case 'f':
                return parse_literal("false", Value(false), positions);
            case 'n':
                return parse_literal("null", Value(nullptr), positions);
            default:
                if (c == '-' || is_digit(c)) {
                    return parse_number(positions);
                }
                return fail(kExpectedValue, pos_);
        }
    }

    std::expected<Value, ReadError> parse_literal(std::string_view word, Value value,
                                                  ValuePositions* positions) {
        // The first letter already matched in parse_value, so the check starts at index 1. "nul"
        // at the end of the text fails with EOF at the text's end; "nulx" fails with expected
        // ident at the x.
        for (std::size_t i = 1; i < word.size(); ++i) {
            if (pos_ + i >= text_.size()) {
                return fail(kEofValue, text_.size());
            }
            if (text_[pos_ + i] != word[i]) {
                return fail(kExpectedIdent, pos_ + i);
            }
        }
        pos_ += word.size();
        mark_end(positions);
        return value;
    }

    // depth_ counts the arrays and objects open around pos_. A container that would exceed
    // kNestingLimit fails at its opening bracket. Failing returns leave depth_ raised, which does
    // not matter because any fault ends the whole parse.
    bool enter_container() {
        if (depth_ >= kNestingLimit) {
            return false;
        }
        ++depth_;
        return true;
    }

    std::expected<Value, ReadError> parse_array(ValuePositions* positions) {
        if (!enter_container()) {
            return fail(kRecursionLimit, pos_);
        }
        ++pos_;
        Value array = Value::array();
        auto& items = array.get_ref<Value::array_t&>();
        skip_whitespace();
        if (at_end()) {
            return fail(kEofList, pos_);
        }
        if (peek() == ']') {
            ++pos_;
        } else {
            while (true) {
                // The item's node is appended before the item is parsed, so its index in items
                // equals the item's index in the array. The pointer stays valid because nested
                // parsing appends only to the node's own items, not to this vector.
                ValuePositions* item_positions =
                    positions != nullptr ? &positions->items.emplace_back() : nullptr;
                auto item = parse_value(item_positions);
                if (!item) {
                    return item;
                }
                items.push_back(std::move(*item));
                skip_whitespace();
                if (at_end()) {
                    return fail(kEofList, pos_);
                }
                if (peek() == ']') {
                    ++pos_;
                    break;
                }
                if (peek() != ',') {
                    return fail(kExpectedListComma, pos_);
                }
                ++pos_;
                skip_whitespace();
                // After a comma only a value may follow. "[1, ]" fails with trailing comma at the
                // bracket, while "[1," at the end of the text falls through to parse_value's EOF
                // error.
                if (!at_end() && peek() == ']') {
                    return fail(kTrailingComma, pos_);
                }
            }
        }
        --depth_;
        mark_end(positions);
        return array;
    }

    std::expected<Value, ReadError> parse_object(ValuePositions* positions) {
        if (!enter_container()) {
            return fail(kRecursionLimit, pos_);
        }
        ++pos_;
        Members members;
        KeySet keys(members);
        skip_whitespace();
        if (at_end()) {
            return fail(kEofObject, pos_);
        }
        if (peek() == '}') {
            ++pos_;
        } else {
            while (true) {
                // At the start of a key; a comma before it has been consumed.
                if (at_end()) {
                    return fail(kEofValue, pos_);
                }
                // A closing brace after a comma, as in {"a":1,}, is a trailing comma. Anything
                // else in the key's place, as in {1:2}, is key must be a string.
                if (peek() != '"') {
                    return fail(
                        !members.empty() && peek() == '}' ? kTrailingComma : kKeyMustBeString,
                        pos_);
                }
                auto key = parse_string();
                if (!key) {
                    return std::unexpected(std::move(key.error()));
                }
                // key_end is the key's closing quote, just stepped past; duplicate and unknown
                // field errors point there.
                const Position key_end = position_of(pos_ - 1);
                // The member is appended with a placeholder value so that KeySet sees the new key
                // at the vector's end. The value is filled in once it has been parsed.
                members.emplace_back(std::move(*key), Value());
                // Duplicates fail as soon as the key is read, before its colon or value. In
                // {"a":1,"a":2} the error is duplicate field `a` at the second key's closing
                // quote. With keep, both members stay, in order.
                if (reject_duplicates_ && keys.last_is_duplicate()) {
                    return std::unexpected(
                        ReadError{duplicate_field_text(members.back().first), key_end});
                }
                skip_whitespace();
                if (at_end()) {
                    return fail(kEofObject, pos_);
                }
                if (peek() != ':') {
                    return fail(kExpectedColon, pos_);
                }
                ++pos_;
                ValuePositions* member_positions = nullptr;
                if (positions != nullptr) {
                    // As in parse_array, the node goes in before the value is parsed, so node and
                    // member share an index. key_end is stored for ObjectReader's key errors.
                    member_positions = &positions->items.emplace_back();
                    member_positions->key_end = key_end;
                }
                auto value = parse_value(member_positions);
                if (!value) {
                    return value;
                }
                members.back().second = std::move(*value);
                skip_whitespace();
                if (at_end()) {
                    return fail(kEofObject, pos_);
                }
                if (peek() == '}') {
                    ++pos_;
                    break;
                }
                if (peek() != ',') {
                    return fail(kExpectedObjectComma, pos_);
                }
                ++pos_;
                skip_whitespace();
            }
        }
        --depth_;
        mark_end(positions);
        // The object is filled through its underlying vector: the map's own insertion looks
        // every key up again, which would make large objects quadratic.
        Value object = Value::object();
        auto& map = object.get_ref<Value::object_t&>();
        map.reserve(members.size());
        auto& storage = static_cast<Value::object_t::Container&>(map);
        // Members keep document order, and in keep mode their duplicates too, because they are
        // appended without any lookup.
        for (auto& [key, value] : members) {
            storage.emplace_back(std::move(key), std::move(value));
        }
        return object;
    }

    // At the opening quote; leaves pos_ after the closing quote.
    std::expected<std::string, ReadError> parse_string() {
        // run marks the start of the stretch of plain bytes not yet copied. Unescaped text is
        // appended in one piece at each escape or at the closing quote.
        ++pos_;
        std::string out;
        std::size_t run = pos_;
        while (true) {
            if (at_end()) {
                return fail(kEofString, pos_);
            }
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                out.append(text_.substr(run, pos_ - run));
                ++pos_;
                return out;
            }
            if (c == '\\') {
                out.append(text_.substr(run, pos_ - run));
                if (auto escaped = parse_escape(out); !escaped) {
                    return std::unexpected(std::move(escaped.error()));
                }
                run = pos_;
            } else if (c < 0x20) {
                return fail(kControlCharacter, pos_);
            } else if (c < 0x80) {
                ++pos_;
            } else {
                const text::DecodedCodePoint decoded = text::decode_code_point(text_.substr(pos_));
                if (!decoded.valid) {
                    return fail(kInvalidCodePoint, pos_);
                }
                pos_ += decoded.length;
            }
        }
    }

    // At the backslash; appends the escaped character and leaves pos_ after the escape.
    std::expected<void, ReadError> parse_escape(std::string& out) {
        ++pos_;
        if (at_end()) {
            return fail(kEofString, pos_);
        }
        const char c = peek();
        ++pos_;
        // A single-character escape appends its character. An unknown one, such as \x, fails with
        // invalid escape at that character, which is pos_ - 1.
        switch (c) {
            case '"':
                out.push_back('"');
                return {};
            case '\\':
                out.push_back('\\');
                return {};
            case '/':
                out.push_back('/');
                return {};
            case 'b':
                out.push_back('\b');
                return {};
            case 'f':
                out.push_back('\f');
                return {};
            case 'n':
                out.push_back('\n');
                return {};
            case 'r':
                out.push_back('\r');
                return {};
            case 't':
                out.push_back('\t');
                return {};
            case 'u':
                break;
            default:
                return fail(kInvalidEscape, pos_ - 1);
        }
        auto unit = parse_hex4();
        if (!unit) {
            return std::unexpected(std::move(unit.error()));
        }
        // A trailing surrogate with no leading one before it fails at its last hex digit.
        if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
            return fail(kInvalidCodePoint, pos_ - 1);
        }
        if (*unit < 0xD800 || *unit > 0xDBFF) {
            text::append_utf8(out, *unit);
            return {};
        }
        // A leading surrogate must be followed at once by the escape of a trailing one.
        for (const char expected : {'\\', 'u'}) {
            if (at_end()) {
                return fail(kEofString, pos_);
            }
            if (peek() != expected) {
                return fail(kLoneLeadingSurrogate, pos_);
            }
            ++pos_;
        }
        auto trailing = parse_hex4();
        if (!trailing) {
            return std::unexpected(std::move(trailing.error()));
        }
        if (*trailing < 0xDC00 || *trailing > 0xDFFF) {
            return fail(kLoneLeadingSurrogate, pos_ - 1);
        }
        text::append_utf8(out, 0x10000 + (((*unit - 0xD800) << 10) | (*trailing - 0xDC00)));
        return {};
    }

    std::expected<char32_t, ReadError> parse_hex4() {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) {
                return fail(kEofString, pos_);
            }
            const int digit = hex_digit(peek());
            if (digit < 0) {
                return fail(kInvalidEscape, pos_);
            }
            // The digits build the unit most significant first: "00e9" gives 0xE9.
            value = (value << 4) | static_cast<char32_t>(digit);
            ++pos_;
        }
        return value;
    }

    // Consumes a run of digits; at least one must be there.
    std::expected<void, ReadError> digits() {
        // Running out of text mid-number, as with "-" or "1." at the end, is EOF. A non-digit, as
        // in "1.x", is invalid number at that character.
        if (at_end()) {
            return fail(kEofValue, pos_);
        }
        if (!is_digit(peek())) {
            return fail(kInvalidNumber, pos_);
        }
        while (!at_end() && is_digit(peek())) {
            ++pos_;
        }
        return {};
    }

    std::expected<Value, ReadError> parse_number(ValuePositions* positions) {
        const std::size_t start = pos_;
        const bool negative = peek() == '-';
        if (negative) {
            ++pos_;
        }
        // A leading zero must stand alone: "0" and "0.5" pass, and "01" fails at the 1.
        if (!at_end() && peek() == '0') {
            ++pos_;
            if (!at_end() && is_digit(peek())) {
                return fail(kInvalidNumber, pos_);
            }
        } else if (auto ok = digits(); !ok) {
            return std::unexpected(std::move(ok.error()));
        }
        bool is_float = false;
        if (!at_end() && peek() == '.') {
            is_float = true;
            ++pos_;
            if (auto ok = digits(); !ok) {
                return std::unexpected(std::move(ok.error()));
            }
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            is_float = true;
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) {
                ++pos_;
            }
            if (auto ok = digits(); !ok) {
                return std::unexpected(std::move(ok.error()));
            }
        }
        const std::string_view token = text_.substr(start, pos_ - start);
        mark_end(positions);
        const char* const first = token.data();
        const char* const last = token.data() + token.size();
        // Tokens without a fraction or exponent try a 64-bit integer first, signed for negatives
        // and unsigned otherwise. One that does not fit, such as 18446744073709551616, falls
        // through to double. "-0" goes straight to double so that it keeps its sign as -0.0.
        if (!is_float && token != "-0") {
            if (negative) {
                std::int64_t value = 0;
                if (std::from_chars(first, last, value).ec == std::errc{}) {
                    return Value(value);
                }
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(first, last, value).ec == std::errc{}) {
                    return Value(value);
                }
            }
        }
        double value = 0;
        const auto result = std::from_chars(first, last, value);
        // When from_chars reports out of range, is_underflow separates a too-small number from a
        // too-large one. A too-small number becomes a zero with the token's sign; a too-large one
        // fails at the number's last character.
        if (result.ec == std::errc::result_out_of_range) {
            if (!is_underflow(token)) {
                return fail(kNumberOutOfRange, pos_ - 1);
            }
            value = negative ? -0.0 : 0.0;
        }
        return Value(value);
    }

    // For a number that a double cannot hold: true when it is too small rather than too large,
    // that is when its decimal order of magnitude is below zero.
    static bool is_underflow(std::string_view token) {
        // The token has already passed parse_number, so its shape is: sign, digits, optional
        // fraction, and optional exponent with at least one digit.
        std::size_t i = token[0] == '-' ? 1 : 0;
        std::int64_t order = 0;
        bool seen_nonzero = false;
        std::int64_t integer_digits = 0;
        // Leading zeros of the integer part are skipped. With k significant integer digits the
        // order is k - 1, so "123e-400" starts at 2 and ends at -398.
        for (; i < token.size() && is_digit(token[i]); ++i) {
            if (seen_nonzero || token[i] != '0') {
                seen_nonzero = true;
                ++integer_digits;
            }
        }
        if (seen_nonzero) {
            order = integer_digits - 1;
        } else {
            order = -1;
            if (i < token.size() && token[i] == '.') {
                for (++i; i < token.size() && token[i] == '0'; ++i) {
                    --order;
                }
            }
        }
        const std::size_t exponent_at = token.find_first_of("eE");
        if (exponent_at != std::string_view::npos) {
            std::size_t j = exponent_at + 1;
            const bool negative_exponent = token[j] == '-';
            if (token[j] == '+' || token[j] == '-') {
                ++j;
            }
            // Saturates: anything beyond a few thousand decides the outcome anyway.
            std::int64_t exponent = 0;
            for (; j < token.size(); ++j) {
                // The cap also keeps the int64 from overflowing on a long run of exponent digits.
                exponent = std::min<std::int64_t>(exponent * 10 + (token[j] - '0'), 1'000'000);
            }
            order += negative_exponent ? -exponent : exponent;
        }
        // A negative order means a magnitude below 1. For example, "1e400" has order 400 and
        // counts as overflow.
        return order < 0;
    }

    std::string_view text_;
    bool reject_duplicates_;
    std::size_t pos_ = 0;
    // Lines are 1-based. line_start_ is the offset of the current line's first byte; both change
    // only in skip_whitespace.
    std::size_t line_ = 1;
    std::size_t line_start_ = 0;
    std::size_t depth_ = 0;
};

}  // namespace

// Each call uses a fresh Parser. A null positions skips building the positions tree; on failure,
// the tree may be left partly filled.
std::expected<Value, ReadError> parse(std::string_view text, DuplicateKeys duplicates,
                                      ValuePositions* positions) {
    return Parser(text, duplicates).document(positions);
}

}  // namespace kandrel::json::detail
