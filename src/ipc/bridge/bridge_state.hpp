#pragma once
// What the page-call bridge keeps for one application: the channel data, the page listeners,
// the registry of application schemes, the lock the permission authority is read under and the
// bound on wrong-key lines.

#include <chrono>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "src/ipc/channel_data_store.hpp"
#include "src/ipc/listener_registry.hpp"
#include "src/ipc/wrong_key_lines.hpp"
#include "support/fatal/standard_error.hpp"

namespace kandrel::bridge {

struct BridgeState {
    BridgeState() = default;
    // With the wrong-key lines' clock and writer of a test.
    BridgeState(ipc::WrongKeyLines::Clock clock, ipc::WrongKeyLines::Writer writer)
        : wrong_key_lines{std::move(clock), std::move(writer)} {}

    ipc::ChannelDataStore store;
    ipc::ListenerRegistry listeners;

    // The authority itself never changes after start-up; readers share this lock.
    std::shared_mutex authority_mutex;

    // Names of custom schemes whose "<name>.localhost" pages count as local. Empty in this
    // program: it registers no scheme of its own.
    std::mutex schemes_mutex;
    std::vector<std::string> app_schemes;

    // The standard-error lines of calls with a wrong invoke key.
    ipc::WrongKeyLines wrong_key_lines{&std::chrono::steady_clock::now,
                                       &fatal::write_standard_error};
};

}  // namespace kandrel::bridge
