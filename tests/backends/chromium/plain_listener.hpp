#pragma once
// A plain-HTTP program on this machine, as any local program could be: it listens on
// 127.0.0.1 and records the request line of every request that reaches it.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "src/backends/linux/unique_fd.hpp"

namespace kandrel::chromium::testing {

class PlainListener {
  public:
    // On a port of the system's choosing; every request is answered 200 "ok", readable from
    // any origin.
    PlainListener();
    ~PlainListener();
    PlainListener(const PlainListener&) = delete;
    PlainListener& operator=(const PlainListener&) = delete;

    [[nodiscard]] int port() const { return port_; }
    // The request lines seen so far ("GET /x HTTP/1.1", at most 80 bytes of each), an empty one
    // for each connection over which nothing came within two seconds.
    [[nodiscard]] std::vector<std::string> requests() const;

  private:
    void serve();

    linux_platform::UniqueFd socket_;
    linux_platform::UniqueFd stop_read_;
    linux_platform::UniqueFd stop_write_;
    int port_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace kandrel::chromium::testing
