#pragma once
// A one-connection HTTP server on 127.0.0.1 for the notice tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace shellkit {

// A listening socket on 127.0.0.1 at a port the system picks; fills `port`.
inline int listenOnLoopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, backlog);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// The notice address the game asks on a server listening at `port`.
inline std::string noticeUrl(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/pushinfo.asp";
}

// A one-connection HTTP server on 127.0.0.1: records the request, waits
// `delayMs`, answers with `status` and `body` (or hangs up when status is 0).
class LocalServer {
 public:
  LocalServer(int status, std::string body, int delayMs = 0)
      : status_(status), body_(std::move(body)), delayMs_(delayMs) {
    fd_ = listenOnLoopback(4, port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url() const { return noticeUrl(port_); }
  // Only read after the handler ran (the client has finished with us).
  const std::string& request() const { return request_; }

 private:
  bool waitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  void serve() {
    int client = -1;
    while (!stop_ && client < 0) {
      if (waitReadable(fd_, 50)) client = ::accept(fd_, nullptr, nullptr);
    }
    if (client < 0) return;
    char buf[4096];
    while (request_.find("\r\n\r\n") == std::string::npos && waitReadable(client, 2000)) {
      ssize_t n = ::read(client, buf, sizeof buf);
      if (n <= 0) break;
      request_.append(buf, static_cast<std::size_t>(n));
    }
    for (int waited = 0; waited < delayMs_ && !stop_; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status_ > 0 && !stop_) {
      std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                           " X\r\nContent-Length: " + std::to_string(body_.size()) +
                           "\r\nConnection: close\r\n\r\n" + body_;
      for (std::size_t sent = 0; sent < answer.size();) {
        ssize_t n = ::write(client, answer.data() + sent, answer.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
    }
    ::close(client);
  }

  int status_;
  std::string body_;
  int delayMs_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::string request_;
  std::thread thread_;
};

}  // namespace shellkit
