#include "HttpTransfer.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

void HttpHandle::cancel() {
  if (state_) state_->cancelled = true;
}

bool HttpHandle::active() const {
  return state_ && !state_->cancelled && !state_->done;
}

HttpClient& HttpClient::getInstance() {
  // The director must outlive the client: completions are posted to it.
  Director::getInstance();
  static HttpClient instance;
  return instance;
}

int HttpClient::pending() const {
  return hub_->pending.load();
}

int HttpClient::workers() const {
  return hub_->workers.load();
}

void logHttpFailure(const HttpTransfer& t) {
  if (!t.response.completed && !t.state->cancelled) {
    logf("http: %s %s failed: %s", t.request.method.c_str(), t.request.url.c_str(),
         t.response.error.c_str());
  }
}

void postHttpCompletion(const std::shared_ptr<HttpTransfer>& t) {
  Director::getInstance().postToMainThread([t] {
    t->hub->pending.fetch_sub(1);
    t->state->done = true;
    HttpClient::Handler handler = std::move(t->handler);
    t->handler = nullptr;
    // Cancelled on the main thread before this ran: the caller may be gone.
    if (handler && !t->state->cancelled) handler(t->response);
  });
}

}  // namespace engine
