// HttpClient on the browser's fetch (emscripten_fetch): no threads, the
// browser follows redirects itself and has one overall time limit. Otherwise
// the rules are the native client's: http and https only, bodies over 1 MiB
// fail, the handler runs on the main thread during the next frame.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Http.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr std::size_t kMaxBody = 1024 * 1024;

bool isHttp(const std::string& url) {
  std::string scheme;
  for (char c : url.substr(0, url.find("://"))) {
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return url.find("://") != std::string::npos && (scheme == "http" || scheme == "https");
}

}  // namespace

// Shared by the client and its transfers, so the counter outlives whichever goes first.
struct HttpClient::Hub {
  int pending = 0;
};

struct HttpHandle::State {
  bool cancelled = false;
  bool done = false;
};

// This raises a flag and leaves the browser's transfer running. The request stays in pending()
// until its turn on the main thread, where the handler is dropped uncalled.
void HttpHandle::cancel() {
  if (state_) state_->cancelled = true;
}

bool HttpHandle::active() const {
  return state_ && !state_->cancelled && !state_->done;
}

namespace {

struct Transfer {
  HttpRequest request;
  HttpClient::Handler handler;
  std::shared_ptr<HttpClient::Hub> hub;
  std::shared_ptr<HttpHandle::State> state = std::make_shared<HttpHandle::State>();
  HttpResponse response;
  // emscripten_fetch keeps pointers to these until the transfer ends.
  std::vector<std::string> headerText;
  std::vector<const char*> headerPointers;
};

void deliver(std::shared_ptr<Transfer> t) {
  if (!t->response.completed && !t->state->cancelled) {
    logf("http: %s %s failed: %s", t->request.method.c_str(), t->request.url.c_str(),
         t->response.error.c_str());
  }
  Director::getInstance().postToMainThread([t] {
    // Both change before the handler runs, so inside it active() is false and pending() no longer
    // counts this request. Cancelled requests are counted off here too.
    t->hub->pending -= 1;
    t->state->done = true;
    HttpClient::Handler handler = std::move(t->handler);
    t->handler = nullptr;
    if (handler && !t->state->cancelled) handler(t->response);
  });
}

// Success and failure alike: a status line means the answer arrived.
void finished(emscripten_fetch_t* fetch) {
  // Takes back the heap-allocated pointer made in send(), so it is deleted on return; the task
  // posted by deliver() holds its own share.
  std::unique_ptr<std::shared_ptr<Transfer>> owner(
      static_cast<std::shared_ptr<Transfer>*>(fetch->userData));
  Transfer& t = **owner;
  if (fetch->status == 0) {
    t.response.error = fetch->statusText[0] ? fetch->statusText : "network error";
  } else if (fetch->numBytes > kMaxBody) {
    t.response.error = "answer larger than 1 MiB";
  } else {
    // A 404 or 500 also ends up here as completed; the handler has to look at the status.
    t.response.completed = true;
    t.response.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) {
      t.response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
  }
  // Frees the fetch's data, so the body and error text had to be copied out first.
  emscripten_fetch_close(fetch);
  deliver(*owner);
}

}  // namespace

HttpClient& HttpClient::getInstance() {
  Director::getInstance();
  static HttpClient instance;
  return instance;
}

HttpClient::HttpClient() : hub_(std::make_shared<Hub>()) {}

HttpClient::~HttpClient() = default;

HttpHandle HttpClient::send(HttpRequest request, Handler onComplete) {
  auto t = std::make_shared<Transfer>();
  t->request = std::move(request);
  t->handler = std::move(onComplete);
  t->hub = hub_;
  HttpHandle handle(t->state);
  // Counted before the scheme check, because deliver() leads to a decrement for refused requests
  // as well.
  hub_->pending += 1;
  if (!isHttp(t->request.url)) {
    t->response.error = "only http and https addresses are fetched";
    deliver(t);
    return handle;
  }

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  // The attribute is a fixed array: the method is cut to leave room for the terminator, which
  // keeps the strcpy within bounds.
  const std::string method = t->request.method.substr(0, sizeof attr.requestMethod - 1);
  std::strcpy(attr.requestMethod, method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // One limit for the whole answer: the longest the native client would wait.
  const long limit = t->request.totalTimeoutMs > 0
                         ? t->request.totalTimeoutMs
                         : t->request.connectTimeoutMs + t->request.readTimeoutMs;
  // With no total set, a connect limit of 5000 and a read limit of 10000 give 15000. A negative
  // limit becomes 0, as the unsigned cast would make it huge.
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(limit, 0L));
  // Names and values alternate: "Accept: text/plain" adds "Accept" and "text/plain". A line
  // without a colon is skipped, and a blank value becomes an empty string.
  for (const std::string& line : t->request.headers) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    t->headerText.push_back(line.substr(0, colon));
    const auto value = line.find_first_not_of(' ', colon + 1);
    t->headerText.push_back(value == std::string::npos ? std::string() : line.substr(value));
  }
  // Pointers are taken once the list is complete, since a growing vector may move its strings. The
  // null entry marks the end.
  for (const std::string& s : t->headerText) t->headerPointers.push_back(s.c_str());
  t->headerPointers.push_back(nullptr);
  if (!t->headerText.empty()) attr.requestHeaders = t->headerPointers.data();
  attr.onsuccess = finished;
  attr.onerror = finished;
  // This extra share keeps the transfer, and the header text in it, alive until finished() runs.
  attr.userData = new std::shared_ptr<Transfer>(t);
  emscripten_fetch(&attr, t->request.url.c_str());
  return handle;
}

int HttpClient::pending() const {
  return hub_->pending;
}

int HttpClient::workers() const {
  return 0;
}

}  // namespace engine
