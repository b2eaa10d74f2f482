// Runs toascii.json as the browser tests do: through the URL parser, and through the host
// and hostname setters.
#include <string>

#include "support/url/url.hpp"
#include "tests/support/url/wpt_support.hpp"

namespace {

using nlohmann::json;

// A null output means the parse must fail. Otherwise host_port, hostname and href must all match
// with no port, and the path must stay "/x".
std::string check_parse(const std::string& input, const json& output) {
    const auto url = kandrel::url::parse("https://" + input + "/x");
    if (output.is_null()) {
        return url ? "parses with host \"" + url->host_port() + "\", expected failure" : "";
    }
    if (!url) {
        return url.error().debug();
    }
    const std::string host = output.get<std::string>();
    if (url->host_port() != host || url->hostname() != host || url->pathname() != "/x" ||
        url->href() != "https://" + host + "/x") {
        return "parses as \"" + url->href() + "\"";
    }
    return {};
}

std::string check_setter(const std::string& input, const json& output, bool hostname) {
    // Each setter starts from host "x". When failure is expected the host must still be "x"
    // afterwards, since a failed setter leaves the URL unchanged.
    auto url = kandrel::url::parse("https://x/x");
    if (hostname) {
        url->set_hostname(input);
    } else {
        url->set_host(input);
    }
    // The host setter is compared on host_port, so a port carried along by the input shows up as a
    // mismatch.
    const std::string got = hostname ? url->hostname() : url->host_port();
    const std::string wanted = output.is_null() ? "x" : output.get<std::string>();
    if (got != wanted) {
        return std::string(hostname ? "hostname" : "host") + " setter gives \"" + got +
               "\", expected \"" + wanted + "\"";
    }
    return {};
}

void run_case(const json& test, kandrel::url::wpt::Tally& tally) {
    const std::string input = test["input"].get<std::string>();
    std::string problem = check_parse(input, test["output"]);
    // The checks run in order: parse, then the host setter, then the hostname setter. Once one
    // reports a problem, the later ones are not run.
    for (const bool hostname : {false, true}) {
        if (problem.empty()) {
            problem = check_setter(input, test["output"], hostname);
        }
    }
    tally.check(input, problem);
}

}  // namespace

int main(int argc, char** argv) {
    return kandrel::url::wpt::run_data_file(argc, argv, "toascii", run_case);
}
