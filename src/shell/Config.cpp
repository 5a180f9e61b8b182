/*
 * Keeps the web addresses and the notice time-out. The notice address, its time-out and the replay
 * base sit in one shared Values object that setters and reset() change; the other addresses are
 * constant. String getters return references, so a caller that holds one sees later changes.
 */
#include "shell/Config.h"

#include <utility>

namespace {

constexpr const char* kNoticeUrl = "http://notice.dunvel.example/pushinfo.asp";
constexpr long kNoticeTimeoutMs = 20000;
constexpr const char* kReplayBaseUrl = "https://play.dunvel.example/";

struct Values {
  std::string noticeUrl = kNoticeUrl;
  long noticeTimeoutMs = kNoticeTimeoutMs;
  std::string replayBaseUrl = kReplayBaseUrl;
};

Values& values() {
  // Built on first use, so even a call during static initialisation finds it ready.
  static Values v;
  return v;
}

}  // namespace

const std::string& Config::noticeUrl() {
  return values().noticeUrl;
}
void Config::setNoticeUrl(std::string url) {
  values().noticeUrl = std::move(url);
}
long Config::noticeTimeoutMs() {
  return values().noticeTimeoutMs;
}
void Config::setNoticeTimeoutMs(long ms) {
  // Zero or less becomes 1, so the stored time-out stays positive.
  values().noticeTimeoutMs = ms > 0 ? ms : 1;
}

const std::string& Config::replayBaseUrl() {
  return values().replayBaseUrl;
}
void Config::setReplayBaseUrl(std::string url) {
  values().replayBaseUrl = std::move(url);
}

const std::string& Config::productPage() {
  static const std::string page = "http://www.dunvel.example/cn/Product-New.aspx?Cid=29&Pid=125";
  return page;
}

const std::string& Config::downloadPage() {
  static const std::string page = "http://www.dunvel.example/Appdown-mobile.html";
  return page;
}

const std::string& Config::weiboAccountPage() {
  static const std::string page = "http://weibo.dunvel.example/";
  return page;
}

const std::string& Config::weiboShareHost() {
  static const std::string host = "http://service.weibo.com";
  return host;
}

const std::string& Config::sharePictureHost() {
  static const std::string host = "http://www.dunvel.example";
  return host;
}

void Config::reset() {
  // The initialisers in Values are the defaults, so a new field there is reset too.
  values() = Values{};
}
