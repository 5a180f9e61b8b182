// The replay link reader: any text is refused with a reason or read as a run
// the game could have made, and a run read back spells the same link again.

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
  // One run has one spelling: what was read is the text after the marker.
  const std::size_t marker = link.find("#replay=");
  const std::string_view payload =
      marker == std::string_view::npos ? link : link.substr(marker + 8);
  if (payload != again) std::abort();
  return 0;
}
