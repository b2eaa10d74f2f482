// The driver of the basic URL parser, the URL parser, and the input clean-up before parsing.
#include "support/url/parser.hpp"

#include "support/url/code_points.hpp"
#include "support/url/utf8.hpp"

namespace kandrel::url {
namespace detail {

// Copies the reason into the ParseError carried by each failing Step.
std::unexpected<ParseError> failure(std::string_view reason) {
    return std::unexpected(ParseError{std::string(reason)});
}

// Without an override the machine starts at scheme start; with one it starts in the given state,
// and the states can test overridden().
Parser::Parser(std::string_view input, const Url* base, Url& url,
               std::optional<State> state_override)
    : input_(input),
      base_(base),
      url_(url),
      state_override_(state_override),
      state_(state_override.value_or(State::SchemeStart)) {}

int Parser::c() const {
    // A negative pointer also reads as kEof, so a pointer moved back before the first byte is
    // never used as an index.
    if (pointer_ < 0 || static_cast<std::size_t>(pointer_) >= input_.size()) {
        return kEof;
    }
    return static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)]);
}

std::string_view Parser::remaining() const {
    // At pointer -1 this is the whole input; at or past the last byte it is empty.
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? input_.substr(next) : std::string_view{};
}

bool Parser::remaining_starts_with(std::string_view prefix) const {
    return remaining().starts_with(prefix);
}

std::string_view Parser::from_pointer() const {
    const auto at = static_cast<std::size_t>(pointer_);
    return at < input_.size() ? input_.substr(at) : std::string_view{};
}

bool Parser::special() const {
    return is_special_scheme(url_.scheme);
}

void Parser::shorten_path() {
    auto& path = url_.path;
    // A file URL whose only segment is a normalized drive letter keeps that segment, so ".."
    // cannot climb above the drive.
    if (url_.scheme == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) {
        return;
    }
    if (!path.empty()) {
        path.pop_back();
    }
}

void Parser::append_run(bool (*is_stop)(char)) {
    const auto start = static_cast<std::size_t>(pointer_);
    // Scanning starts one past the pointer, so the byte at the pointer is appended even if it is
    // itself a stop byte.
    std::size_t stop = start + 1;
    while (stop < input_.size() && !is_stop(input_[stop])) {
        ++stop;
    }
    buffer_.append(input_.substr(start, stop - start));
    // The pointer stays on the last byte taken because run() advances it before the next step,
    // which then sees the stop byte.
    pointer_ = static_cast<std::ptrdiff_t>(stop) - 1;
}

Step Parser::dispatch() {
    switch (state_) {
        case State::SchemeStart:
            return scheme_start();
        case State::Scheme:
            return scheme();
        case State::NoScheme:
            return no_scheme();
        case State::SpecialRelativeOrAuthority:
            return special_relative_or_authority();
        case State::PathOrAuthority:
            return path_or_authority();
        case State::Relative:
            return relative();
        case State::RelativeSlash:
            return relative_slash();
        case State::SpecialAuthoritySlashes:
            return special_authority_slashes();
        case State::SpecialAuthorityIgnoreSlashes:
            return special_authority_ignore_slashes();
        case State::Authority:
            return authority();
        case State::Host:
        // Host and Hostname share one method.
        case State::Hostname:
            return host();
        case State::Port:
            return port();
        case State::File:
            return file();
        case State::FileSlash:
            return file_slash();
        case State::FileHost:
            return file_host();
        case State::PathStart:
            return path_start();
        case State::Path:
            return path();
        case State::OpaquePath:
            return opaque_path();
        case State::Query:
            return query();
        case State::Fragment:
            return fragment();
    }
    // Reached only for a value outside the listed states.
    return failure("unknown-state");
}

std::expected<void, ParseError> Parser::run() {
    for (;;) {
        const Step step = dispatch();
        // An error from any state ends the parse at once.
        if (!step) {
            return std::unexpected(step.error());
        }
        if (*step == Flow::Return) {
            return {};
        }
        // The state has already been run once at the end of input. The loop stops there only when
        // the pointer is non-negative, so a state that sets the pointer to -1 is run again from
        // position 0.
        if (c() == kEof && pointer_ >= 0) {
            return {};
        }
        ++pointer_;
    }
}

namespace {

// Valid UTF-8 without leading and trailing C0 controls and spaces (only when no URL record
// is given) and without any tab or newline.
std::string clean_input(std::string_view input, bool strip) {
    // Stripping works byte by byte and happens before sanitising, so it removes only C0 controls
    // and spaces at the ends.
    if (strip) {
        while (!input.empty() &&
               is_c0_control_or_space(static_cast<unsigned char>(input.front()))) {
            input.remove_prefix(1);
        }
        while (!input.empty() && is_c0_control_or_space(static_cast<unsigned char>(input.back()))) {
            input.remove_suffix(1);
        }
    }
    std::string out = utf8_sanitize(input);
    // Tabs and newlines are removed everywhere in the input, not only at the ends.
    std::erase_if(out, [](char ch) { return is_ascii_tab_or_newline(ch); });
    return out;
}

}  // namespace
}  // namespace detail

std::expected<void, ParseError> basic_parse(std::string_view input, const Url* base, Url& url,
                                            std::optional<State> state_override) {
    // Without an override, the full parser runs with stripping, and its result replaces `url` only
    // on success.
    if (!state_override) {
        auto parsed = parse(input, base);
        if (!parsed) {
            return std::unexpected(parsed.error());
        }
        url = std::move(*parsed);
        return {};
    }
    // With an override, leading and trailing controls and spaces are kept, and the parser works on
    // `url` in place.
    const std::string cleaned = detail::clean_input(input, false);
    return detail::Parser(cleaned, base, url, state_override).run();
}

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
    // The cleaned copy has to outlive the parser, which holds only a view of it.
    const std::string cleaned = detail::clean_input(input, true);
    Url url;
    auto result = detail::Parser(cleaned, base, url, std::nullopt).run();
    if (!result) {
        return std::unexpected(result.error());
    }
    return url;
}

}  // namespace kandrel::url
