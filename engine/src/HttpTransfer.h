#pragma once
// Internal: what the desktop's HTTP client (native/Http.cpp, libcurl on a
// worker thread) and the page's (web/HttpFetch.cpp, the browser's fetch)
// share: the handle's state, the client's counters, the part of a transfer
// both keep, and the hand-over of its answer on the main thread.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "engine/Http.h"

namespace engine {

// Bodies over this fail the transfer.
constexpr std::size_t kMaxHttpBody = 1024 * 1024;

struct HttpHandle::State {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
};

struct HttpClient::Hub {
  // Held while posting a completion, so the client's destruction at exit and
  // a late worker never meet halfway.
  std::mutex mutex;
  bool alive = true;
  std::atomic<int> pending{0};
  std::atomic<int> workers{0};
};

// Everything one transfer touches, owned jointly by whoever runs it and the
// completion it posts; nothing refers back to the caller's stack. Each
// platform adds what its transfer needs.
struct HttpTransfer {
  HttpRequest request;
  HttpClient::Handler handler;
  std::shared_ptr<HttpClient::Hub> hub;
  std::shared_ptr<HttpHandle::State> state = std::make_shared<HttpHandle::State>();
  HttpResponse response;
};

// Says a transfer that failed unless it was cancelled.
void logHttpFailure(const HttpTransfer& t);
// Runs the handler on the main thread during the next frame, unless the
// transfer was cancelled by then. The handler may hold nodes, which must be
// released on the main thread: it is taken out of the transfer there,
// whichever thread drops the transfer last.
void postHttpCompletion(const std::shared_ptr<HttpTransfer>& t);

}  // namespace engine
