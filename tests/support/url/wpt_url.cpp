// Runs urltestdata.json: every case is parsed (against its base when it has one); failure
// cases must fail, the others must give the expected components.
#include <iostream>
#include <string>
#include <vector>

#include "support/url/url.hpp"
#include "tests/support/url/wpt_support.hpp"

namespace {

using kandrel::url::Url;
using nlohmann::json;

// Differences between the expected components and the parsed URL, as text; empty when equal.
std::string compare(const json& expected, const Url& url) {
    const std::pair<const char*, std::string> actual[] = {
        {"href", url.href()},         {"origin", url.origin()},   {"protocol", url.protocol()},
        {"username", url.username},   {"password", url.password}, {"host", url.host_port()},
        {"hostname", url.hostname()}, {"port", url.port_text()},  {"pathname", url.pathname()},
        {"search", url.search()},     {"hash", url.hash()},
    };
    std::string differences;
    for (const auto& [key, value] : actual) {
        if (!expected.contains(key)) {
            continue;  // origin is not given for every case
        }
        const std::string wanted = expected[key].get<std::string>();
        if (wanted != value) {
            differences += std::string(differences.empty() ? "" : "; ") + key + " is \"" + value +
                           "\", expected \"" + wanted + "\"";
        }
    }
    return differences;
}

// A failure case without a base must also be refused by the href setter, which must then
// leave the URL as it was.
std::string check_href_setter(const std::string& input) {
    auto url = kandrel::url::parse("about:blank");
    if (url->set_href(input) || url->href() != "about:blank") {
        return "the href setter accepts it";
    }
    return {};
}

void run_case(const json& test, kandrel::url::wpt::Tally& tally) {
    const std::string input = test["input"].get<std::string>();
    std::string label = input;
    std::optional<Url> base;
    if (test.contains("base") && test["base"].is_string()) {
        const std::string base_text = test["base"].get<std::string>();
        label += "\" against \"" + base_text;
        auto parsed_base = kandrel::url::parse(base_text);
        if (!parsed_base) {
            if (test.value("failure", false)) {
                tally.pass();  // an unusable base fails the whole construction
            } else {
                tally.fail(label, "base fails: " + parsed_base.error().debug());
            }
            return;
        }
        base = std::move(*parsed_base);
    }
    const auto result = kandrel::url::parse(input, base ? &*base : nullptr);
    if (test.value("failure", false)) {
        if (result) {
            tally.fail(label, "parses as \"" + result->href() + "\", expected failure");
            return;
        }
        if (const std::string problem = base ? "" : check_href_setter(input); !problem.empty()) {
            tally.fail(label, problem);
            return;
        }
        tally.pass();
        return;
    }
    if (!result) {
        tally.fail(label, result.error().debug());
        return;
    }
    if (const std::string differences = compare(test, *result); !differences.empty()) {
        tally.fail(label, differences);
        return;
    }
    // Parsing the serialisation again must give the same URL.
    const auto again = kandrel::url::parse(result->href());
    if (!again || again->href() != result->href()) {
        tally.fail(label, "the serialisation does not parse back to itself");
        return;
    }
    tally.pass();
}

}  // namespace

int main(int argc, char** argv) {
    return kandrel::url::wpt::run_data_file(argc, argv, "urltestdata", run_case);
}
