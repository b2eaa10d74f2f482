// The URL record, the URL parser and serializer, host parsing and percent-encoding of the
// WHATWG URL Standard. Input and output texts are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kandrel::url {

struct ParseError {
    std::string reason;  // short, e.g. "port-out-of-range" (the standard's validation error names)
    std::string debug() const;  // the reason with a sentence saying what it means
};

struct Url {
    std::string scheme;    // lower-case, no ':'
    std::string username;  // percent-encoded as stored by the standard
    std::string password;
    std::optional<std::string> host;  // serialised host: domain, dotted IPv4, "[v6]", opaque, or ""
    std::optional<std::uint16_t> port;  // absent when the scheme's default or none
    std::vector<std::string> path;      // path segments (when !has_opaque_path)
    std::string opaque_path;            // when has_opaque_path
    bool has_opaque_path = false;
    std::optional<std::string> query;     // without '?'
    std::optional<std::string> fragment;  // without '#'

    bool is_special() const;
    bool includes_credentials() const;
    bool cannot_have_username_password_port() const;

    std::string href(bool exclude_fragment = false) const;  // the URL serializer
    std::string pathname() const;                           // the URL path serializer
    std::string origin() const;  // ASCII serialisation of the origin ("null" for opaque)

    // Getters of the URL API.
    std::string protocol() const;   // "https:"
    std::string host_port() const;  // host, then ":" and the port when there is one
    std::string hostname() const;
    std::string port_text() const;
    std::string search() const;  // "?..." or ""
    std::string hash() const;    // "#..." or ""

    // Setters of the URL API. Like the API they ignore values they cannot apply; a value that
    // fails half-way may leave what was already applied (the host of "example.com:99999").
    std::expected<void, ParseError> set_href(std::string_view value);  // failure: unchanged
    void set_protocol(std::string_view value);
    void set_username(std::string_view value);
    void set_password(std::string_view value);
    void set_host(std::string_view value);
    void set_hostname(std::string_view value);
    void set_port(std::string_view value);
    void set_pathname(std::string_view value);
    void set_search(std::string_view value);
    void set_hash(std::string_view value);

    friend bool operator==(const Url&, const Url&) = default;
};

enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Hostname,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment
};

// The URL parser: parse(input, base).
std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

// The basic URL parser. With a state override, `url` is the given URL record and is modified in
// place (also when the parse fails part-way, as the standard's setters rely on); an early
// "return" of the standard is success. Without a state override no URL is given: `url` is
// replaced by the result of parsing `input` (unchanged on failure).
std::expected<void, ParseError> basic_parse(std::string_view input, const Url* base, Url& url,
                                            std::optional<State> state_override);

// The host parser: the serialised host. An empty input is the empty host when `is_opaque`
// and an error otherwise.
std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque);
// Domain to ASCII (UTS #46 ToASCII with the standard's options).
std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain, bool be_strict);

using Ipv6Address = std::array<std::uint16_t, 8>;
std::expected<Ipv6Address, ParseError> parse_ipv6(std::string_view input);  // without brackets
std::string serialize_ipv6(const Ipv6Address& address);                     // without brackets
std::expected<std::uint32_t, ParseError> parse_ipv4(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);
bool ends_in_a_number(std::string_view input);

std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// Percent-encoding: the encode sets of the standard.
enum class EncodeSet {
    C0Control,
    Fragment,
    Query,
    SpecialQuery,
    Path,
    Userinfo,
    Component,
    FormUrlencoded
};
bool in_encode_set(char32_t code_point, EncodeSet set);
// UTF-8 percent-encode of a string with a set; invalid UTF-8 counts as U+FFFD.
std::string percent_encode(std::string_view utf8, EncodeSet set);
std::string percent_decode(std::string_view input);  // bytes

}  // namespace kandrel::url
