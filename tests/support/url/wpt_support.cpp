/*
 * Reads a web-platform-tests JSON file, turning lone surrogate escapes into U+FFFD in the raw text
 * before parsing. It then hands each entry that is not a plain string to a runner callback. Tally
 * counts passes, failures and skips, and prints one line per failure or skip with control bytes
 * escaped. finish prints the totals and returns 1 when anything failed, and run_data_file returns
 * 2 on bad arguments or unreadable data.
 */
#include "tests/support/url/wpt_support.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kandrel::url::wpt {
namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a "\uXXXX" escape at `at`, or -1.
long escape_at(const std::string& text, std::size_t at) {
    // An escape needs six characters, '\\', 'u' and four hex digits, so the value is between 0 and
    // 0xFFFF. Anything else gives -1.
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return -1;
    }
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!is_hex(text[i])) {
            return -1;
        }
    }
    return std::stol(text.substr(at + 2, 4), nullptr, 16);
}

std::string replace_lone_surrogates(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] != 'u') {
            out.append(text, i, 2);  // any other escape, "\\" included
            ++i;
            continue;
        }
        const long unit = escape_at(text, i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long next = escape_at(text, i + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out.append(text, i, 12);
                // Adding 11 plus the loop's own increment moves past all 12 characters of the
                // pair.
                i += 11;
                continue;
            }
            out += "\\uFFFD";
            // Adding 5 plus the loop increment skips the six characters of the lone escape.
            i += 5;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out += "\\uFFFD";
            i += 5;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::optional<nlohmann::json> load(const std::filesystem::path& path) {
    // Binary mode reads the bytes unchanged. A JSON parse error is reported and turned into
    // nullopt instead of being thrown.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cout << "cannot open " << path << "\n";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return nlohmann::json::parse(replace_lone_surrogates(text.str()));
    } catch (const nlohmann::json::exception& e) {
        std::cout << "cannot parse " << path << ": " << e.what() << "\n";
        return std::nullopt;
    }
}

std::string printable(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Only bytes below 0x20 and 0x7F become "\\xHH". Every other byte, including each byte of
        // a UTF-8 sequence, is passed through.
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

void Tally::fail(std::string_view input, std::string_view reason) {
    ++failed_;
    std::cout << "FAIL \"" << printable(input) << "\": " << printable(reason) << "\n";
}

void Tally::skip(std::string_view input, std::string_view reason) {
    ++skipped_;
    std::cout << "SKIP \"" << printable(input) << "\": " << printable(reason) << "\n";
}

void Tally::check(std::string_view input, std::string_view problem) {
    if (problem.empty()) {
        pass();
    } else {
        fail(input, problem);
    }
}

int Tally::finish(std::string_view name) const {
    std::cout << name << ": " << passed_ << " passed, " << failed_ << " failed, " << skipped_
              << " skipped" << std::endl;
    // Skips never affect the status; only a failure gives 1.
    return failed_ > 0 ? 1 : 0;
}

int run_data_file(int argc, char** argv, std::string_view name,
                  const std::function<void(const nlohmann::json& test, Tally& tally)>& run_case) {
    // Exactly one argument, the data folder, is required. Otherwise it prints usage and returns 2.
    if (argc != 2) {
        std::cout << "usage: " << (argc > 0 ? argv[0] : "wpt") << " WPT_DATA_DIR\n";
        return 2;
    }
    const auto data = load(std::filesystem::path(argv[1]) / (std::string(name) + ".json"));
    if (!data) {
        return 2;
    }
    Tally tally;
    for (const nlohmann::json& test : *data) {
        // The data file is a JSON array whose plain-string entries are section comments.
        if (!test.is_string()) {
            run_case(test, tally);
        }
    }
    return tally.finish(name);
}

}  // namespace kandrel::url::wpt
