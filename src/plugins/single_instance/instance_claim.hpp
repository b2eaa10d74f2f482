#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <variant>

#include "src/platform/services.hpp"
#include "src/platform/single_instance.hpp"
#include "src/plugins/single_instance/instance_names.hpp"

namespace kandrel::single_instance {

// How long a later start waits for the running instance to take its hand-over. The running
// instance answers within milliseconds once its event loop serves messages; the bound only
// spares later starts a first instance that hangs, which would otherwise keep every one of
// them waiting forever. Generous, so that a first instance still busy starting up (building its
// context, reading its state file) is waited for. After the bound the start ends exactly as
// after a delivered hand-over.
inline constexpr std::chrono::milliseconds handover_send_timeout{10'000};

// This process holds the mutex and has its hand-over window (either may be missing when the
// system refused it: the process is the first instance all the same).
struct FirstInstance {
    std::unique_ptr<platform::NamedMutex> mutex;
    std::unique_ptr<platform::HandoverWindow> window;
};

// Another instance runs and this process has sent it its working directory and arguments.
struct HandedOver {};

// Another instance holds the mutex but has no hand-over window (yet): this process runs on its
// own, with neither.
struct IndependentInstance {};

// Another instance holds the mutex, its hand-over window cannot be reached, and the platform
// cannot run a second instance beside it (Services::lone_start_refusal): the reason, one line.
struct LoneStartRefused {
    std::string reason;
};

using InstanceRole = std::variant<FirstInstance, HandedOver, IndependentInstance, LoneStartRefused>;

// Main thread, during the build. Claims the single-instance role: creates the mutex; when it
// already existed, looks for the running instance's hand-over window and sends it the hand-over
// (bounded by handover_send_timeout), or, finding none, goes on alone unless the platform
// refuses that; otherwise creates this process's hand-over window with
// `receiver`. `receiver` is dropped unless this process becomes the first instance.
[[nodiscard]] InstanceRole claim_instance(platform::Services& services, const InstanceNames& names,
                                          platform::HandoverReceiver receiver);

}  // namespace kandrel::single_instance
