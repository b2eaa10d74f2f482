/*
 * Compiles the eight URL components of a pattern and matches URLs against them. Construction fills
 * absent components with "*" and clears a port equal to the protocol's default. It then compiles
 * the components in a fixed order, protocol first, because the pathname's canonicaliser and
 * options depend on whether the compiled protocol matches a special scheme. The first compile
 * error is returned. Matching either short-circuits component by component on a parsed URL, or
 * gathers eight component texts for exec_components, which returns no result as soon as one
 * component fails.
 */
#include "support/urlpattern/url_pattern.hpp"

#include <charconv>

#include "support/urlpattern/canonicalize.hpp"
#include "support/urlpattern/init_processing.hpp"
#include "support/urlpattern/special_scheme.hpp"

namespace kandrel::urlpattern {
namespace {

// A hostname pattern counts as IPv6 when it opens with "[", or with "{[" or "\[". Fewer than two
// characters never counts, so a lone "[" is compiled as an ordinary hostname.
bool hostname_pattern_is_ipv6(std::string_view input) {
    if (input.size() < 2) {
        return false;
    }
    return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

// Whether the URL's serialised path (the URL path serializer) equals `text`, without
// building it.
bool path_equals(const url::Url& u, std::string_view text) {
    if (u.has_opaque_path) {
        return u.opaque_path == text;
    }
    // Each segment must appear as '/' followed by its text, and nothing may remain afterwards.
    // Segments {"a","b"} equal "/a/b" but not "/a/b/", and an empty path equals only the empty
    // string.
    for (const std::string& segment : u.path) {
        if (text.empty() || text.front() != '/') {
            return false;
        }
        text.remove_prefix(1);
        if (!text.starts_with(segment)) {
            return false;
        }
        text.remove_prefix(segment.size());
    }
    return text.empty();
}

// An absent host, query or fragment is matched as empty text.
std::string_view view_or_empty(const std::optional<std::string>& value) {
    return value ? std::string_view(*value) : std::string_view();
}

}  // namespace

std::expected<UrlPattern, PatternError> UrlPattern::compile(
    std::string_view constructor_string, std::optional<std::string_view> base_url,
    UrlPatternOptions options) {
    auto init = parse_constructor_string(constructor_string);
    if (!init) {
        return std::unexpected(init.error());
    }
    // Without a base URL, a string that yields no protocol cannot stand on its own, so it is
    // rejected before create.
    if (!base_url && !init->protocol) {
        return std::unexpected(PatternError{"a relative constructor string needs a base URL: " +
                                            quoted(constructor_string)});
    }
    // Storing the base URL in init hands it to process_init together with the parsed fields.
    if (base_url) {
        init->base_url = std::string(*base_url);
    }
    return create(*init, options);
}

std::expected<UrlPattern, PatternError> UrlPattern::compile(const UrlPatternInit& init,
                                                            UrlPatternOptions options) {
    return create(init, options);
}

std::expected<UrlPattern, PatternError> UrlPattern::create(const UrlPatternInit& init,
                                                           UrlPatternOptions options) {
    // The pattern is processed with an init that has every field absent.
    auto processed = process_init(init, InitType::Pattern, UrlPatternInit{});
    if (!processed) {
        return std::unexpected(processed.error());
    }
    UrlPatternInit& p = *processed;
    // Absent components become "*", so a pattern that says nothing about a component accepts any
    // value there.
    for (auto* field : {&p.protocol, &p.username, &p.password, &p.hostname, &p.port, &p.pathname,
                        &p.search, &p.hash}) {
        if (!*field) {
            *field = "*";
        }
    }
    // This applies only when the protocol text itself names a special scheme. For "https" with
    // port "443", the port becomes empty, the same text test uses for a URL without a port.
    if (url::is_special_scheme(*p.protocol)) {
        const auto default_port = url::default_port(*p.protocol);
        if (default_port && *p.port == std::to_string(*default_port)) {
            p.port = std::string();
        }
    }

    UrlPattern pattern;
    // target is replaced only when compilation succeeds, so a failure leaves it as it was.
    const auto compile_into =
        [](Component& target, const std::string& value, const EncodingCallback& encode,
           const Options& component_options) -> std::expected<void, PatternError> {
        auto component = Component::compile(value, encode, component_options);
        if (!component) {
            return std::unexpected(component.error());
        }
        target = std::move(*component);
        return {};
    };
    // Ports are canonicalised without a scheme.
    const auto port_callback = [](std::string_view value) {
        return canonicalize_port(value, std::nullopt);
    };
    // The caller's ignore_case reaches only the pathname, search and hash. Protocol, username,
    // password and port always use default_options, and hostname uses hostname_options.
    Options compile_options = default_options();
    compile_options.ignore_case = options.ignore_case;

    // Each step runs only if every earlier one succeeded, so r ends holding the first error or
    // success.
    std::expected<void, PatternError> r =
        compile_into(pattern.protocol_, *p.protocol, canonicalize_protocol, default_options());
    if (r) {
        r = compile_into(pattern.username_, *p.username, canonicalize_username, default_options());
    }
    if (r) {
        r = compile_into(pattern.password_, *p.password, canonicalize_password, default_options());
    }
    if (r) {
        r = hostname_pattern_is_ipv6(*p.hostname)
                ? compile_into(pattern.hostname_, *p.hostname, canonicalize_ipv6_hostname,
                               hostname_options())
                : compile_into(pattern.hostname_, *p.hostname, canonicalize_hostname,
                               hostname_options());
    }
    if (r) {
        r = compile_into(pattern.port_, *p.port, port_callback, default_options());
    }
    if (r) {
        // This reads pattern.protocol_, so the protocol must already be compiled at this point.
        if (protocol_component_matches_special_scheme(pattern.protocol_)) {
            Options path_options = pathname_options();
            path_options.ignore_case = options.ignore_case;
            r = compile_into(pattern.pathname_, *p.pathname, canonicalize_pathname, path_options);
        } else {
            r = compile_into(pattern.pathname_, *p.pathname, canonicalize_opaque_pathname,
                             compile_options);
        }
    }
    if (r) {
        r = compile_into(pattern.search_, *p.search, canonicalize_search, compile_options);
    }
    if (r) {
        r = compile_into(pattern.hash_, *p.hash, canonicalize_hash, compile_options);
    }
    if (!r) {
        return std::unexpected(r.error());
    }
    return pattern;
}

bool UrlPattern::has_regexp_groups() const {
    for (const Component* c :
         {&protocol_, &username_, &password_, &hostname_, &port_, &pathname_, &search_, &hash_}) {
        if (c->has_regexp_groups()) {
            return true;
        }
    }
    return false;
}

bool UrlPattern::test(const url::Url& u) const {
    if (!protocol_.matches(u.scheme) || !username_.matches(u.username) ||
        !password_.matches(u.password) || !hostname_.matches(view_or_empty(u.host))) {
        return false;
    }
    // The port is formatted into a stack buffer to avoid allocating. An absent port gives an empty
    // view, which matches like "".
    char port_text[8];
    std::size_t port_length = 0;
    if (u.port) {
        port_length = static_cast<std::size_t>(
            std::to_chars(port_text, port_text + sizeof port_text, *u.port).ptr - port_text);
    }
    if (!port_.matches(std::string_view(port_text, port_length))) {
        return false;
    }
    // A "*" pathname is skipped outright. A plain-text pathname is compared segment by segment
    // through path_equals, and only the general case builds u.pathname().
    if (!pathname_.matches_anything()) {
        if (const std::string* text = pathname_.exact_text()) {
            if (!path_equals(u, *text)) {
                return false;
            }
        } else if (!pathname_.matches(u.pathname())) {
            return false;
        }
    }
    return search_.matches(view_or_empty(u.query)) && hash_.matches(view_or_empty(u.fragment));
}

std::optional<UrlPatternResult> UrlPattern::exec(const url::Url& u) const {
    // port and pathname are locals so the views handed to exec_components stay valid for the whole
    // call. The inputs record the URL's href.
    const std::string port = u.port ? std::to_string(*u.port) : std::string();
    const std::string pathname = u.pathname();
    return exec_components({u.scheme, u.username, u.password, view_or_empty(u.host), port, pathname,
                            view_or_empty(u.query), view_or_empty(u.fragment)},
                           {UrlPatternInput(u.href())});
}

std::expected<std::optional<UrlPatternResult>, PatternError> UrlPattern::exec(
    const UrlPatternInput& input, std::optional<std::string_view> base_url) const {
    // A dictionary input is processed as a URL over an init whose eight components are empty
    // strings and whose base_url is absent.
    if (const auto* init = std::get_if<UrlPatternInit>(&input)) {
        if (base_url) {
            return std::unexpected(
                PatternError{"a base URL cannot be given with a URLPatternInit input"});
        }
        const UrlPatternInit empty{"", "", "", "", "", "", "", "", std::nullopt};
        auto applied = process_init(*init, InitType::Url, empty);
        // A dictionary that fails processing is no match, not an error.
        if (!applied) {
            return std::optional<UrlPatternResult>();
        }
        const UrlPatternInit& a = *applied;
        return exec_components({*a.protocol, *a.username, *a.password, *a.hostname, *a.port,
                                *a.pathname, *a.search, *a.hash},
                               {input});
    }
    const std::string& text = std::get<std::string>(input);
    // inputs keeps the input string and, when given, the base URL text.
    std::vector<UrlPatternInput> inputs{input};
    std::optional<url::Url> base;
    if (base_url) {
        auto parsed_base = url::parse(*base_url);
        // A base URL that does not parse is no match rather than an error. The same holds when the
        // input itself does not parse.
        if (!parsed_base) {
            return std::optional<UrlPatternResult>();
        }
        base = std::move(*parsed_base);
        inputs.emplace_back(std::string(*base_url));
    }
    auto parsed = url::parse(text, base ? &*base : nullptr);
    if (!parsed) {
        return std::optional<UrlPatternResult>();
    }
    const url::Url& u = *parsed;
    const std::string port = u.port ? std::to_string(*u.port) : std::string();
    const std::string pathname = u.pathname();
    return exec_components({u.scheme, u.username, u.password, view_or_empty(u.host), port, pathname,
                            view_or_empty(u.query), view_or_empty(u.fragment)},
                           std::move(inputs));
}

std::expected<bool, PatternError> UrlPattern::test(const UrlPatternInput& input,
                                                   std::optional<std::string_view> base_url) const {
    // Errors pass through unchanged; otherwise the answer is whether exec produced a result.
    auto result = exec(input, base_url);
    if (!result) {
        return std::unexpected(result.error());
    }
    return result->has_value();
}

std::optional<UrlPatternResult> UrlPattern::exec_components(
    const std::array<std::string_view, 8>& values, std::vector<UrlPatternInput> inputs) const {
    const std::array<const Component*, 8> components{&protocol_, &username_, &password_, &hostname_,
                                                     &port_,     &pathname_, &search_,   &hash_};
    UrlPatternResult result;
    std::array<ComponentResult*, 8> outputs{&result.protocol, &result.username, &result.password,
                                            &result.hostname, &result.port,     &result.pathname,
                                            &result.search,   &result.hash};
    // The three arrays share the component order. The first component that fails returns nullopt
    // and discards any results filled in so far.
    for (std::size_t i = 0; i < components.size(); ++i) {
        auto component_result = components[i]->exec(values[i]);
        if (!component_result) {
            return std::nullopt;
        }
        *outputs[i] = std::move(*component_result);
    }
    result.inputs = std::move(inputs);
    return result;
}

}  // namespace kandrel::urlpattern
