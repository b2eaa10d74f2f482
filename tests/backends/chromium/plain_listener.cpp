/*
 * Runs a loopback HTTP server on a thread of its own that takes one connection at a time, reads
 * until the end of the request head, records the head's first line (at most 80 bytes) under the
 * mutex, and writes the same fixed 200 answer whatever arrived. The constructor binds to port 0
 * and reads back the port the system chose, then starts the thread. A pipe is the stop signal: the
 * destructor writes one byte to it, the serve loop's poll sees it and returns, and the destructor
 * then joins the thread. `requests()` copies the list under the same mutex, so it may be called
 * while connections are being served.
 */
#include "tests/backends/chromium/plain_listener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace kandrel::chromium::testing {

namespace {

constexpr std::string_view kAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nAccess-Control-Allow-Origin: *\r\n"
    "Content-Length: 2\r\nConnection: close\r\n\r\nok";

// The request's head, read for at most about two seconds.
std::string read_head(int fd) {
    std::string head;
    char buffer[4096];
    // At most 20 polls of 100 ms each, so a client that sends nothing costs about two seconds and
    // leaves an empty head; a read of zero or an error ends early with what was read so far.
    for (int waits = 0; waits < 20 && head.find("\r\n\r\n") == std::string::npos; ++waits) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

}  // namespace

PlainListener::PlainListener() {
    socket_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int fds[2] = {-1, -1};
    // `address` was zero-filled, so bind asks for port 0 and getsockname then writes the port
    // actually given back into the same struct.
    if (!socket_ ||
        ::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_.get(), 64) != 0 ||
        ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("the plain listener could not listen");
    }
    stop_read_.reset(fds[0]);
    stop_write_.reset(fds[1]);
    port_ = ntohs(address.sin_port);
    // Started last, once every descriptor and the port are set, so `serve` never sees them unset.
    thread_ = std::thread{[this] { serve(); }};
}

PlainListener::~PlainListener() {
    (void)::write(stop_write_.get(), "x", 1);
    thread_.join();
}

std::vector<std::string> PlainListener::requests() const {
    const std::lock_guard lock{mutex_};
    return requests_;
}

void PlainListener::serve() {
    for (;;) {
        pollfd ready[2] = {{socket_.get(), POLLIN, 0}, {stop_read_.get(), POLLIN, 0}};
        // The stop pipe is checked before any pending connection, so connections still queued when
        // the destructor runs are left unanswered.
        if (::poll(ready, 2, -1) < 0 || (ready[1].revents & POLLIN) != 0) {
            return;
        }
        if ((ready[0].revents & POLLIN) == 0) {
            continue;
        }
        linux_platform::UniqueFd connection{
            ::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC)};
        if (!connection) {
            continue;
        }
        const std::string head = read_head(connection.get());
        {
            // When the head holds no CRLF, find gives npos and the min keeps the first 80 bytes,
            // so binary data such as a TLS hello is stored cut to 80 bytes.
            const std::lock_guard lock{mutex_};
            // The first line, or what stands for it: a TLS hello is no line.
            requests_.push_back(head.substr(0, std::min<std::size_t>(head.find("\r\n"), 80)));
        }
        (void)::write(connection.get(), kAnswer.data(), kAnswer.size());
    }
}

}  // namespace kandrel::chromium::testing
