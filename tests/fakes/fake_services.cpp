/*
 * Simulates the operating-system services that one process sees. FakeSession holds the state that
 * several fake processes share: counted named mutexes and hand-over windows addressed by numeric
 * handles. FakeServices answers simple queries from its settings and forwards mutex and hand-over
 * calls to the session. It returns RAII objects whose destructors release the mutex or remove the
 * window. Every session method locks one mutex, and receivers are invoked or destroyed only after
 * that lock is released, so a receiver may call back into the session.
 */
#include "tests/fakes/fake_services.hpp"

#include <random>
#include <utility>

namespace kandrel::fakes {

bool FakeSession::acquire_mutex(const std::string& name) {
    std::lock_guard lock{mutex_};
    // The multiset counts holders: acquiring "a" twice returns true, then false, and after one
    // release the name stays held until the second release.
    const bool is_new = !mutexes_.contains(name);
    mutexes_.insert(name);
    return is_new;
}

void FakeSession::release_mutex(const std::string& name) {
    std::lock_guard lock{mutex_};
    // Erases one occurrence only, because erasing by key would drop every holder of the name.
    // Releasing a name that was never held does nothing.
    if (auto found = mutexes_.find(name); found != mutexes_.end()) {
        mutexes_.erase(found);
    }
}

bool FakeSession::mutex_held(const std::string& name) const {
    std::lock_guard lock{mutex_};
    return mutexes_.contains(name);
}

std::uintptr_t FakeSession::add_handover_window(std::string class_name, std::string title,
                                                platform::HandoverReceiver receiver) {
    std::lock_guard lock{mutex_};
    // Handles start at 1 and only increase, so a removed window's handle is never reused and later
    // sends to it find nothing.
    const std::uintptr_t handle = next_handle_++;
    windows_.emplace(handle,
                     HandoverEntry{std::move(class_name), std::move(title), std::move(receiver)});
    return handle;
}

void FakeSession::remove_handover_window(std::uintptr_t handle) {
    platform::HandoverReceiver released;
    {
        std::lock_guard lock{mutex_};
        auto found = windows_.find(handle);
        if (found == windows_.end()) {
            return;
        }
        released = std::move(found->second.receiver);
        windows_.erase(found);
    }
    // Released outside the lock: what the receiver owns may ask the session in its destructor.
    released = nullptr;
}

std::optional<std::uintptr_t> FakeSession::find_handover_window(std::string_view class_name,
                                                                std::string_view title) const {
    std::lock_guard lock{mutex_};
    // Walks the map in handle order, so among windows with the same class and title the oldest one
    // is found.
    for (const auto& [handle, entry] : windows_) {
        if (entry.class_name == class_name && entry.title == title) {
            return handle;
        }
    }
    return std::nullopt;
}

bool FakeSession::deliver(std::uintptr_t handle, std::uint64_t tag,
                          std::span<const std::uint8_t> payload) {
    platform::HandoverReceiver receiver;
    {
        std::lock_guard lock{mutex_};
        auto found = windows_.find(handle);
        if (found == windows_.end() || found->second.unresponsive) {
            return false;
        }
        // The receiver is copied so it can run without the lock, and it may even remove its own
        // window during the call.
        receiver = found->second.receiver;
    }
    receiver(tag, payload);
    return true;
}

void FakeSession::set_unresponsive(std::uintptr_t handle) {
    std::lock_guard lock{mutex_};
    if (auto found = windows_.find(handle); found != windows_.end()) {
        found->second.unresponsive = true;
    }
}

std::size_t FakeSession::handover_windows() const {
    std::lock_guard lock{mutex_};
    return windows_.size();
}

namespace {

class FakeNamedMutex final : public platform::NamedMutex {
  public:
    FakeNamedMutex(std::shared_ptr<FakeSession> session, std::string name)
        : session_{std::move(session)}, name_{std::move(name)} {}
    ~FakeNamedMutex() override { session_->release_mutex(name_); }

  private:
    std::shared_ptr<FakeSession> session_;
    std::string name_;
};

class FakeHandoverWindow final : public platform::HandoverWindow {
  public:
    FakeHandoverWindow(std::shared_ptr<FakeSession> session, std::uintptr_t handle)
        : session_{std::move(session)}, handle_{handle} {}
    ~FakeHandoverWindow() override { session_->remove_handover_window(handle_); }

  private:
    std::shared_ptr<FakeSession> session_;
    std::uintptr_t handle_;
};

}  // namespace

FakeServices::FakeServices(std::shared_ptr<FakeSession> session) : session_{std::move(session)} {}

platform::PlatformResult<std::filesystem::path> FakeServices::known_folder(
    platform::KnownFolder folder) {
    if (auto found = settings.known_folders.find(folder); found != settings.known_folders.end()) {
        return found->second;
    }
    return std::unexpected(platform::PlatformError{"the known folder is not available"});
}

platform::PlatformResult<void> FakeServices::random_bytes(std::span<std::uint8_t> out) {
    if (settings.random_failure) {
        return std::unexpected(platform::PlatformError{*settings.random_failure});
    }
    if (settings.random_source) {
        settings.random_source(out);
        return {};
    }
    // Reached only when neither a failure nor a source is configured; each byte is drawn
    // separately from 0 to 255.
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte{0, 255};
    for (std::uint8_t& value : out) {
        value = static_cast<std::uint8_t>(byte(device));
    }
    return {};
}

platform::PlatformResult<std::string> FakeServices::current_directory() {
    if (!settings.current_directory) {
        return std::unexpected(platform::PlatformError{"the current directory is not available"});
    }
    return *settings.current_directory;
}

std::vector<std::string> FakeServices::arguments() {
    return settings.arguments;
}

std::optional<std::string> FakeServices::environment_variable(std::string_view name) {
    if (auto found = settings.environment.find(name); found != settings.environment.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<std::string> FakeServices::user_interface_language() {
    return settings.user_interface_language;
}

platform::PlatformResult<platform::NamedMutexCreation> FakeServices::create_named_mutex(
    std::string_view name) {
    if (settings.mutex_failure) {
        return std::unexpected(platform::PlatformError{*settings.mutex_failure});
    }
    std::string owned{name};
    // The second field reports that the name already existed, the inverse of acquire_mutex's
    // result. The mutex object is made even in that case, and it releases its count when
    // destroyed.
    const bool is_new = session_->acquire_mutex(owned);
    return platform::NamedMutexCreation{
        std::make_unique<FakeNamedMutex>(session_, std::move(owned)), !is_new};
}

std::optional<platform::HandoverTarget> FakeServices::find_handover_window(
    std::string_view class_name, std::string_view title) {
    if (auto handle = session_->find_handover_window(class_name, title)) {
        return platform::HandoverTarget{*handle};
    }
    return std::nullopt;
}

void FakeServices::send_handover(platform::HandoverTarget target, std::uint64_t tag,
                                 std::span<const std::uint8_t> payload,
                                 std::chrono::milliseconds timeout) {
    // The timeout is recorded but not applied: delivery runs synchronously, and a send to a
    // missing or unresponsive target is dropped silently.
    last_send_timeout_ = timeout;
    session_->deliver(target.handle, tag, payload);
}

platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>>
FakeServices::create_handover_window(std::string_view class_name, std::string_view title,
                                     platform::HandoverReceiver receiver) {
    // Creation cannot fail here. The returned object removes the window from the session when it
    // is destroyed, which also releases the receiver.
    const std::uintptr_t handle = session_->add_handover_window(
        std::string{class_name}, std::string{title}, std::move(receiver));
    return std::make_unique<FakeHandoverWindow>(session_, handle);
}

void FakeServices::show_missing_runtime_dialog() {
    ++dialogs_;
}

}  // namespace kandrel::fakes
