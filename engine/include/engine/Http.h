#pragma once
// Asynchronous HTTP through libcurl. Transfers run on a worker thread; the
// completion handler runs on the main thread during the next frame (through
// Director::postToMainThread). Quitting never waits for a pending request:
// the worker is detached and its result is dropped if the program is gone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
  std::string url;
  std::string method = "GET";
  std::vector<std::string> headers;  // "Name: value"
  long connectTimeoutMs = 20000;
  // The transfer fails when no byte arrives for this long.
  long readTimeoutMs = 20000;
  // The transfer fails when it has not ended this long after it started, so
  // a server that sends a byte now and then cannot hold it open; 0: no limit.
  long totalTimeoutMs = 0;
};

struct HttpResponse {
  // True only when the transfer completed (an answer with a status line was
  // read to its end); the status code may still be an error.
  bool completed = false;
  long status = 0;
  std::string body;
  std::string error;  // libcurl's message when not completed
  bool ok() const { return completed && status >= 200 && status < 300; }
};

// Given back by HttpClient::send. cancel() (main thread) guarantees the
// handler is never called, ends the transfer within a few milliseconds and
// lets the handler go; dropping the handle cancels nothing.
class HttpHandle {
 public:
  HttpHandle() = default;
  void cancel();
  bool active() const;

  // Shared by the handle and its transfer.
  struct State;

 private:
  friend class HttpClient;
  explicit HttpHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class HttpClient {
 public:
  using Handler = std::function<void(const HttpResponse&)>;
  static HttpClient& getInstance();
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Only http and https are fetched, redirects are not followed and bodies
  // over 1 MiB fail the transfer.
  HttpHandle send(HttpRequest request, Handler onComplete);
  // Requests started and not yet delivered (or dropped, when cancelled).
  int pending() const;
  // Worker threads still running.
  int workers() const;

  // Shared with the workers; outlives the client while a transfer runs.
  struct Hub;

 private:
  std::shared_ptr<Hub> hub_;
};

}  // namespace engine
