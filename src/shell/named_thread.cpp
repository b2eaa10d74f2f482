#include "src/shell/named_thread.hpp"

#include "support/fatal/thread_name.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>

#include <cerrno>
#endif

namespace kandrel::shell {

namespace {

// What the new thread needs; it owns this from its first instruction.
struct StartBlock {
    std::string name;
    std::move_only_function<void()> body;
};

void enter_thread(StartBlock* raw) {
    std::unique_ptr<StartBlock> block{raw};
    fatal::set_current_thread_name(block->name);
    fatal::describe_current_thread(block->name);
    block->body();
}

}  // namespace

#ifdef _WIN32

struct ThreadHandle::Native {
    HANDLE thread{nullptr};
};

namespace {

DWORD WINAPI thread_entry(LPVOID raw) {
    enter_thread(static_cast<StartBlock*>(raw));
    return 0;
}

}  // namespace

std::expected<ThreadHandle, fatal::SystemError> spawn_thread(std::string name,
                                                             std::size_t stack_size,
                                                             std::move_only_function<void()> body) {
    auto block = std::make_unique<StartBlock>(StartBlock{std::move(name), std::move(body)});
    HANDLE thread = CreateThread(nullptr, stack_size, &thread_entry, block.get(),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return std::unexpected(fatal::SystemError::last());
    }
    (void)block.release();  // the thread owns it now
    return ThreadHandle{std::make_unique<ThreadHandle::Native>(ThreadHandle::Native{thread})};
}

std::expected<void, fatal::SystemError> ThreadHandle::join() {
    if (!native_) {
        return {};
    }
    std::unique_ptr<Native> native = std::move(native_);
    const DWORD waited = WaitForSingleObject(native->thread, INFINITE);
    std::expected<void, fatal::SystemError> outcome;
    if (waited == WAIT_FAILED) {
        outcome = std::unexpected(fatal::SystemError::last());
    }
    CloseHandle(native->thread);
    return outcome;
}

ThreadHandle::~ThreadHandle() {
    if (native_) {
        CloseHandle(native_->thread);
    }
}

#else

struct ThreadHandle::Native {
    pthread_t thread{};
};

namespace {

void* thread_entry(void* raw) {
    enter_thread(static_cast<StartBlock*>(raw));
    return nullptr;
}

}  // namespace

std::expected<ThreadHandle, fatal::SystemError> spawn_thread(std::string name,
                                                             std::size_t stack_size,
                                                             std::move_only_function<void()> body) {
    pthread_attr_t attributes;
    if (int failed = pthread_attr_init(&attributes); failed != 0) {
        return std::unexpected(fatal::SystemError::from_code(failed));
    }
    struct AttributesGuard {
        pthread_attr_t& attributes;
        ~AttributesGuard() { pthread_attr_destroy(&attributes); }
    } guard{attributes};
    // Linux commits stack pages only as they are touched, so the size is a reservation.
    if (int failed = pthread_attr_setstacksize(&attributes, stack_size); failed != 0) {
        return std::unexpected(fatal::SystemError::from_code(failed));
    }
    auto block = std::make_unique<StartBlock>(StartBlock{std::move(name), std::move(body)});
    pthread_t thread{};
    if (int failed = pthread_create(&thread, &attributes, &thread_entry, block.get());
        failed != 0) {
        return std::unexpected(fatal::SystemError::from_code(failed));
    }
    (void)block.release();  // the thread owns it now
    return ThreadHandle{std::make_unique<ThreadHandle::Native>(ThreadHandle::Native{thread})};
}

std::expected<void, fatal::SystemError> ThreadHandle::join() {
    if (!native_) {
        return {};
    }
    std::unique_ptr<Native> native = std::move(native_);
    if (int failed = pthread_join(native->thread, nullptr); failed != 0) {
        return std::unexpected(fatal::SystemError::from_code(failed));
    }
    return {};
}

ThreadHandle::~ThreadHandle() {
    if (native_) {
        pthread_detach(native_->thread);
    }
}

#endif

ThreadHandle::ThreadHandle(std::unique_ptr<Native> native) : native_{std::move(native)} {}

ThreadHandle::ThreadHandle(ThreadHandle&& other) noexcept = default;

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
    if (this != &other) {
        ThreadHandle released{std::move(*this)};
        native_ = std::move(other.native_);
    }
    return *this;
}

}  // namespace kandrel::shell
