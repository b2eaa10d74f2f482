/*
 * Splits a URL pattern constructor string into its components. The string becomes code points,
 * which are tokenized leniently. A state machine then walks the tokens through protocol,
 * authority, username, password, hostname, port, pathname, search and hash. Each state change
 * copies the text from component_start_ up to the current token into the component being left, and
 * fills in the empty components the jump implies. change_state and rewind set token_increment_ to
 * 0, so the loop re-reads or continues from the position they chose. Tokens inside "{...}" are
 * stepped over, so no boundary falls inside a group.
 */
#include "support/urlpattern/constructor_parser.hpp"

#include "support/urlpattern/canonicalize.hpp"
#include "support/urlpattern/component.hpp"
#include "support/urlpattern/special_scheme.hpp"
#include "support/urlpattern/tokenizer.hpp"

namespace kandrel::urlpattern {
namespace {

// The order follows the URL, and change_state_at_later_component compares states with "<", so
// reordering changes which boundaries are accepted.
enum class State {
    Init,
    Protocol,
    Authority,
    Username,
    Password,
    Hostname,
    Port,
    Pathname,
    Search,
    Hash,
    Done,
};

class ConstructorStringParser {
  public:
    ConstructorStringParser(std::u32string input, std::vector<Token> tokens)
        : input_(std::move(input)), tokens_(std::move(tokens)) {}

    std::expected<UrlPatternInit, PatternError> run() {
        while (token_index_ < tokens_.size()) {
            // The default step is one token; change_state and rewind lower it to 0 because they
            // have already placed token_index_.
            token_increment_ = 1;
            if (tokens_[token_index_].type == TokenType::End) {
                if (state_ == State::Init) {
                    // No protocol terminator found: a relative pattern.
                    rewind();
                    if (is_hash_prefix()) {
                        change_state(State::Hash, 1);
                    } else if (is_search_prefix()) {
                        change_state(State::Search, 1);
                    } else {
                        change_state(State::Pathname, 0);
                    }
                    token_index_ += token_increment_;
                    continue;
                }
                if (state_ == State::Authority) {
                    // No "@": no username or password.
                    rewind_and_set_state(State::Hostname);
                    token_index_ += token_increment_;
                    continue;
                }
                // Moving to Done stores the component of the last state.
                change_state(State::Done, 0);
                break;
            }
            if (is_group_open()) {
                // Component boundaries never lie inside "{...}".
                ++group_depth_;
                token_index_ += token_increment_;
                continue;
            }
            if (group_depth_ > 0) {
                // A Close token lowers the depth and then falls through to the state switch, so it
                // can itself end a component.
                if (is_group_close()) {
                    --group_depth_;
                } else {
                    token_index_ += token_increment_;
                    continue;
                }
            }
            switch (state_) {
                case State::Init:
                    if (is_protocol_suffix()) {
                        // The Protocol state re-reads from the start up to the same ":", where it
                        // makes the protocol component.
                        rewind_and_set_state(State::Protocol);
                    }
                    break;
                case State::Protocol:
                    if (is_protocol_suffix()) {
                        // This decides whether a protocol without "//" still takes an authority,
                        // and whether an implied pathname is "/".
                        if (auto r = compute_protocol_matches_special_scheme(); !r) {
                            return std::unexpected(r.error());
                        }
                        State next_state = State::Pathname;
                        std::size_t skip = 1;
                        if (next_is_authority_slashes()) {
                            next_state = State::Authority;
                            // The skip of 3 passes ":" and "//". Without slashes, for example
                            // "foo:bar", only ":" is skipped and the parser goes straight to the
                            // pathname.
                            skip = 3;
                        } else if (protocol_matches_special_scheme_) {
                            next_state = State::Authority;
                        }
                        change_state(next_state, skip);
                    }
                    break;
                case State::Authority:
                    // The Authority state scans ahead for "@". Whichever of "@" or a path, search
                    // or hash start comes first decides whether the same tokens are re-read as a
                    // username or as a hostname.
                    if (is_identity_terminator()) {
                        rewind_and_set_state(State::Username);
                    } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
                        rewind_and_set_state(State::Hostname);
                    }
                    break;
                case State::Username:
                    if (is_password_prefix()) {
                        change_state(State::Password, 1);
                    } else if (is_identity_terminator()) {
                        change_state(State::Hostname, 1);
                    }
                    break;
                case State::Password:
                    if (is_identity_terminator()) {
                        change_state(State::Hostname, 1);
                    }
                    break;
                case State::Hostname:
                    // The bracket depth keeps the ":" inside "[::1]" from being read as a port
                    // prefix.
                    if (is_ipv6_open()) {
                        ++hostname_ipv6_bracket_depth_;
                    } else if (is_ipv6_close()) {
                        --hostname_ipv6_bracket_depth_;
                    } else if (is_port_prefix() && hostname_ipv6_bracket_depth_ == 0) {
                        change_state(State::Port, 1);
                    } else {
                        change_state_at_later_component();
                    }
                    break;
                case State::Port:
                case State::Pathname:
                case State::Search:
                    change_state_at_later_component();
                    break;
                case State::Hash:
                case State::Done:
                    break;
            }
            token_index_ += token_increment_;
        }
        if (result_.hostname && !result_.port) {
            // A host without a port means the default port; "*" must be written out.
            result_.port = std::string();
        }
        return std::move(result_);
    }

  private:
    // Init, Authority and Done have no component, so leaving them stores nothing.
    std::optional<std::string>* component_of(State state) {
        switch (state) {
            case State::Protocol:
                return &result_.protocol;
            case State::Username:
                return &result_.username;
            case State::Password:
                return &result_.password;
            case State::Hostname:
                return &result_.hostname;
            case State::Port:
                return &result_.port;
            case State::Pathname:
                return &result_.pathname;
            case State::Search:
                return &result_.search;
            case State::Hash:
                return &result_.hash;
            default:
                return nullptr;
        }
    }

    static bool one_of(State s, std::initializer_list<State> states) {
        for (State x : states) {
            if (s == x) {
                return true;
            }
        }
        return false;
    }

    // The hostname, port, pathname and search each end where a later one of the pathname,
    // search and hash starts.
    void change_state_at_later_component() {
        // "/" enters the pathname with a skip of 0, so the slash belongs to the path. "?" and "#"
        // are skipped because they are not part of search or hash.
        if (state_ < State::Pathname && is_pathname_start()) {
            change_state(State::Pathname, 0);
        } else if (state_ < State::Search && is_search_prefix()) {
            change_state(State::Search, 1);
        } else if (state_ < State::Hash && is_hash_prefix()) {
            change_state(State::Hash, 1);
        }
    }

    void change_state(State new_state, std::size_t skip) {
        if (auto* component = component_of(state_)) {
            *component = make_component_string();
        }
        if (state_ != State::Init && new_state != State::Done) {
            if (one_of(state_,
                       {State::Protocol, State::Authority, State::Username, State::Password}) &&
                one_of(new_state, {State::Port, State::Pathname, State::Search, State::Hash}) &&
                !result_.hostname) {
                // For example, "foo:bar" goes from Protocol to Pathname and so gets an empty
                // hostname.
                result_.hostname = std::string();
            }
            if (one_of(state_, {State::Protocol, State::Authority, State::Username, State::Password,
                                State::Hostname, State::Port}) &&
                one_of(new_state, {State::Search, State::Hash}) && !result_.pathname) {
                result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
            }
            if (one_of(state_, {State::Protocol, State::Authority, State::Username, State::Password,
                                State::Hostname, State::Port, State::Pathname}) &&
                new_state == State::Hash && !result_.search) {
                result_.search = std::string();
            }
        }
        state_ = new_state;
        token_index_ += skip;
        // The next component starts after the skipped tokens; the increment is 0 because
        // token_index_ already points there.
        component_start_ = token_index_;
        token_increment_ = 0;
    }

    void rewind() {
        // The tokens of the current component are read again under the state the caller sets next.
        token_index_ = component_start_;
        token_increment_ = 0;
    }

    void rewind_and_set_state(State state) {
        rewind();
        state_ = state;
    }

    const Token& safe_token(std::size_t index) const {
        if (index < tokens_.size()) {
            return tokens_[index];
        }
        // Tokens always end with an End token, so any lookahead past the end reads that token.
        return tokens_.back();  // the end token
    }

    // Only literal character tokens count. A Name, Regexp or other special token never acts as a
    // delimiter, even when its value matches.
    bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
        const Token& token = safe_token(index);
        if (token.value != value) {
            return false;
        }
        return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
               token.type == TokenType::InvalidChar;
    }

    bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool next_is_authority_slashes() const {
        return is_non_special_pattern_char(token_index_ + 1, "/") &&
               is_non_special_pattern_char(token_index_ + 2, "/");
    }
    bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, "@"); }
    bool is_password_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_port_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, "/"); }
    bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, "#"); }
    bool is_ipv6_open() const { return is_non_special_pattern_char(token_index_, "["); }
    bool is_ipv6_close() const { return is_non_special_pattern_char(token_index_, "]"); }
    bool is_group_open() const { return tokens_[token_index_].type == TokenType::Open; }
    bool is_group_close() const { return tokens_[token_index_].type == TokenType::Close; }

    // A "?" of another token type starts the search unless it comes right after something it can
    // modify (a name, regexp, group close or asterisk). In "/:id?" it marks :id optional, while in
    // "/foo?x" it starts the search.
    bool is_search_prefix() const {
        if (is_non_special_pattern_char(token_index_, "?")) {
            return true;
        }
        if (tokens_[token_index_].value != "?") {
            return false;
        }
        if (token_index_ == 0) {
            return true;
        }
        const TokenType previous = safe_token(token_index_ - 1).type;
        return !(previous == TokenType::Name || previous == TokenType::Regexp ||
                 previous == TokenType::Close || previous == TokenType::Asterisk);
    }

    std::string make_component_string() const {
        // Token index fields are code point offsets into input_. safe_token covers a component
        // start that a skip moved past the last token.
        const std::size_t start = safe_token(component_start_).index;
        const std::size_t end = tokens_[token_index_].index;
        return to_utf8(std::u32string_view(input_).substr(start, end - start));
    }

    std::expected<void, PatternError> compute_protocol_matches_special_scheme() {
        // The protocol text is compiled with default options so that its pattern, not just its
        // literal text, can be tested against the special schemes.
        auto component =
            Component::compile(make_component_string(), canonicalize_protocol, default_options());
        if (!component) {
            return std::unexpected(component.error());
        }
        protocol_matches_special_scheme_ = protocol_component_matches_special_scheme(*component);
        return {};
    }

    std::u32string input_;
    std::vector<Token> tokens_;
    UrlPatternInit result_;
    std::size_t component_start_ = 0;
    std::size_t token_index_ = 0;
    // Reset to 1 at the top of each loop pass.
    std::size_t token_increment_ = 1;
    std::size_t group_depth_ = 0;
    long hostname_ipv6_bracket_depth_ = 0;  // may go below zero on a stray "]"
    bool protocol_matches_special_scheme_ = false;
    State state_ = State::Init;
};

}  // namespace

std::expected<UrlPatternInit, PatternError> parse_constructor_string(std::string_view input) {
    // Code points are kept so that the token offsets can slice input_ directly.
    std::u32string code_points = to_code_points(input);
    // Lenient tokenizing turns invalid characters into InvalidChar tokens instead of failing,
    // which is why those tokens count as literal characters.
    auto tokens = tokenize(code_points, TokenizePolicy::Lenient);
    if (!tokens) {
        return std::unexpected(tokens.error());
    }
    return ConstructorStringParser(std::move(code_points), std::move(*tokens)).run();
}

}  // namespace kandrel::urlpattern
