#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace kandrel::platform {

// A named mutex of the session, held until the object is destroyed (then released and closed).
class NamedMutex {
  public:
    NamedMutex() = default;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    virtual ~NamedMutex() = default;
};

struct NamedMutexCreation {
    std::unique_ptr<NamedMutex> mutex;
    // Another process (or an earlier creation) already had a mutex of that name.
    bool already_existed{false};
};

// A running instance's hand-over window, found by its class and title. Not owned.
struct HandoverTarget {
    std::uintptr_t handle{0};
};

// Receives one hand-over message on the event-loop thread: its tag and exactly the bytes the
// sender declared (Windows: cbData bytes at lpData; empty when lpData is null). The bytes are
// foreign input: they need not hold a NUL, and the receiver reads nothing beyond them.
using HandoverReceiver = std::function<void(std::uint64_t tag, std::span<const std::uint8_t>)>;

// This instance's invisible hand-over window; destroyed with the object, which releases the
// receiver.
class HandoverWindow {
  public:
    HandoverWindow() = default;
    HandoverWindow(const HandoverWindow&) = delete;
    HandoverWindow& operator=(const HandoverWindow&) = delete;
    virtual ~HandoverWindow() = default;
};

}  // namespace kandrel::platform
