// The state machine of the basic URL parser. It runs over the bytes of sanitised UTF-8:
// every state treats a non-ASCII code point as "any other code point", and all its bytes
// take the same path one after another, which is exactly what the code point itself would.
// Private to the library; each group of states lives in its own parser_*.cpp.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "support/url/url.hpp"

namespace kandrel::url::detail {

// What a state asks of the machine: go on, or stop with success (the standard's "return").
enum class Flow { Continue, Return };
using Step = std::expected<Flow, ParseError>;

class Parser {
  public:
    Parser(std::string_view input, const Url* base, Url& url, std::optional<State> state_override);

    std::expected<void, ParseError> run();

  private:
    static constexpr int kEof = -1;

    int c() const;                       // the byte at the pointer, kEof past the end
    std::string_view remaining() const;  // after the pointer
    bool remaining_starts_with(std::string_view prefix) const;
    std::string_view from_pointer() const;  // from the pointer to the end
    bool special() const;
    bool overridden() const { return state_override_.has_value(); }
    void shorten_path();
    // Once the base's path and query are copied, at byte `ch`: a query or a fragment of the
    // input's own, or else a path relative to the base's without the base's query (the base's
    // path shortened by its last segment, or dropped when `drop_base_path`).
    void continue_from_base_path(int ch, bool drop_base_path);
    // Appends the byte at the pointer and those after it up to the first `is_stop` byte (or the
    // end) to the buffer, and leaves the pointer on the last byte appended.
    void append_run(bool (*is_stop)(char));
    Step dispatch();

    Step scheme_start();
    Step scheme();
    Step no_scheme();
    Step special_relative_or_authority();
    Step path_or_authority();
    Step relative();
    Step relative_slash();
    Step special_authority_slashes();
    Step special_authority_ignore_slashes();
    Step authority();
    Step host();
    Step port();
    Step file();
    Step file_slash();
    Step file_host();
    Step path_start();
    Step path();
    Step opaque_path();
    Step query();
    Step fragment();

    std::string_view input_;
    const Url* base_;
    Url& url_;
    std::optional<State> state_override_;
    State state_;
    std::ptrdiff_t pointer_ = 0;
    std::string buffer_;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
};

std::unexpected<ParseError> failure(std::string_view reason);

}  // namespace kandrel::url::detail
