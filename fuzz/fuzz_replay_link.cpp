// The replay link reader: any text is refused with a reason or read as a run
// the game could have made, and a run read back spells the same link again
// (an older format's: the same run in the current format).

#include <cstdlib>

#include "FuzzKit.h"
#include "shell/ReplayLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view link = fuzzkit::text(data, size);
  replay::Run run;
  std::string error;
  if (!replay::decode(link, run, error)) {
    if (error.empty() || run.mission != 0 || !run.events.empty()) std::abort();
    return 0;
  }
  if (!replay::check(run).empty()) std::abort();
  const std::string again = replay::encode(run);
  replay::Run back;
  if (!replay::decode(again, back, error) || replay::encode(back) != again) std::abort();
  // One run has one spelling: what was read is the text after the marker,
  // unless it was an older format, which comes back in the current one.
  const std::size_t marker = link.find("#replay=");
  const std::string_view payload =
      marker == std::string_view::npos ? link : link.substr(marker + 8);
  const bool older = payload.size() > 2 && payload.substr(0, 2) == "1.";
  if (older ? again.substr(0, 2) != "2." : payload != again) std::abort();
  return 0;
}
