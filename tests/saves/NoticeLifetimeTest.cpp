// The notice request of the home screen against a server that trickles: an
// overall deadline, cancelled when the screen goes, and no screen or worker
// thread kept by an answer still on its way.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "LocalServer.h"
#include "ShellKit.h"
#include "engine/Http.h"
#include "screens/HomeCR.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Accepts any number of connections and sends each one byte of a never
// ending answer every 200 ms.
class TrickleServer {
 public:
  TrickleServer() {
    fd_ = shellkit::listenOnLoopback(64, port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~TrickleServer() {
    stop_ = true;
    thread_.join();
    for (const Client& c : clients_) ::close(c.fd);
    ::close(fd_);
  }
  std::string url() const { return shellkit::noticeUrl(port_); }
  int connections() const { return accepted_; }

 private:
  void serve() {
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    auto next = Clock::now();
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0) {
          clients_.push_back({c, 0});
          ++accepted_;
        }
      }
      if (Clock::now() >= next) {
        next += 200ms;
        // Each connection gets the answer from its first byte on.
        for (Client& c : clients_) {
          char byte = c.sent < reply.size() ? reply[c.sent] : 'x';
          if (::send(c.fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) ++c.sent;
        }
      }
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  struct Client {
    int fd;
    std::size_t sent;
  };
  std::vector<Client> clients_;
  std::thread thread_;
};

class NoticeLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    State::resetForRun();
    State::setDesignArea(800, 480);
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override {
    engine::Director::getInstance().runWithScene(nullptr);
    EventManager::instance()->initArray();
    Config::reset();
  }
  // Frames in real time until `done` or the limit.
  template <class Done>
  bool runUntil(Done done, std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    while (!done() && Clock::now() < until) {
      app.frames(1);
      std::this_thread::sleep_for(5ms);
    }
    return done();
  }

  testkit::HeadlessApp app;
  engine::Ref<engine::Scene> scene;
};

TEST_F(NoticeLifetime, ATricklingServerMeetsTheOverallDeadline) {
  TrickleServer server;
  Config::setNoticeUrl(server.url());  // the time-outs stay at their 20 s
  auto home = engine::make<HomeCR>();
  scene->addChild(home);
  auto& http = engine::HttpClient::getInstance();
  const auto start = Clock::now();
  ASSERT_TRUE(runUntil([&] { return http.pending() == 0; }, 15s));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(HomeCR::kNoticeDeadlineMs - 100));
  EXPECT_LT(took, std::chrono::milliseconds(HomeCR::kNoticeDeadlineMs + 2000));
  EXPECT_FALSE(home->getHomeTip()->isVisible());
  EXPECT_TRUE(runUntil([&] { return http.workers() == 0; }, 2s));
}

// Sixty visits to the home screen while the server trickles: every request
// ends when its screen goes, and no screen outlives its removal.
TEST_F(NoticeLifetime, LeavingTheScreenCancelsTheRequestAndFreesTheScreen) {
  TrickleServer server;
  Config::setNoticeUrl(server.url());
  auto& http = engine::HttpClient::getInstance();
  const int before = http.workers();
  for (int visit = 0; visit < 60; ++visit) {
    SCOPED_TRACE(visit);
    auto home = engine::make<HomeCR>();
    scene->addChild(home);
    app.frames(2);
    home->removeFromParent(true);
    // Only this test holds the screen now.
    EXPECT_EQ(home->referenceCount(), 1);
  }
  EXPECT_TRUE(runUntil([&] { return http.workers() == before && http.pending() == 0; }, 2s))
      << http.workers() << " workers, " << http.pending() << " pending";
  EXPECT_GT(server.connections(), 0);
}

}  // namespace
