/*
 * Gathers facts about the running process straight from the kernel and the C library: random
 * bytes, the working directory, the arguments, environment variables and the home folder. Each
 * function stands alone and keeps no state; the ones that can fail report a PlatformError with the
 * errno text, the others return an empty result instead.
 */
#include "src/backends/linux/process_facts.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "src/backends/linux/system_error_text.hpp"
#include "support/text/utf8.hpp"

namespace kandrel::linux_platform {

platform::PlatformResult<void> fill_random(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        // getrandom may return fewer bytes than asked, so the loop carries on from filled until
        // the span is full; an empty span makes no call.
        const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(platform::PlatformError{system_error_text("getrandom", errno)});
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

platform::PlatformResult<std::string> current_folder() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            // getcwd writes a NUL-terminated path into a buffer that may be larger; the string is
            // cut back at that NUL.
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        // ERANGE means the buffer was too short, so it doubles from 256 (512, 1024, ...) up to 2
        // MiB; an ERANGE at that size, or any other error, is reported.
        if (errno != ERANGE || buffer.size() > (1U << 20)) {
            return std::unexpected(platform::PlatformError{system_error_text("getcwd", errno)});
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> process_arguments() {
    std::string all;
    // When /proc/self/cmdline cannot be opened the result is an empty vector.
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char chunk[4096];
        ssize_t got = 0;
        // A read interrupted by a signal appends nothing and retries; end of file or any other
        // error ends the loop, keeping what was read.
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
            all.append(chunk, static_cast<std::size_t>(got > 0 ? got : 0));
        }
        ::close(fd);
    }
    std::vector<std::string> arguments;
    std::string current;
    // Each NUL ends one argument, so an empty argument still appears as an empty string; text
    // after the last NUL, if any, becomes a final argument.
    for (char c : all) {
        if (c == '\0') {
            arguments.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

std::optional<std::string> text_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string text{value};
    // A value that is set but not valid UTF-8 is treated exactly like an unset one.
    if (!text::is_valid_utf8(text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> home_from_password_database() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may report no limit (-1), and 16384 bytes are used then; an entry too large for the
    // buffer makes getpwuid_r fail, which gives nothing.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return std::nullopt;
    }
    return std::string{found->pw_dir};
}

}  // namespace kandrel::linux_platform
