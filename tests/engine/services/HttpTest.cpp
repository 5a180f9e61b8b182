/*
 * Tests HttpClient against a small server thread on the loopback address, so timing and malformed
 * answers are under the tests' control. A request is carried out by a worker, but its handler runs
 * inside a director frame on the main thread; a test that runs no frames gets no result. fetch()
 * wraps this by sending and then running frames until the handler has fired or a limit passes.
 * Time checks use a steady clock and leave some slack on both sides.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/Http.h"

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

// Binds to port 0 so the system picks a free port, then reads the chosen one back with
// getsockname. On failure it returns -1 and leaves port as it was. Connections complete in the
// listen backlog even if nobody calls accept, which the quitting test relies on.
int listeningSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, 8) != 0) {
    return -1;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A one-purpose HTTP server on 127.0.0.1: records each request head and
// answers it with `chunks`, pausing `gap` before each chunk. Without chunks
// it keeps the connection open and says nothing.
class LocalServer {
 public:
  explicit LocalServer(std::vector<std::string> chunks, std::chrono::milliseconds gap = 0ms)
      : chunks_(std::move(chunks)), gap_(gap) {
    fd_ = listeningSocket(port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalServer() {
    // The flag goes first because join waits for serve() to notice it; the socket is closed after
    // the thread has stopped polling it.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int answered() const { return answered_; }

 private:
  // Polls in 10 ms slices so that a stop is noticed soon, even under the one hour limit serve()
  // passes. True also covers a hang-up or socket error, which the following recv or accept then
  // reports.
  bool wait(int fd, short events, std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    while (!stop_) {
      pollfd p{fd, events, 0};
      if (::poll(&p, 1, 10) > 0) return true;
      if (Clock::now() >= until) return false;
    }
    return false;
  }

  void serve() {
    while (!stop_) {
      if (!wait(fd_, POLLIN, 1h)) continue;
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      std::string head;
      char buf[4096];
      // A head may arrive in several pieces, so the search covers everything received so far, and
      // a blank line split between two reads is still found. A client that hangs up early gets its
      // partial head recorded.
      while (head.find("\r\n\r\n") == std::string::npos && wait(client, POLLIN, 5s)) {
        ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(head);
      }
      if (chunks_.empty()) {
        while (!stop_) std::this_thread::sleep_for(5ms);  // holds the line, silent
      }
      for (const std::string& chunk : chunks_) {
        if (gap_.count()) std::this_thread::sleep_for(gap_);
        // send may take just part of a chunk, hence the loop. Clients here can hang up early, as
        // after a time-out; without MSG_NOSIGNAL the write could then raise SIGPIPE and end the
        // whole test process.
        for (std::size_t sent = 0; sent < chunk.size();) {
          ssize_t n = ::send(client, chunk.data() + sent, chunk.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      // Counted after the last chunk, so a test that sees it rise knows the sending is over.
      ++answered_;
      ::close(client);
    }
  }

  std::vector<std::string> chunks_;
  std::chrono::milliseconds gap_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

std::string answer(int status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extra + "\r\n" + body;
}

struct Outcome {
  std::optional<HttpResponse> response;
  std::thread::id thread;
  std::uint64_t frame = 0;
};

// Sends and runs director frames until the completion has been delivered.
Outcome fetch(HttpRequest request, std::chrono::milliseconds limit = 10s) {
  // Shared with the handler: if the limit passes first, a late completion still writes to live
  // memory and not to a stack frame that is gone.
  auto outcome = std::make_shared<Outcome>();
  HttpClient::getInstance().send(std::move(request), [outcome](const HttpResponse& r) {
    outcome->response = r;
    outcome->thread = std::this_thread::get_id();
    outcome->frame = engine::Director::getInstance().getTotalFrames();
  });
  auto until = Clock::now() + limit;
  while (!outcome->response && Clock::now() < until) {
    engine::Director::getInstance().frame();
    std::this_thread::sleep_for(2ms);
  }
  return *outcome;
}

HttpRequest get(const std::string& url, long readTimeoutMs = 5000) {
  HttpRequest r;
  r.url = url;
  r.headers = {"Content-Type: application/json; charset=utf-8"};
  r.connectTimeoutMs = 2000;
  r.readTimeoutMs = readTimeoutMs;
  return r;
}

}  // namespace

TEST(HttpClient, SendsMethodPathAndHeaderAndDeliversTheBodyOnTheMainThread) {
  LocalServer server({answer(200, "abc")});
  auto& client = HttpClient::getInstance();
  auto got = std::make_shared<std::optional<HttpResponse>>();
  auto thread = std::make_shared<std::thread::id>();
  client.send(get(server.url("/pushinfo.asp")), [got, thread](const HttpResponse& r) {
    *got = r;
    *thread = std::this_thread::get_id();
  });
  EXPECT_EQ(client.pending(), 1);

  // The answer is in, but the handler waits for a frame of the main loop.
  auto until = Clock::now() + 5s;
  while (server.answered() == 0 && Clock::now() < until) std::this_thread::sleep_for(2ms);
  // Gives the worker time to take in the answer, so the next check shows the handler being held
  // back for a frame and not just data still on its way.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(got->has_value());
  for (int i = 0; i < 500 && !got->has_value(); ++i) {
    engine::Director::getInstance().frame();
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(got->has_value());
  EXPECT_EQ(*thread, std::this_thread::get_id());
  EXPECT_TRUE((*got)->ok());
  EXPECT_EQ((*got)->status, 200);
  EXPECT_EQ((*got)->body, "abc");
  EXPECT_EQ(client.pending(), 0);

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /pushinfo.asp HTTP/1.1\r\n", 0), 0u) << requests[0];
  EXPECT_NE(requests[0].find("\r\nContent-Type: application/json; charset=utf-8\r\n"),
            std::string::npos)
      << requests[0];
}

TEST(HttpClient, ReportsWhatTheServerAnswered) {
  struct Case {
    const char* name;
    std::string reply;
    bool completed;
    long status;
    std::string body;
  };
  // completed means the transfer finished, whatever the status, so a 500 counts. The last two get
  // their 200 and then fail, one with 1048577 bytes, a single byte over the limit, the other with
  // 5 of 100 promised bytes; what had arrived of the body is not handed over.
  const Case cases[] = {
      {"server error", answer(500, "oops"), true, 500, "oops"},
      {"empty body", answer(200, ""), true, 200, ""},
      {"redirect is not followed", answer(302, "", "Location: /elsewhere\r\n"), true, 302, ""},
      {"body over 1 MiB", answer(200, std::string(1024 * 1024 + 1, 'b')), false, 200, ""},
      {"connection closed mid-body",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort", false, 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalServer server({c.reply});
    Outcome out = fetch(get(server.url("/pushinfo.asp")));
    ASSERT_TRUE(out.response.has_value());
    EXPECT_EQ(out.response->completed, c.completed) << out.response->error;
    EXPECT_EQ(out.response->status, c.status);
    EXPECT_EQ(out.response->body, c.body);
    EXPECT_EQ(out.response->error.empty(), c.completed);
    // A single request per case shows that the redirect was not followed and a failure was not
    // tried again.
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST(HttpClient, ReadTimeOutCountsSilenceNotTotalTime) {
  {
    LocalServer silent({});
    auto start = Clock::now();
    Outcome out = fetch(get(silent.url("/pushinfo.asp"), 300));
    auto took = Clock::now() - start;
    ASSERT_TRUE(out.response.has_value());
    EXPECT_FALSE(out.response->completed);
    EXPECT_NE(out.response->error.find("time-out"), std::string::npos) << out.response->error;
    EXPECT_GE(took, 280ms);
    EXPECT_LT(took, 2s);
  }
  // Ten-byte pieces 200 ms apart, most of them ending inside a header line:
  // over a second in all, but never 300 ms without a byte.
  std::string reply = answer(200, "hello");
  std::vector<std::string> pieces;
  // The reply is 61 bytes long, so it makes seven pieces, the last of a single byte, and takes
  // about 1.4 s at 200 ms each.
  for (std::size_t i = 0; i < reply.size(); i += 10) pieces.push_back(reply.substr(i, 10));
  LocalServer trickle(pieces, 200ms);
  Outcome out = fetch(get(trickle.url("/pushinfo.asp"), 300));
  ASSERT_TRUE(out.response.has_value());
  EXPECT_TRUE(out.response->ok()) << out.response->error;
  EXPECT_EQ(out.response->body, "hello");
}

TEST(HttpClient, FailsFastWhenNothingListensOrTheAddressIsNotWeb) {
  int port = 0;
  int fd = listeningSocket(port);
  ASSERT_GE(fd, 0);
  ::close(fd);  // the port is now closed
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(port) + "/pushinfo.asp",
      "file:///etc/passwd",
      "not a url",
  };
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    auto start = Clock::now();
    Outcome out = fetch(get(url));
    ASSERT_TRUE(out.response.has_value());
    EXPECT_FALSE(out.response->completed);
    EXPECT_FALSE(out.response->error.empty());
    EXPECT_TRUE(out.response->body.empty());
    EXPECT_LT(Clock::now() - start, 2s);
  }
}

TEST(HttpClient, QuittingWithARequestInFlightDoesNotWait) {
  // The threadsafe style starts the test binary afresh for the child, where a plain fork would
  // copy a process that may have other threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto start = Clock::now();
  // Exit code 3 means the handler ran, 4 that the request was not pending. std::exit, unlike
  // _Exit, runs the static destructors, so shutdown is tested with the request open; waiting out
  // its 20 s read time-out would break the 5 s limit below.
  EXPECT_EXIT(
      {
        int port = 0;
        int fd = listeningSocket(port);  // accepts, never answers
        HttpRequest r = get("http://127.0.0.1:" + std::to_string(port) + "/pushinfo.asp", 20000);
        HttpClient::getInstance().send(r, [](const HttpResponse&) { std::_Exit(3); });
        std::this_thread::sleep_for(200ms);
        if (HttpClient::getInstance().pending() != 1) std::_Exit(4);
        (void)fd;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_LT(Clock::now() - start, 5s);
}

// A server that sends a byte now and then never trips the read time-out; the
// overall deadline still ends the transfer.
TEST(HttpClient, TheOverallDeadlineEndsATricklingAnswer) {
  std::string reply = answer(200, "n");
  std::vector<std::string> bytes;
  // The reply has 57 bytes, so sending takes about 1.7 s. The deadline falls after about 13 of
  // them, still in the status line, and the 1500 ms bound below is short of the full sending time.
  for (char c : reply) bytes.emplace_back(1, c);
  LocalServer trickle(bytes, 30ms);  // about 2 s for the whole answer
  HttpRequest r = get(trickle.url("/pushinfo.asp"), 5000);
  r.totalTimeoutMs = 400;
  auto start = Clock::now();
  Outcome out = fetch(r);
  auto took = Clock::now() - start;
  ASSERT_TRUE(out.response.has_value());
  EXPECT_FALSE(out.response->completed);
  EXPECT_TRUE(out.response->body.empty());
  EXPECT_NE(out.response->error.find("within 400 ms"), std::string::npos) << out.response->error;
  EXPECT_GE(took, 380ms);
  EXPECT_LT(took, 1500ms);
}

// Cancelling never calls the handler, ends the worker at once and lets the
// handler (and what it holds) go.
TEST(HttpClient, ACancelledRequestNeverCallsBackAndItsWorkerEnds) {
  LocalServer silent({});
  auto& http = HttpClient::getInstance();
  const int workers = http.workers();
  // One reference here and one in the handler's capture; a count back at 1 shows that the handler
  // was destroyed.
  auto held = std::make_shared<int>(0);
  bool called = false;
  engine::HttpHandle handle = http.send(get(silent.url("/pushinfo.asp"), 20000),
                                        [&called, held](const HttpResponse&) { called = true; });
  EXPECT_TRUE(handle.active());
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(http.workers(), workers + 1);
  handle.cancel();
  EXPECT_FALSE(handle.active());
  auto until = Clock::now() + 2s;
  // Both counts are awaited while frames run. The 2 s limit is far below the 20 s read time-out,
  // so a worker gone by then did not simply time out.
  while ((http.pending() > 0 || http.workers() > workers) && Clock::now() < until) {
    engine::Director::getInstance().frame();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(http.workers(), workers);
  EXPECT_EQ(http.pending(), 0);
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_FALSE(called);
}
