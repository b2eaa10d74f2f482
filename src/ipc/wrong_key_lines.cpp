#include "src/ipc/wrong_key_lines.hpp"

#include <utility>

#include "src/ipc/wrong_key_line.hpp"
#include "src/page_scripts/ipc_names.hpp"

namespace kandrel::ipc {
namespace {

constexpr std::chrono::seconds kSecond{1};

}  // namespace

std::string wrong_key_count_line(std::size_t left_out) {
    std::string line = "page calls dropped: ";
    line += std::to_string(left_out);
    line += " more whose ";
    line += kInvokeKeyMember;
    line += " did not match this run's invoke key were left out (at most ";
    line += std::to_string(kWrongKeyLinesPerSecond);
    line += " such lines a second)\n";
    return line;
}

WrongKeyLines::WrongKeyLines(Clock clock, Writer writer)
    : clock_{std::move(clock)}, writer_{std::move(writer)} {}

void WrongKeyLines::report(std::string_view received) {
    const std::lock_guard lock{mutex_};
    const auto now = clock_();
    if (!second_began_ || now - *second_began_ >= kSecond) {
        write_count();
        second_began_ = now;
        shown_ = 0;
    }
    if (shown_ < kWrongKeyLinesPerSecond) {
        ++shown_;
        writer_(wrong_key_line(received));
    } else {
        ++left_out_;
    }
}

void WrongKeyLines::catch_up() {
    const std::lock_guard lock{mutex_};
    if (left_out_ > 0 && clock_() - *second_began_ >= kSecond) {
        write_count();
    }
}

void WrongKeyLines::finish() {
    const std::lock_guard lock{mutex_};
    write_count();
}

void WrongKeyLines::write_count() {
    if (left_out_ > 0) {
        writer_(wrong_key_count_line(left_out_));
        left_out_ = 0;
    }
}

}  // namespace kandrel::ipc
