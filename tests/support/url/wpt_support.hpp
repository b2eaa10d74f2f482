// Shared parts of the web-platform-tests runners: reading the data files and counting.
#pragma once

#include <filesystem>
#include <functional>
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
    // A pass when `problem` is empty, else a failure for that reason.
    void check(std::string_view input, std::string_view problem);
    // Prints "<name>: P passed, F failed, S skipped" and returns the exit status.
    int finish(std::string_view name) const;
    int failed() const { return failed_; }

  private:
    int passed_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
};

// A runner's whole run: each case of "<name>.json" in the data folder named by the one program
// argument goes to `run_case` (section comments, which are plain strings, are passed over), then
// the counts are printed. The exit status: 1 when a case failed, 2 when there is no data to run.
int run_data_file(int argc, char** argv, std::string_view name,
                  const std::function<void(const nlohmann::json& test, Tally& tally)>& run_case);

}  // namespace kandrel::url::wpt
