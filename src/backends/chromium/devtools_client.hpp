#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "src/backends/linux/linux_event_loop.hpp"
#include "src/backends/linux/unique_fd.hpp"
#include "support/json/value.hpp"

namespace kandrel::chromium {

// A command's answer: its result, or the browser's error message (or ours, when the browser
// went away first).
using CommandResult = std::expected<json::Value, std::string>;
using ReplyHandler = std::move_only_function<void(CommandResult)>;
// One protocol event of a session: its method and parameters.
using EventHandler = std::function<void(std::string_view method, const json::Value& params)>;
// The connection is gone; the text says why.
using LostHandler = std::function<void(const std::string& reason)>;

// Messages beyond this size are skipped (see MessageFraming).
inline constexpr std::size_t max_devtools_message = 512ULL << 20;

class DevToolsClient;

// A registration of an event or loss handler; dropping it unregisters the handler.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<DevToolsClient> client, std::uint64_t id)
        : client_{std::move(client)}, id_{id} {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset();

  private:
    std::weak_ptr<DevToolsClient> client_;
    std::uint64_t id_{0};
};

// The DevTools protocol over the browser's pipe, in flat-session mode: commands with their
// replies, and events routed by session ("" is the browser's own).
//
// Threading: send() from any thread. One reader thread reads and parses the pipe and posts
// every message to the event loop, where replies and events are handled; subscribe(), call()
// and the handlers belong to the event-loop thread.
class DevToolsClient : public std::enable_shared_from_this<DevToolsClient> {
  public:
    // Takes the socket that the browser's descriptors 3 and 4 are the other end of.
    [[nodiscard]] static std::shared_ptr<DevToolsClient> start(
        linux_platform::UniqueFd socket, linux_platform::LinuxEventLoop& loop);
    DevToolsClient(const DevToolsClient&) = delete;
    DevToolsClient& operator=(const DevToolsClient&) = delete;
    ~DevToolsClient();  // closes the connection and joins the reader

    // Any thread. Sends one command; `on_reply`, if any, runs on the event-loop thread with
    // its answer (an error when the connection is or goes away). False when it was not sent.
    bool send(std::string_view method, json::Value params, std::string_view session = {},
              ReplyHandler on_reply = {});

    // Event-loop thread. Sends and waits for the answer, serving the loop meanwhile.
    CommandResult call(std::string_view method, json::Value params, std::string_view session,
                       std::chrono::milliseconds timeout);

    // Event-loop thread.
    [[nodiscard]] Subscription subscribe(std::string session, EventHandler handler);
    [[nodiscard]] Subscription on_lost(LostHandler handler);
    [[nodiscard]] bool connected() const;

    // Any thread: ends the connection; the loss is reported like any other.
    void close();

  private:
    friend class Subscription;
    struct Private {};

  public:
    DevToolsClient(Private, linux_platform::UniqueFd socket, linux_platform::LinuxEventLoop& loop);

  private:
    void read_loop();
    void dispatch(json::Value message);
    void lose(const std::string& reason);
    void unsubscribe(std::uint64_t id);

    linux_platform::UniqueFd socket_;
    linux_platform::LinuxEventLoop& loop_;
    std::shared_ptr<linux_platform::TaskQueue> queue_;

    mutable std::mutex mutex_;  // guards everything below that the writers share
    std::mutex write_mutex_;
    bool connected_{true};
    std::string lost_reason_;
    std::uint64_t next_command_{1};
    std::map<std::uint64_t, ReplyHandler> pending_;

    // Event-loop thread only.
    std::uint64_t next_subscription_{1};
    struct EventEntry {
        std::uint64_t id;
        std::string session;
        std::shared_ptr<EventHandler> handler;
    };
    std::vector<EventEntry> events_;
    std::map<std::uint64_t, std::shared_ptr<LostHandler>> lost_handlers_;
    bool loss_reported_{false};

    std::thread reader_;
};

}  // namespace kandrel::chromium
