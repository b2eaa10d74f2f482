/*
 * Parses a media type string into lowercased type and subtype plus parameters, serializes one
 * back, and compares against a plain type. A Cursor walks the trimmed input once. Type and subtype
 * must be tokens or the whole parse fails. A bad parameter is only skipped, and so is a later
 * repeat of a parameter name, so the first one wins.
 */
#include "src/ipc/media_type.hpp"

#include <algorithm>

#include "support/text/ascii_case.hpp"

namespace kandrel::ipc {
namespace {

bool is_http_whitespace(char c) noexcept {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool is_token_char(char c) noexcept {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) noexcept {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char);
}

// TAB, 0x20 to 0x7E and 0x80 to 0xFF.
bool is_quoted_string_char(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
}

std::string_view trim_trailing_whitespace(std::string_view text) noexcept {
    while (!text.empty() && is_http_whitespace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Walks the input as the standard's "position variable".
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool at_end() const noexcept { return pos_ >= text_.size(); }
    char peek() const noexcept { return text_[pos_]; }
    void advance() noexcept { ++pos_; }

    // Collects code points up to (not including) the first one for which `stop` holds.
    template <class Stop>
    std::string_view collect_until(Stop stop) noexcept {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !stop(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // "Collect an HTTP quoted string" with extract-value set; the cursor is at the opening quote.
    std::string collect_quoted_string() {
        std::string value;
        advance();
        while (true) {
            // Each pass takes plain text up to a quote or backslash, and a backslash copies the
            // next byte as is: "a\"b" gives a"b. Text that ends without a closing quote keeps what
            // was read, and a lone final backslash is kept.
            value += collect_until([](char c) { return c == '"' || c == '\\'; });
            if (at_end()) {
                break;
            }
            const char quote_or_backslash = peek();
            advance();
            if (quote_or_backslash == '\\') {
                if (at_end()) {
                    value.push_back('\\');
                    break;
                }
                value.push_back(peek());
                advance();
            } else {
                break;
            }
        }
        return value;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<MediaType> parse_media_type(std::string_view text) {
    while (!text.empty() && is_http_whitespace(text.front())) {
        text.remove_prefix(1);
    }
    text = trim_trailing_whitespace(text);

    Cursor cursor(text);
    // Type is everything before the first '/'; with no '/', the cursor ends up at the end and the
    // parse fails.
    const std::string_view type = cursor.collect_until([](char c) { return c == '/'; });
    if (!is_token(type) || cursor.at_end()) {
        return std::nullopt;
    }
    cursor.advance();
    // Subtype runs to the first ';' with trailing blanks trimmed. Leading blanks stay and fail the
    // token check, as in "text/ html".
    const std::string_view subtype =
        trim_trailing_whitespace(cursor.collect_until([](char c) { return c == ';'; }));
    if (!is_token(subtype)) {
        return std::nullopt;
    }

    MediaType result{text::ascii_lowercase(type), text::ascii_lowercase(subtype), {}};
    while (!cursor.at_end()) {
        cursor.advance();  // the ";"
        cursor.collect_until([](char c) { return !is_http_whitespace(c); });
        std::string name = text::ascii_lowercase(
            cursor.collect_until([](char c) { return c == ';' || c == '='; }));
        if (!cursor.at_end()) {
            if (cursor.peek() == ';') {
                continue;
            }
            cursor.advance();  // the "="
        }
        // A name that ends the text, with or without '=', is dropped.
        if (cursor.at_end()) {
            break;
        }
        std::string value;
        if (cursor.peek() == '"') {
            value = cursor.collect_quoted_string();
            // Anything after the closing quote up to the next ';' is discarded, so "x"junk keeps
            // x.
            cursor.collect_until([](char c) { return c == ';'; });
        } else {
            value = trim_trailing_whitespace(cursor.collect_until([](char c) { return c == ';'; }));
            // An unquoted empty value drops the parameter, while an empty quoted value is kept.
            if (value.empty()) {
                continue;
            }
        }
        const bool known = std::any_of(result.parameters.begin(), result.parameters.end(),
                                       [&name](const auto& p) { return p.first == name; });
        // The name must be a token and the value must be quoted-string bytes; a failing parameter
        // is skipped, not the whole type.
        if (is_token(name) && std::all_of(value.begin(), value.end(), is_quoted_string_char) &&
            !known) {
            result.parameters.emplace_back(std::move(name), std::move(value));
        }
    }
    return result;
}

std::string serialize_media_type(const MediaType& media_type) {
    std::string out = media_type.type + "/" + media_type.subtype;
    for (const auto& [name, value] : media_type.parameters) {
        out += ";" + name + "=";
        // A token value is written bare. Any other value, including the empty one, is quoted with
        // '"' and '\' escaped: a"b becomes "a\"b".
        if (is_token(value)) {
            out += value;
            continue;
        }
        out.push_back('"');
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                out.push_back('\\');
            }
            out.push_back(c);
        }
        out.push_back('"');
    }
    return out;
}

bool is_media_type(const MediaType& media_type, std::string_view type,
                   std::string_view subtype) noexcept {
    // Any parameter makes this false, so "text/plain;charset=utf-8" is not text/plain here. Type
    // and subtype must be passed lowercase to match.
    return media_type.parameters.empty() && media_type.type == type &&
           media_type.subtype == subtype;
}

}  // namespace kandrel::ipc
