// Shared parts of the web-platform-tests runners: reading the data files and counting.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kandrel::url::wpt {

// The JSON of a data file, or nullopt after printing why it cannot be read. Lone surrogate
// escapes become U+FFFD first, as the USVString conversion of the browser's URL API does.
std::optional<nlohmann::json> load(const std::filesystem::path& path);

// The text with control and non-ASCII code points as \u escapes, for the report.
std::string printable(std::string_view text);

class Tally {
  public:
    void pass() { ++passed_; }
    void fail(std::string_view input, std::string_view reason);
    void skip(std::string_view input, std::string_view reason);
    // Prints "<name>: P passed, F failed, S skipped" and returns the exit status.
    int finish(std::string_view name) const;
    int failed() const { return failed_; }

  private:
    int passed_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
};

// The data folder from the first program argument.
std::optional<std::filesystem::path> data_dir(int argc, char** argv);

}  // namespace kandrel::url::wpt
