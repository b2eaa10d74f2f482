#pragma once
// How many standard-error lines page calls with a wrong invoke key may cost: a page can send
// such calls as fast as it likes, so the lines are bounded per second and the rest counted.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kandrel::ipc {

// At most this many wrong-key lines go out in any one second.
inline constexpr std::size_t kWrongKeyLinesPerSecond = 10;

// The line that counts the wrong-key calls left out of one second, ending in "\n".
[[nodiscard]] std::string wrong_key_count_line(std::size_t left_out);

// A second begins with the first wrong-key call after the last second ended. Its first
// kWrongKeyLinesPerSecond calls get their line (wrong_key_line); the calls after that are
// counted, and the count goes out in one line (wrong_key_count_line) once the second is over:
// with the next wrong-key call or with catch_up, whichever comes first, or with finish.
//
// Threading: any thread; the writer is called under the object's lock, in order.
class WrongKeyLines {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Writer = std::function<void(std::string_view text)>;

    WrongKeyLines(Clock clock, Writer writer);

    // One page call whose key did not match; `received` is the key it carried.
    void report(std::string_view received);
    // Any other page call: writes the count of a second that is over.
    void catch_up();
    // The end of the program: writes the count of calls left out so far.
    void finish();

  private:
    void write_count();

    std::mutex mutex_;
    Clock clock_;
    Writer writer_;
    std::optional<std::chrono::steady_clock::time_point> second_began_;
    std::size_t shown_{0};
    std::size_t left_out_{0};
};

}  // namespace kandrel::ipc
