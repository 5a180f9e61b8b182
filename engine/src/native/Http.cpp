/*
 * Runs each HTTP request on a detached thread of its own, with libcurl, and passes the outcome on
 * through the hub. send() fills a Transfer that the worker shares; work() performs it, logs a
 * failure and delivers it. A transfer ends either completed or with an error text and an empty
 * body. The hub is shared too, so it outlives the client, and its alive flag, guarded by its
 * mutex, decides whether a result is posted or its handler parked.
 */
#include "engine/Http.h"

#include <curl/curl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "HttpTransfer.h"
#include "engine/Log.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// How often the worker wakes to check the read time-out while nothing arrives.
constexpr long kPollSliceMs = 25;

}  // namespace

namespace {

// What the worker watches beside the shared part.
struct Transfer : HttpTransfer {
  // This and the fields below are touched only by the thread in perform(), as libcurl calls back
  // from within its own functions, so they need no lock.
  Clock::time_point lastActivity;
  curl_socket_t socket = CURL_SOCKET_BAD;
  std::uint64_t socketBytes = 0;
  bool connected = false;
  bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  t->lastActivity = Clock::now();
  // Checked before appending, so the body never grows past the limit. The flag lets perform() name
  // the cause, where libcurl would only report a write error.
  if (t->response.body.size() + n > kMaxHttpBody) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->response.body.append(data, n);
  return n;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->lastActivity = Clock::now();
  return size * count;
}

// Called once the connection is up: the read time-out counts from here.
int onConnected(void* user, char*, char*, int, int) {
  auto* t = static_cast<Transfer*>(user);
  t->connected = true;
  t->lastActivity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

// libcurl reports headers by whole lines, so a server that sends half a line
// would look silent; the socket's own count of received bytes does not.
void noteSocketBytes(Transfer& t) {
  if (t.socket == CURL_SOCKET_BAD) return;
  tcp_info info{};
  socklen_t len = sizeof info;
  // The kernel may fill in less of the structure than the headers declare; len says how much, and
  // the counter is used only if it lies wholly within that.
  if (getsockopt(t.socket, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 ||
      len < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
    return;
  }
  if (info.tcpi_bytes_received != t.socketBytes) {
    t.socketBytes = info.tcpi_bytes_received;
    t.lastActivity = Clock::now();
  }
}

int onSocketOpened(void* user, curl_socket_t sock, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) {
    auto* t = static_cast<Transfer*>(user);
    t->socket = sock;
    t->socketBytes = 0;
  }
  return CURL_SOCKOPT_OK;
}

int onSocketClosed(void* user, curl_socket_t sock) {
  auto* t = static_cast<Transfer*>(user);
  // Forgotten before closing, because the number may soon belong to another thread's socket. With
  // this callback set, libcurl leaves the closing to us.
  if (t->socket == sock) t->socket = CURL_SOCKET_BAD;
  return ::close(sock);
}

struct Easy {
  CURL* h = curl_easy_init();
  ~Easy() {
    if (h) curl_easy_cleanup(h);
  }
};
struct Multi {
  CURLM* h = curl_multi_init();
  ~Multi() {
    if (h) curl_multi_cleanup(h);
  }
};
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
};

void perform(Transfer& t) {
  Easy easy;
  Multi multi;
  if (!easy.h || !multi.h) {
    t.response.error = "cannot start a transfer";
    return;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = easy.h;
  curl_easy_setopt(h, CURLOPT_URL, t.request.url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  // Keeps libcurl from using signals for time-outs, which would not do in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // A redirect is handed back as the answer, with its 3xx status.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (t.request.connectTimeoutMs > 0) {
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, t.request.connectTimeoutMs);
  }
  // Without NOBODY, libcurl would wait for a body that a HEAD answer never has.
  if (t.request.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (t.request.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, t.request.method.c_str());
  }
  HeaderList headers;
  for (const std::string& line : t.request.headers) {
    // Returns null on failure and leaves the old list intact, so the head is replaced only on
    // success.
    curl_slist* grown = curl_slist_append(headers.list, line.c_str());
    if (grown) headers.list = grown;
  }
  if (headers.list) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, onConnected);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);
  curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, onSocketOpened);
  curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &t);
  curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, onSocketClosed);
  curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &t);

  // The multi interface lets the read time-out be checked with millisecond
  // precision; libcurl's own low-speed limit works in whole seconds.
  curl_multi_add_handle(multi.h, h);
  const long idleLimit = t.request.readTimeoutMs;
  const long totalLimit = t.request.totalTimeoutMs;
  const Clock::time_point started = Clock::now();
  bool timedOut = false;
  bool overTime = false;
  bool cancelled = false;
  int running = 1;
  // Each round drives the transfer, checks for cancelling and both limits, then sleeps until data
  // comes or the nearest check is due. With a total limit of 1000 ms and 990 spent, the wait
  // shrinks from 25 ms to 10.
  while (running) {
    if (curl_multi_perform(multi.h, &running) != CURLM_OK) break;
    // Leaves before the checks below, so a transfer that has just ended is not reported as
    // cancelled or late.
    if (!running) break;
    if (t.state->cancelled) {
      cancelled = true;
      break;
    }
    long wait = kPollSliceMs;
    if (totalLimit > 0) {
      auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
      if (spent >= totalLimit) {
        overTime = true;
        break;
      }
      wait = std::min(wait, static_cast<long>(totalLimit - spent));
    }
    // Before onConnected() runs, lastActivity may hold no real time; that phase is left to the
    // connect and total limits.
    if (t.connected && idleLimit > 0) {
      noteSocketBytes(t);
      auto idle =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.lastActivity)
              .count();
      if (idle >= idleLimit) {
        timedOut = true;
        break;
      }
      wait = std::min(wait, static_cast<long>(idleLimit - idle));
    }
    curl_multi_poll(multi.h, nullptr, 0, static_cast<int>(std::max(wait, 1L)), nullptr);
  }

  CURLcode result = CURLE_OK;
  bool finished = false;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.h, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
      result = msg->data.result;
      finished = true;
    }
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &t.response.status);
  curl_multi_remove_handle(multi.h, h);

  // Our own reasons come first: leaving the loop early also leaves finished false, which would
  // read as a mere interruption.
  if (cancelled) {
    t.response.error = "cancelled";
  } else if (overTime) {
    t.response.error = "no complete answer within " + std::to_string(totalLimit) + " ms";
  } else if (timedOut) {
    t.response.error = "read time-out: no data for " + std::to_string(idleLimit) + " ms";
  } else if (t.tooLarge) {
    t.response.error = "answer larger than 1 MiB";
  } else if (!finished) {
    t.response.error = "transfer interrupted";
  } else if (result != CURLE_OK) {
    t.response.error = errorText[0] ? errorText : curl_easy_strerror(result);
  } else {
    // Means that a whole answer came, whatever its status: a 404 is completed too.
    t.response.completed = true;
    return;
  }
  // Part of a body is never passed on with an error.
  t.response.body.clear();
}

void deliver(const std::shared_ptr<Transfer>& t) {
  // Held through the posting as well, so the client cannot be destroyed between the test of alive
  // and the hand-over.
  std::lock_guard lock(t->hub->mutex);
  if (!t->hub->alive) {
    // The program is ending: nobody to tell, and no main thread to release
    // the handler on, so it is parked until the process ends. Parked where it
    // stays reachable, so a leak checker does not fail a run that simply quit
    // while a request was still out.
    static std::mutex parking;
    static auto* const parked = new std::vector<HttpClient::Handler>();
    // The hub's mutex is not enough here: the parked list is common to every client.
    std::lock_guard hold(parking);
    parked->push_back(std::move(t->handler));
    return;
  }
  postHttpCompletion(t);
}

void work(std::shared_ptr<Transfer> t) {
  perform(*t);
  logHttpFailure(*t);
  deliver(t);
  // Last, so a worker is still counted while it delivers. The shared t keeps the hub in existence
  // until then.
  t->hub->workers.fetch_sub(1);
}

}  // namespace

HttpClient::HttpClient() : hub_(std::make_shared<Hub>()) {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
  // Waits for a delivery in progress, but not for the workers: those still running find alive
  // false later.
  std::lock_guard lock(hub_->mutex);
  hub_->alive = false;
}

HttpHandle HttpClient::send(HttpRequest request, Handler onComplete) {
  auto t = std::make_shared<Transfer>();
  t->request = std::move(request);
  t->handler = std::move(onComplete);
  t->hub = hub_;
  HttpHandle handle(t->state);
  // Counted before the thread starts, or a quick worker could lower the count first.
  hub_->pending.fetch_add(1);
  hub_->workers.fetch_add(1);
  try {
    std::thread(work, t).detach();
  } catch (const std::system_error& e) {
    // No worker will run, so its count is taken back here and the failure takes the usual path
    // through deliver().
    hub_->workers.fetch_sub(1);
    t->response.error = std::string("cannot start a worker: ") + e.what();
    logf("http: %s", t->response.error.c_str());
    deliver(t);
  }
  return handle;
}

}  // namespace engine
