/*
 * Answers the platform's service queries from the environment, the password database and the
 * runtime folder. Hand-over targets found by find_handover_window are kept as socket paths in
 * found_ under numeric handles, which send_handover looks up later; not_found_ holds why the last
 * search failed, for lone_start_refusal. mutex_ guards queue_, found_, not_found_ and
 * next_handle_, and it is never held across socket work.
 */
#include "src/backends/linux/linux_services.hpp"

#include <unistd.h>

#include <utility>

#include "src/backends/linux/child_process.hpp"
#include "src/backends/linux/handover_socket.hpp"
#include "src/backends/linux/lock_file_mutex.hpp"
#include "src/backends/linux/missing_runtime_dialog.hpp"
#include "src/backends/linux/process_facts.hpp"
#include "src/backends/linux/runtime_file.hpp"
#include "src/backends/linux/xdg_folders.hpp"

namespace kandrel::linux_platform {

namespace {

std::optional<std::string> getenv_text(std::string_view name) {
    return text_variable(std::string{name});
}

bool nonempty_variable(const char* name) {
    const auto value = text_variable(name);
    return value && !value->empty();
}

// A language tag from a POSIX locale name: "de_DE.UTF-8" gives "de-DE".
std::optional<std::string> language_tag(std::string locale) {
    // Cuts the codeset and modifier: "de_DE.UTF-8" becomes "de_DE" and then "de-DE", while
    // "C.UTF-8" becomes "C" and gives no tag.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return std::nullopt;
    }
    for (char& c : locale) {
        if (c == '_') {
            c = '-';
        }
    }
    return locale;
}

}  // namespace

void LinuxServices::use_event_loop(std::shared_ptr<TaskQueue> queue) {
    std::lock_guard lock{mutex_};
    queue_ = std::move(queue);
}

platform::PlatformResult<std::filesystem::path> LinuxServices::known_folder(
    platform::KnownFolder folder) {
    std::optional<std::filesystem::path> home;
    // The home folder comes from the password database and is passed alongside the environment
    // reader.
    if (auto entry = home_from_password_database()) {
        home = *entry;
    }
    return xdg_known_folder(folder, getenv_text, home);
}

platform::PlatformResult<void> LinuxServices::random_bytes(std::span<std::uint8_t> out) {
    return fill_random(out);
}

platform::PlatformResult<std::string> LinuxServices::current_directory() {
    return current_folder();
}

std::vector<std::string> LinuxServices::arguments() {
    return process_arguments();
}

std::optional<std::string> LinuxServices::environment_variable(std::string_view name) {
    return getenv_text(name);
}

std::optional<std::string> LinuxServices::user_interface_language() {
    // The first non-empty variable decides, even when it gives no tag: LC_ALL=C yields nothing,
    // without falling back to LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = text_variable(name); value && !value->empty()) {
            return language_tag(*value);
        }
    }
    return std::nullopt;
}

platform::PlatformResult<std::filesystem::path> LinuxServices::runtime_folder() const {
    return linux_platform::runtime_folder(getenv_text, ::geteuid());
}

platform::PlatformResult<platform::NamedMutexCreation> LinuxServices::create_named_mutex(
    std::string_view name) {
    auto folder = runtime_folder();
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    // The lock file is "<name>.lock" in the runtime folder.
    return create_lock_file_mutex(runtime_file(*folder, name, ".lock"));
}

std::optional<platform::HandoverTarget> LinuxServices::find_handover_window(
    std::string_view class_name, std::string_view title) {
    auto folder = runtime_folder();
    if (!folder) {
        std::lock_guard lock{mutex_};
        not_found_ = std::move(folder.error().message);
        return std::nullopt;
    }
    std::filesystem::path path = handover_socket_path(*folder, class_name, title);
    // The probe runs outside the lock; only the recording of its result is locked.
    auto reached = probe_handover_socket(path);
    std::lock_guard lock{mutex_};
    if (!reached) {
        not_found_ = std::move(reached.error().message);
        return std::nullopt;
    }
    not_found_.reset();
    // Handles come from a counter and are not reused; the path is kept so that send_handover
    // reaches the same socket.
    const std::uintptr_t handle = next_handle_++;
    found_.emplace(handle, std::move(path));
    return platform::HandoverTarget{handle};
}

std::optional<std::string> LinuxServices::lone_start_refusal() {
    std::lock_guard lock{mutex_};
    return not_found_;
}

void LinuxServices::send_handover(platform::HandoverTarget target, std::uint64_t tag,
                                  std::span<const std::uint8_t> payload,
                                  std::chrono::milliseconds timeout) {
    std::filesystem::path path;
    {
        std::lock_guard lock{mutex_};
        auto found = found_.find(target.handle);
        // An unknown handle sends nothing and reports nothing.
        if (found == found_.end()) {
            return;
        }
        // The path is copied out so that the send, which may take the whole timeout, runs without
        // the lock.
        path = found->second;
    }
    (void)send_handover_message(path, tag, payload, timeout);
}

platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>>
LinuxServices::create_handover_window(std::string_view class_name, std::string_view title,
                                      platform::HandoverReceiver receiver) {
    std::shared_ptr<TaskQueue> queue;
    {
        std::lock_guard lock{mutex_};
        // The queue is null until use_event_loop has been called, and listen_for_handover then
        // refuses.
        queue = queue_;
    }
    auto folder = runtime_folder();
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    return listen_for_handover(handover_socket_path(*folder, class_name, title),
                               std::move(receiver), std::move(queue));
}

void LinuxServices::show_missing_runtime_dialog() {
    // Without PATH, programs are looked up in /usr/bin and /bin.
    const std::string search_path = text_variable("PATH").value_or("/usr/bin:/bin");
    const MissingRuntimeNotice notice = plan_missing_runtime_notice(
        nonempty_variable("DISPLAY"), nonempty_variable("WAYLAND_DISPLAY"),
        [&](std::string_view name) -> std::optional<std::string> {
            if (auto found = find_on_path(name, search_path)) {
                return found->string();
            }
            return std::nullopt;
        });
    if (notice.standard_error) {
        const std::string& text = *notice.standard_error;
        std::size_t written = 0;
        // Repeats partial writes to standard error until the whole text is out or a write fails.
        while (written < text.size()) {
            const ssize_t done = ::write(2, text.data() + written, text.size() - written);
            if (done <= 0) {
                break;
            }
            written += static_cast<std::size_t>(done);
        }
    }
    if (!notice.command.empty()) {
        // The dialog program's own complaints stay off our standard error.
        if (auto dialog = ChildProcess::spawn(notice.command, {}, true)) {
            (void)dialog->wait_for_exit(std::chrono::hours{24 * 365});
        }
    }
}

}  // namespace kandrel::linux_platform
