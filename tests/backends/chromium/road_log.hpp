#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>

#include "support/json/value.hpp"

namespace kandrel::chromium::testing {

// The page-test program's record of what reached the host and by which road: one JSON object
// a line, in the order the host saw it, written through at once so that a run that dies
// still leaves what it saw. Any thread.
class RoadLog {
  public:
    explicit RoadLog(const std::filesystem::path& path) : file_{path, std::ios::trunc} {}

    void write(const json::Value& entry) {
        std::lock_guard lock{mutex_};
        file_ << entry.dump(-1, ' ', false, json::Value::error_handler_t::replace) << '\n'
              << std::flush;
    }

  private:
    std::mutex mutex_;
    std::ofstream file_;
};

}  // namespace kandrel::chromium::testing
