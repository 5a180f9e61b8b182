#pragma once
// The external addresses in one place. Only the host parts are open; the
// screens add the fixed paths and queries themselves where the address is
// built (the notice endpoint is stored whole so tests can point it at a local
// server).

#include <string>

class Config {
 public:
  Config() = delete;

  // The notice request of the home screen, path "/pushinfo.asp".
  static const std::string& noticeUrl();
  static void setNoticeUrl(std::string url);
  // Connect and read time-outs of the notice request, in milliseconds.
  static long noticeTimeoutMs();
  static void setNoticeTimeoutMs(long ms);

  static const std::string& productPage();
  static const std::string& downloadPage();
  // The maker's account page on the micro-blog service.
  static const std::string& weiboAccountPage();
  // Host of the micro-blog share page; the caller adds "/share/share.php".
  static const std::string& weiboShareHost();
  // Host of the share pictures; the caller adds "/images/weiboc.jpg" and the like.
  static const std::string& sharePictureHost();

  // The page a shared replay link opens; the link adds "#replay=" and the run.
  static const std::string& replayBaseUrl();
  static void setReplayBaseUrl(std::string url);

  // Back to the built-in values.
  static void reset();
};
