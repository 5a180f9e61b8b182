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

#include "HttpTransfer.h"
#include "engine/Http.h"

namespace engine {

namespace {

bool isHttp(const std::string& url) {
  std::string scheme;
  for (char c : url.substr(0, url.find("://"))) {
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return url.find("://") != std::string::npos && (scheme == "http" || scheme == "https");
}

}  // namespace

namespace {

struct Transfer : HttpTransfer {
  // emscripten_fetch keeps pointers to these until the transfer ends.
  std::vector<std::string> headerText;
  std::vector<const char*> headerPointers;
};

void deliver(const std::shared_ptr<Transfer>& t) {
  logHttpFailure(*t);
  postHttpCompletion(t);
}

// Success and failure alike: a status line means the answer arrived.
void finished(emscripten_fetch_t* fetch) {
  std::unique_ptr<std::shared_ptr<Transfer>> owner(
      static_cast<std::shared_ptr<Transfer>*>(fetch->userData));
  Transfer& t = **owner;
  if (fetch->status == 0) {
    t.response.error = fetch->statusText[0] ? fetch->statusText : "network error";
  } else if (fetch->numBytes > kMaxHttpBody) {
    t.response.error = "answer larger than 1 MiB";
  } else {
    t.response.completed = true;
    t.response.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) {
      t.response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
  }
  emscripten_fetch_close(fetch);
  deliver(*owner);
}

}  // namespace

HttpClient::HttpClient() : hub_(std::make_shared<Hub>()) {}

HttpClient::~HttpClient() = default;

HttpHandle HttpClient::send(HttpRequest request, Handler onComplete) {
  auto t = std::make_shared<Transfer>();
  t->request = std::move(request);
  t->handler = std::move(onComplete);
  t->hub = hub_;
  HttpHandle handle(t->state);
  hub_->pending.fetch_add(1);
  if (!isHttp(t->request.url)) {
    t->response.error = "only http and https addresses are fetched";
    deliver(t);
    return handle;
  }

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  const std::string method = t->request.method.substr(0, sizeof attr.requestMethod - 1);
  std::strcpy(attr.requestMethod, method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // One limit for the whole answer: the longest the native client would wait.
  const long limit = t->request.totalTimeoutMs > 0
                         ? t->request.totalTimeoutMs
                         : t->request.connectTimeoutMs + t->request.readTimeoutMs;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(limit, 0L));
  for (const std::string& line : t->request.headers) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    t->headerText.push_back(line.substr(0, colon));
    const auto value = line.find_first_not_of(' ', colon + 1);
    t->headerText.push_back(value == std::string::npos ? std::string() : line.substr(value));
  }
  for (const std::string& s : t->headerText) t->headerPointers.push_back(s.c_str());
  t->headerPointers.push_back(nullptr);
  if (!t->headerText.empty()) attr.requestHeaders = t->headerPointers.data();
  attr.onsuccess = finished;
  attr.onerror = finished;
  attr.userData = new std::shared_ptr<Transfer>(t);
  emscripten_fetch(&attr, t->request.url.c_str());
  return handle;
}

}  // namespace engine
