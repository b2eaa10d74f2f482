// Runs IdnaTestV2.json against domain to ASCII, and through the URL parser as the browser
// tests do. Cases with code points newer than the Unicode tables are skipped.
#include <cstdio>
#include <string>

#include "support/url/punycode.hpp"
#include "support/url/unicode_properties.hpp"
#include "support/url/url.hpp"
#include "support/url/utf8.hpp"
#include "tests/support/url/wpt_support.hpp"

namespace {

using nlohmann::json;

// Code points of the text, and of its "xn--" labels decoded.
std::u32string code_points_of(const std::string& text) {
    // all starts as every code point of the text, and the decoded "xn--" labels are added after
    // it.
    std::u32string all = kandrel::url::detail::utf8_decode(text);
    std::u32string label;
    const auto flush = [&] {
        // A label counts only with more than four code points and an "xn--" prefix in any case. A
        // bare "xn--" is not decoded.
        if (label.size() > 4 && (label[0] == 'x' || label[0] == 'X') &&
            (label[1] == 'n' || label[1] == 'N') && label[2] == '-' && label[3] == '-') {
            std::string ascii;
            for (std::size_t i = 4; i < label.size(); ++i) {
                // punycode_decode takes ASCII, so any non-ASCII code point becomes '?'. A decode
                // failure adds nothing to all.
                ascii.push_back(static_cast<char>(label[i] < 0x80 ? label[i] : '?'));
            }
            if (auto decoded = kandrel::url::punycode_decode(ascii)) {
                all += *decoded;
            }
        }
        label.clear();
    };
    for (const char32_t c : kandrel::url::detail::utf8_decode(text)) {
        // The label separators are '.', U+3002, U+FF0E and U+FF61, the full stops that UTS #46
        // maps to '.'.
        if (c == '.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61) {
            flush();
        } else {
            label.push_back(c);
        }
    }
    // The last label has no separator after it and is flushed here.
    flush();
    return all;
}

std::optional<char32_t> first_newer(const std::string& input, const json& output) {
    std::u32string points = code_points_of(input);
    // An output of null means failure is expected, so only string outputs add code points.
    if (output.is_string()) {
        points += code_points_of(output.get<std::string>());
    }
    for (const char32_t c : points) {
        if (kandrel::url::unicode::is_newer_than_tables(c)) {
            return c;
        }
    }
    return std::nullopt;
}

// Returns an empty string when the result matches, and otherwise a description of the mismatch. A
// null output means domain to ASCII must fail.
std::string check_domain_to_ascii(const std::string& input, const json& output) {
    const auto result = kandrel::url::domain_to_ascii(input, false);
    if (output.is_null()) {
        return result ? "domain to ASCII gives \"" + *result + "\", expected failure" : "";
    }
    if (!result) {
        return "domain to ASCII: " + result.error().debug();
    }
    if (*result != output.get<std::string>()) {
        return "domain to ASCII gives \"" + *result + "\"";
    }
    return {};
}

std::string check_url(const std::string& input, const json& output) {
    // The input is wrapped as the host of an https URL. The check on pathname "/x" makes sure no
    // part of the input slipped into the path.
    const auto url = kandrel::url::parse("https://" + input + "/x");
    if (output.is_null()) {
        return url ? "the URL parses with host \"" + url->host_port() + "\"" : "";
    }
    if (!url) {
        return "the URL fails: " + url.error().debug();
    }
    if (url->hostname() != output.get<std::string>() || url->pathname() != "/x") {
        return "the URL parses as \"" + url->href() + "\"";
    }
    return {};
}

void run_case(const json& test, kandrel::url::wpt::Tally& tally) {
    const std::string input = test["input"].get<std::string>();
    const json& output = test["output"];
    // Skips come before any check, so a case with too-new code points never counts as a failure.
    if (const auto newer = first_newer(input, output)) {
        // snprintf cuts off anything past 127 characters, so the report line stays within the
        // buffer.
        char text[128];
        std::snprintf(text, sizeof text,
                      "U+%04X is newer than Unicode %s of the tables (IDNA mapping %s)",
                      static_cast<unsigned>(*newer),
                      std::string(kandrel::url::unicode::unicode_version()).c_str(),
                      std::string(kandrel::url::unicode::idna_mapping_version()).c_str());
        tally.skip(input, text);
        return;
    }
    if (input.empty()) {
        // ToASCII gives "" here, which the URL Standard's domain to ASCII turns into
        // failure; nor can a URL carry an empty domain.
        tally.skip(input, "an empty domain is failure in the URL Standard");
        return;
    }
    // The URL parser is only tried once domain to ASCII has matched, so a case reports at most one
    // problem.
    std::string problem = check_domain_to_ascii(input, output);
    if (problem.empty()) {
        problem = check_url(input, output);
    }
    tally.check(input, problem);
}

}  // namespace

int main(int argc, char** argv) {
    return kandrel::url::wpt::run_data_file(argc, argv, "IdnaTestV2", run_case);
}
