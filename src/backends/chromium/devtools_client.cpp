/*
 * Carries the DevTools protocol over a socket to the browser. start() spawns a reader thread that
 * cuts the byte stream into messages with MessageFraming, parses them and posts each to the event
 * loop. On the loop thread, dispatch() hands a reply to the handler stored in pending_ under its
 * command id, or an event to the handlers subscribed for its session. send() numbers commands and
 * writes them under write_mutex_, and call() spins the loop until its reply lands or time runs
 * out. When the stream ends, lose() fails what still waits and tells the loss handlers once.
 */
#include "src/backends/chromium/devtools_client.hpp"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "src/backends/chromium/json_members.hpp"
#include "src/backends/chromium/message_framing.hpp"
#include "support/json/read_json.hpp"

namespace kandrel::chromium {

namespace {

std::optional<json::Value> parse_message(const std::string& text) {
    if (auto value = json::read_json(text)) {
        return std::move(*value);
    }
    if (text.find("\\u") == std::string::npos) {
        return std::nullopt;
    }
    if (auto value = json::read_json(replace_lone_surrogate_escapes(text))) {
        return std::move(*value);
    }
    return std::nullopt;
}

// Takes error.message when it is a non-empty string, else a fixed text, so a failed command never
// carries an empty reason.
std::string error_text(const json::Value& message) {
    if (const json::Value* error = object_member(message, "error")) {
        if (std::string text = string_member(*error, "message"); !text.empty()) {
            return text;
        }
    }
    return "the browser refused the command";
}

}  // namespace

Subscription::Subscription(Subscription&& other) noexcept
    : client_{std::move(other.client_)}, id_{std::exchange(other.id_, 0)} {}

// Releases this subscription's own handler before taking over the other's. The moved-from one is
// left with id 0, so its destructor unregisters nothing.
Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        client_ = std::move(other.client_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Id 0 means no registration, since subscription ids start at 1. A default or moved-from
// subscription therefore does nothing here, and neither does one whose client is already gone.
void Subscription::reset() {
    if (id_ != 0) {
        if (auto client = client_.lock()) {
            client->unsubscribe(id_);
        }
        id_ = 0;
    }
    client_.reset();
}

// The reader gets a raw pointer, because the destructor joins it before any member goes.
// make_shared has already run by then, so the weak_from_this() in read_loop is never empty.
std::shared_ptr<DevToolsClient> DevToolsClient::start(linux_platform::UniqueFd socket,
                                                      linux_platform::LinuxEventLoop& loop) {
    auto client = std::make_shared<DevToolsClient>(Private{}, std::move(socket), loop);
    client->reader_ = std::thread{[raw = client.get()] { raw->read_loop(); }};
    return client;
}

DevToolsClient::DevToolsClient(Private, linux_platform::UniqueFd socket,
                               linux_platform::LinuxEventLoop& loop)
    : socket_{std::move(socket)}, loop_{loop}, queue_{loop.queue()} {}

DevToolsClient::~DevToolsClient() {
    close();
    if (reader_.joinable()) {
        reader_.join();
    }
}

// Only the first close records a reason. Since lose() keeps a reason that is already set, this one
// wins over the reader's.
void DevToolsClient::close() {
    std::lock_guard lock{mutex_};
    if (connected_) {
        connected_ = false;
        lost_reason_ = "the connection to the browser was closed";
    }
    // Wakes the reader, which then reports the loss.
    ::shutdown(socket_.get(), SHUT_RDWR);
}

bool DevToolsClient::connected() const {
    std::lock_guard lock{mutex_};
    return connected_;
}

// Runs on the reader thread and reaches the client only through posted tasks that hold a weak
// pointer, so a message arriving after the client is destroyed is dropped. The chunk size bounds
// one recv, not one message.
void DevToolsClient::read_loop() {
    const std::weak_ptr<DevToolsClient> weak = weak_from_this();
    MessageFraming framing{max_devtools_message};
    std::array<char, 1 << 16> chunk{};
    std::string reason = "the browser closed the DevTools pipe";
    for (;;) {
        const ssize_t got = ::recv(socket_.get(), chunk.data(), chunk.size(), 0);
        // An interrupted recv is retried. Zero (end of stream, which is also what shutdown() in
        // close() produces) or any other error ends the loop.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got < 0) {
                reason = "reading the DevTools pipe failed";
            }
            break;
        }
        framing.feed(
            std::span<const char>{chunk.data(), static_cast<std::size_t>(got)},
            [&](std::string text) {
                // A message that is not JSON is dropped: what it answered stays unanswered,
                // and its waiter gives up in time.
                if (auto message = parse_message(text)) {
                    queue_->post([weak, value = std::move(*message)]() mutable {
                        if (auto client = weak.lock()) {
                            client->dispatch(std::move(value));
                        }
                    });
                }
            },
            [] {});
    }
    queue_->post([weak, reason] {
        if (auto client = weak.lock()) {
            client->lose(reason);
        }
    });
}

// The id is taken and the handler stored under mutex_ before anything is written, so a reply can
// never arrive for an id that pending_ does not hold yet.
bool DevToolsClient::send(std::string_view method, json::Value params, std::string_view session,
                          ReplyHandler on_reply) {
    json::Value message = json::Value::object();
    std::uint64_t id = 0;
    {
        std::lock_guard lock{mutex_};
        if (!connected_) {
            return false;
        }
        id = next_command_++;
        if (on_reply) {
            pending_.emplace(id, std::move(on_reply));
        }
    }
    message["id"] = id;
    message["method"] = method;
    if (!session.empty()) {
        message["sessionId"] = session;
    }
    // Null params go out as {}. replace makes the dump substitute invalid UTF-8 instead of
    // throwing, and the trailing NUL ends the message on the pipe.
    message["params"] = params.is_null() ? json::Value::object() : std::move(params);
    std::string text = message.dump(-1, ' ', false, json::Value::error_handler_t::replace);
    text.push_back('\0');

    // Held across the whole loop because one message may take several writes; otherwise messages
    // from different threads could interleave on the socket.
    std::lock_guard write_lock{write_mutex_};
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t done =
            ::send(socket_.get(), text.data() + written, text.size() - written, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        // MSG_NOSIGNAL makes a closed peer show up as an error here rather than as SIGPIPE.
        if (done <= 0) {
            // The reader reports the loss and fails what waits for an answer, this one too.
            close();
            return false;
        }
        written += static_cast<std::size_t>(done);
    }
    return true;
}

CommandResult DevToolsClient::call(std::string_view method, json::Value params,
                                   std::string_view session, std::chrono::milliseconds timeout) {
    auto slot = std::make_shared<std::optional<CommandResult>>();
    if (!send(method, std::move(params), session,
              [slot](CommandResult result) { *slot = std::move(result); })) {
        std::lock_guard lock{mutex_};
        return std::unexpected(lost_reason_.empty() ? std::string{"the browser is gone"}
                                                    : lost_reason_);
    }
    // While waiting, other loop tasks run, including the posted reply that fills the slot, so
    // handlers may run inside call(). After a timeout the shared slot can still be filled later,
    // but nobody reads it.
    const bool answered =
        loop_.run_until([&] { return slot->has_value(); }, linux_platform::Clock::now() + timeout);
    if (!answered) {
        return std::unexpected("no answer from the browser to " + std::string{method});
    }
    return std::move(**slot);
}

// A message with an id is a reply, and one with an unknown or non-integer id is ignored. The
// handler is taken out of pending_ before it runs, so it runs once and does so without mutex_
// held. An error member fails the command even when a result is present.
void DevToolsClient::dispatch(json::Value message) {
    if (!message.is_object()) {
        return;
    }
    if (const json::Value* id = member(message, "id")) {
        if (!id->is_number_unsigned()) {
            return;
        }
        ReplyHandler handler;
        {
            std::lock_guard lock{mutex_};
            auto found = pending_.find(id->get<std::uint64_t>());
            if (found == pending_.end()) {
                return;
            }
            handler = std::move(found->second);
            pending_.erase(found);
        }
        if (member(message, "error") != nullptr) {
            handler(std::unexpected(error_text(message)));
            return;
        }
        const json::Value* result = member(message, "result");
        handler(result != nullptr ? *result : json::Value::object());
        return;
    }
    // Without an id the message is an event. It goes to each handler whose session equals the
    // message's sessionId exactly, so the browser's own events match the "" subscriptions.
    const std::string name = string_member(message, "method");
    if (name.empty()) {
        return;
    }
    const std::string session = string_member(message, "sessionId");
    static const json::Value no_params = json::Value::object();
    const json::Value* params = object_member(message, "params");
    const json::Value& given = params != nullptr ? *params : no_params;
    // A copy: a handler may subscribe or unsubscribe while it runs.
    std::vector<std::shared_ptr<EventHandler>> handlers;
    for (const EventEntry& entry : events_) {
        if (entry.session == session) {
            handlers.push_back(entry.handler);
        }
    }
    for (const auto& handler : handlers) {
        (*handler)(name, given);
    }
}

// Swapping pending_ out under the lock lets the failed handlers run without mutex_ held. They see
// connected_ already false.
void DevToolsClient::lose(const std::string& reason) {
    std::map<std::uint64_t, ReplyHandler> pending;
    {
        std::lock_guard lock{mutex_};
        connected_ = false;
        if (lost_reason_.empty()) {
            lost_reason_ = reason;
        }
        pending.swap(pending_);
    }
    for (auto& [id, handler] : pending) {
        handler(std::unexpected(reason));
    }
    if (loss_reported_) {
        return;
    }
    loss_reported_ = true;
    std::vector<std::shared_ptr<LostHandler>> handlers;
    for (const auto& [id, handler] : lost_handlers_) {
        handlers.push_back(handler);
    }
    for (const auto& handler : handlers) {
        (*handler)(reason);
    }
}

// One counter serves event and loss subscriptions alike, so unsubscribe() can erase an id from
// both lists without knowing which kind it is.
Subscription DevToolsClient::subscribe(std::string session, EventHandler handler) {
    const std::uint64_t id = next_subscription_++;
    events_.push_back({id, std::move(session), std::make_shared<EventHandler>(std::move(handler))});
    return Subscription{weak_from_this(), id};
}

Subscription DevToolsClient::on_lost(LostHandler handler) {
    const std::uint64_t id = next_subscription_++;
    lost_handlers_.emplace(id, std::make_shared<LostHandler>(std::move(handler)));
    return Subscription{weak_from_this(), id};
}

void DevToolsClient::unsubscribe(std::uint64_t id) {
    std::erase_if(events_, [id](const EventEntry& entry) { return entry.id == id; });
    lost_handlers_.erase(id);
}

}  // namespace kandrel::chromium
