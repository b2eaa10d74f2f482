// Runs the web-platform-tests URL Pattern cases (urlpatterntestdata.json) the way the
// suite's own harness does, and prints every failed or skipped case. The last line is the
// summary "urlpatterntestdata: P passed, F failed, S skipped"; the exit status is non-zero
// when a case failed.

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/urlpattern/url_pattern.hpp"

namespace {

using kandrel::urlpattern::ComponentResult;
using kandrel::urlpattern::UrlPattern;
using kandrel::urlpattern::UrlPatternInit;
using kandrel::urlpattern::UrlPatternInput;
using kandrel::urlpattern::UrlPatternOptions;
using kandrel::urlpattern::UrlPatternResult;
using nlohmann::json;

// In run_case, a constructor error beginning with this prefix makes the case a skip instead of a
// failure.
constexpr std::string_view kUnsupportedPrefix = "regular-expression feature not supported: ";

// The order in which pattern strings and exec results are compared; the first mismatch in this
// order is the one reported.
const std::vector<std::string> kComponents = {"protocol", "username", "password", "hostname",
                                              "port",     "pathname", "search",   "hash"};

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// JSON may escape lone surrogates, which the JSON library rejects. The patterns reach the
// API as USVStrings, which turn each lone surrogate into U+FFFD: do the same to the text.
std::string replace_lone_surrogates(const std::string& text) {
    const auto code_unit_at = [&](std::size_t i) -> long {
        if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') {
            return -1;
        }
        for (std::size_t k = i + 2; k < i + 6; ++k) {
            if (!is_hex(text[k])) {
                return -1;
            }
        }
        return std::stol(text.substr(i + 2, 4), nullptr, 16);
    };
    std::string out;
    out.reserve(text.size());
    // Only text inside JSON string literals is rewritten; outside them characters are copied, and
    // a quote starts a string.
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!in_string) {
            in_string = c == '"';
            out.push_back(c);
            continue;
        }
        if (c == '"') {
            in_string = false;
            out.push_back(c);
            continue;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        const long unit = code_unit_at(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long trail = code_unit_at(i + 6);
            if (trail >= 0xDC00 && trail <= 0xDFFF) {
                out.append(text, i, 12);
                i += 11;
            } else {
                out += "\\uFFFD";
                i += 5;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out += "\\uFFFD";
            i += 5;
        } else {
            // Any other escape, including \" and \\, is copied as two characters and the second is
            // skipped, so an escaped quote never ends the string.
            out.push_back(c);
            out.push_back(text[i + 1]);
            ++i;
        }
    }
    return out;
}

// What a JavaScript caller would hand over: a string, or a dictionary of strings.
UrlPatternInput to_input(const json& value) {
    // A JSON string becomes a string input; anything else is read as a dictionary.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    UrlPatternInit init;
    const auto field = [&](const char* key, std::optional<std::string>& out) {
        // Only keys that are present are set, so a missing key stays nullopt ("undefined"), which
        // is not the same as "".
        if (value.contains(key)) {
            out = value[key].get<std::string>();
        }
    };
    field("protocol", init.protocol);
    field("username", init.username);
    field("password", init.password);
    field("hostname", init.hostname);
    field("port", init.port);
    field("pathname", init.pathname);
    field("search", init.search);
    field("hash", init.hash);
    field("baseURL", init.base_url);
    return init;
}

// Any name that is not one of the first seven falls through to hash.
const std::string& component_string(const UrlPattern& p, const std::string& name) {
    if (name == "protocol")
        return p.protocol();
    if (name == "username")
        return p.username();
    if (name == "password")
        return p.password();
    if (name == "hostname")
        return p.hostname();
    if (name == "port")
        return p.port();
    if (name == "pathname")
        return p.pathname();
    if (name == "search")
        return p.search();
    return p.hash();
}

const ComponentResult& component_result(const UrlPatternResult& r, const std::string& name) {
    if (name == "protocol")
        return r.protocol;
    if (name == "username")
        return r.username;
    if (name == "password")
        return r.password;
    if (name == "hostname")
        return r.hostname;
    if (name == "port")
        return r.port;
    if (name == "pathname")
        return r.pathname;
    if (name == "search")
        return r.search;
    return r.hash;
}

const std::optional<std::string>& init_field(const UrlPatternInit& init, const std::string& name) {
    if (name == "protocol")
        return init.protocol;
    if (name == "username")
        return init.username;
    if (name == "password")
        return init.password;
    if (name == "hostname")
        return init.hostname;
    if (name == "port")
        return init.port;
    if (name == "pathname")
        return init.pathname;
    if (name == "search")
        return init.search;
    return init.hash;
}

std::string show(const std::optional<std::string>& s) {
    // Absent values print as "undefined", as JavaScript shows them; present ones print
    // JSON-quoted.
    return s ? json(*s).dump() : "undefined";
}

struct Outcome {
    // Pass is the default, so "return {}" in the checks means the case passed.
    enum Kind { Pass, Fail, Skip } kind = Pass;
    std::string reason;
};

Outcome fail(std::string reason) {
    return {Outcome::Fail, std::move(reason)};
}

// The constructor overloads: (input, baseURL, options) and (input, options).
std::expected<UrlPattern, kandrel::urlpattern::PatternError> construct(const json& args) {
    using kandrel::urlpattern::PatternError;
    // args is the case's pattern array; an empty array constructs from an empty dictionary.
    const json input = args.empty() ? json::object() : args[0];
    std::optional<std::string> base;
    UrlPatternOptions options;
    const auto read_options = [&](const json& o) -> bool {
        if (!o.is_object()) {
            return false;
        }
        // ignoreCase defaults to false when the dictionary does not give it.
        options.ignore_case = o.value("ignoreCase", false);
        return true;
    };
    // With two arguments, a string second argument is the base URL and anything else is read as
    // options; a non-dictionary there is ignored.
    if (args.size() == 2) {
        if (args[1].is_string()) {
            base = args[1].get<std::string>();
        } else {
            read_options(args[1]);
        }
    } else if (args.size() >= 3) {
        // A dictionary in the base URL's place becomes the string "[object Object]"; a
        // string in the options' place cannot convert to a dictionary.
        base = args[1].is_string() ? args[1].get<std::string>() : std::string("[object Object]");
        // With three or more arguments, the third must be a dictionary.
        if (!read_options(args[2])) {
            return std::unexpected(PatternError{"options is not a dictionary"});
        }
    }
    const UrlPatternInput pattern_input = to_input(input);
    // A string input is compiled with whatever base was found; a dictionary cannot take a base, so
    // that pairing fails.
    if (const auto* text = std::get_if<std::string>(&pattern_input)) {
        return UrlPattern::compile(*text, base, options);
    }
    if (base) {
        return std::unexpected(PatternError{"a base URL cannot be given with a URLPatternInit"});
    }
    return UrlPattern::compile(std::get<UrlPatternInit>(pattern_input), options);
}

// The expected pattern string of a component the case does not list (as the suite's harness
// derives it).
std::string derived_expectation(const json& entry, const std::string& component) {
    // A component the dictionary leaves out becomes "*" once the dictionary lists any component
    // earlier in this order. For {pathname:"/foo"} the search becomes "*" because pathname comes
    // earlier. username and password have no earlier components.
    static const std::map<std::string, std::vector<std::string>> earlier = {
        {"protocol", {}},
        {"hostname", {"protocol"}},
        {"port", {"protocol", "hostname"}},
        {"username", {}},
        {"password", {}},
        {"pathname", {"protocol", "hostname", "port"}},
        {"search", {"protocol", "hostname", "port", "pathname"}},
        {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
    };
    const json& pattern = entry["pattern"];
    std::optional<kandrel::url::Url> base;
    // The base comes from the dictionary's baseURL or from a string second argument; a base that
    // does not parse is ignored.
    if (!pattern.empty() && pattern[0].is_object() && pattern[0].contains("baseURL")) {
        auto parsed = kandrel::url::parse(pattern[0]["baseURL"].get<std::string>());
        if (parsed) {
            base = *parsed;
        }
    } else if (pattern.size() > 1 && pattern[1].is_string()) {
        auto parsed = kandrel::url::parse(pattern[1].get<std::string>());
        if (parsed) {
            base = *parsed;
        }
    }
    // A component named in exactly_empty_components is expected to be "".
    if (entry.contains("exactly_empty_components")) {
        for (const auto& c : entry["exactly_empty_components"]) {
            if (c == component) {
                return "";
            }
        }
    }
    if (!pattern.empty() && pattern[0].is_object()) {
        const json& dict = pattern[0];
        // A listed, non-empty value is expected exactly as written; a listed empty value falls
        // through to the rules below.
        if (dict.contains(component) && !dict[component].get<std::string>().empty()) {
            return dict[component].get<std::string>();
        }
        for (const std::string& e : earlier.at(component)) {
            if (dict.contains(e)) {
                return "*";
            }
        }
    }
    if (base && component != "username" && component != "password") {
        if (component == "protocol")
            return base->scheme;
        if (component == "hostname")
            return base->hostname();
        if (component == "port")
            return base->port_text();
        if (component == "pathname")
            return base->pathname();
        if (component == "search")
            return base->query.value_or("");
        if (component == "hash")
            return base->fragment.value_or("");
    }
    // With no dictionary value, earlier component or base to go by, a component is "*".
    return "*";
}

Outcome check_match(const json& entry, const UrlPattern& pattern) {
    const json inputs = entry.contains("inputs") ? entry["inputs"] : json::array();
    // With no inputs, the match is tried on an empty dictionary; a second input is the base URL
    // string.
    const UrlPatternInput input =
        inputs.empty() ? UrlPatternInput(UrlPatternInit{}) : to_input(inputs[0]);
    std::optional<std::string> base;
    if (inputs.size() > 1) {
        base = inputs[1].get<std::string>();
    }
    const json& expected = entry["expected_match"];

    // Both test() and exec() run before the expectation is read, so an "error" expectation needs
    // both to fail.
    auto tested = pattern.test(input, base);
    auto executed = pattern.exec(input, base);
    if (expected.is_string() && expected == "error") {
        if (tested || executed) {
            return fail("test()/exec() did not throw");
        }
        return {};
    }
    if (!tested || !executed) {
        return fail("test()/exec() threw: " +
                    (tested ? executed.error().message : tested.error().message));
    }
    // A null or false expectation means no match; any other value expects one.
    const bool want_match = !expected.is_null() && expected != false;
    if (*tested != want_match) {
        return fail(std::string("test() returned ") + (*tested ? "true" : "false"));
    }
    if (!expected.is_object()) {
        if (executed->has_value()) {
            return fail("exec() returned a match, expected null");
        }
        return {};
    }
    if (!executed->has_value()) {
        return fail("exec() returned null");
    }
    const UrlPatternResult& result = **executed;

    // Without its own inputs, the expectation falls back to the case's inputs.
    const json expected_inputs = expected.contains("inputs") ? expected["inputs"] : inputs;
    if (result.inputs.size() != expected_inputs.size()) {
        return fail("exec() result.inputs.length " + std::to_string(result.inputs.size()));
    }
    // Result inputs are compared by kind: strings exactly, dictionaries field by field over the
    // eight components (baseURL is not compared).
    for (std::size_t i = 0; i < result.inputs.size(); ++i) {
        const UrlPatternInput want = to_input(expected_inputs[i]);
        if (const auto* s = std::get_if<std::string>(&result.inputs[i])) {
            if (!std::holds_alternative<std::string>(want) || std::get<std::string>(want) != *s) {
                return fail("exec() result.inputs[" + std::to_string(i) + "] is " +
                            json(*s).dump());
            }
            continue;
        }
        const auto& got_init = std::get<UrlPatternInit>(result.inputs[i]);
        if (!std::holds_alternative<UrlPatternInit>(want)) {
            return fail("exec() result.inputs[" + std::to_string(i) + "] is a dictionary");
        }
        for (const std::string& c : kComponents) {
            if (init_field(got_init, c) != init_field(std::get<UrlPatternInit>(want), c)) {
                return fail("exec() result.inputs[" + std::to_string(i) + "][" + c + "] is " +
                            show(init_field(got_init, c)));
            }
        }
    }

    // For each component, a listed expectation supplies input and groups. An unlisted one expects
    // an empty input and {"0": ""}, which is what a "*" pattern gives on empty input; components
    // in exactly_empty_components expect no groups at all.
    for (const std::string& c : kComponents) {
        ComponentResult want;
        bool listed_empty = false;
        if (entry.contains("exactly_empty_components")) {
            for (const auto& e : entry["exactly_empty_components"]) {
                listed_empty = listed_empty || e == c;
            }
        }
        std::map<std::string, std::optional<std::string>> want_groups;
        if (expected.contains(c) && !expected[c].is_null()) {
            want.input = expected[c]["input"].get<std::string>();
            for (const auto& [key, value] : expected[c]["groups"].items()) {
                want_groups[key] = value.is_null()
                                       ? std::nullopt
                                       : std::optional<std::string>(value.get<std::string>());
            }
        } else if (!listed_empty) {
            want_groups["0"] = std::string();
        }
        const ComponentResult& got = component_result(result, c);
        // Groups are compared as maps, so their order does not matter.
        std::map<std::string, std::optional<std::string>> got_groups(got.groups.begin(),
                                                                     got.groups.end());
        if (got.input != want.input) {
            return fail("exec() result for " + c + ": input " + json(got.input).dump() +
                        ", expected " + json(want.input).dump());
        }
        if (got_groups != want_groups) {
            std::string shown;
            for (const auto& [k, v] : got_groups) {
                shown += " " + k + "=" + show(v);
            }
            return fail("exec() result for " + c + ": groups" + shown);
        }
    }
    return {};
}

Outcome run_case(const json& entry) {
    auto pattern = construct(entry["pattern"]);
    // expected_obj "error" means the constructor itself must fail.
    const bool expect_error = entry.contains("expected_obj") && entry["expected_obj"].is_string() &&
                              entry["expected_obj"] == "error";
    if (expect_error) {
        if (pattern) {
            return fail("URLPattern() constructor did not throw");
        }
        return {};
    }
    if (!pattern) {
        const std::string& message = pattern.error().message;
        if (message.starts_with(kUnsupportedPrefix)) {
            return {Outcome::Skip, message};
        }
        return fail("URLPattern() constructor threw: " + message);
    }
    const json expected_obj =
        entry.contains("expected_obj") ? entry["expected_obj"] : json::object();
    for (const std::string& c : kComponents) {
        // Components that expected_obj does not list are derived the way the suite's harness
        // derives them.
        const std::string want = expected_obj.contains(c) ? expected_obj[c].get<std::string>()
                                                          : derived_expectation(entry, c);
        const std::string& got = component_string(*pattern, c);
        if (got != want) {
            return fail("compiled pattern property '" + c + "' is " + json(got).dump() +
                        ", expected " + json(want).dump());
        }
    }
    // Matching is checked only after all eight pattern strings agree.
    return check_match(entry, *pattern);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 means the run could not start, which is kept apart from 1 for failed cases.
    if (argc < 2) {
        std::cerr << "usage: wpt_urlpattern <urlpatterntestdata.json>\n";
        return 2;
    }
    // Read in binary mode so the bytes reach the surrogate rewrite unchanged.
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    json data;
    try {
        data = json::parse(replace_lone_surrogates(buffer.str()));
    } catch (const json::exception& e) {
        std::cerr << "cannot parse " << argv[1] << ": " << e.what() << "\n";
        return 2;
    }

    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t skipped = 0;
    for (const json& entry : data) {
        // Top-level strings in the data file are comments.
        if (!entry.is_object()) {
            continue;  // a comment
        }
        Outcome outcome;
        // A missing key or wrong type in one case throws a JSON exception, which counts as that
        // case's failure instead of ending the run.
        try {
            outcome = run_case(entry);
        } catch (const json::exception& e) {
            outcome = fail(std::string("malformed case: ") + e.what());
        }
        const std::string label = "Pattern: " + entry["pattern"].dump() + " Inputs: " +
                                  (entry.contains("inputs") ? entry["inputs"].dump() : "undefined");
        switch (outcome.kind) {
            case Outcome::Pass:
                ++passed;
                break;
            case Outcome::Fail:
                ++failed;
                std::cout << "FAIL " << label << "\n     " << outcome.reason << "\n";
                break;
            case Outcome::Skip:
                ++skipped;
                std::cout << "SKIP " << label << "\n     " << outcome.reason << "\n";
                break;
        }
    }
    std::cout << "urlpatterntestdata: " << passed << " passed, " << failed << " failed, " << skipped
              << " skipped" << std::endl;
    // Skips alone do not make the run fail.
    return failed > 0 ? 1 : 0;
}
