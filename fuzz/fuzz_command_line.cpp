// The command line: arguments separated by NUL bytes.

#include <cstdlib>

#include "FuzzKit.h"
#include "shell/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string_view in = fuzzkit::text(data, size);
  // Two NULs in a row give an empty argument, while a trailing one adds none: "a", NUL, NUL, "b"
  // becomes "a", "" and "b".
  while (!in.empty()) {
    auto cut = in.find('\0');
    args.emplace_back(in.substr(0, cut));
    in = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  }
  ParsedCommandLine parsed = parseCommandLine(args);
  if (parsed.action == ParsedCommandLine::Action::Error && parsed.error.empty()) std::abort();
  if (parsed.action == ParsedCommandLine::Action::Run) {
    const Options& o = parsed.options;
    // Mission 0 passes with any level; otherwise the parser must have kept the mission within 1 to
    // 4 and the level within 1 to 13.
    if (o.playMission != 0 && (o.playMission < 1 || o.playMission > 4)) std::abort();
    if (o.playMission != 0 && (o.playLevel < 1 || o.playLevel > 13)) std::abort();
  }
  return 0;
}
