// Saved texts and the record's operations: the four texts of a run (one a
// line), then one operation per three bytes.

#include <cstdio>
#include <cstdlib>

#include "FuzzKit.h"
#include "engine/Settings.h"
#include "progress/State.h"

namespace {

// Unlike assert, this still checks when NDEBUG is defined; abort makes the fuzzer keep the input.
// The do/while wrapper lets it stand as the body of an unbraced for.
#define CHECK(ok)                                             \
  do {                                                        \
    if (!(ok)) {                                              \
      std::fprintf(stderr, "record check failed: %s\n", #ok); \
      std::abort();                                           \
    }                                                         \
  } while (false)

// Runs after loading and again after each operation, so an abort points at the first step that
// broke a range.
void checkRecord() {
  for (int v : State::crossArray) CHECK(v >= 0 && v <= 13);
  for (const auto* list : {&State::crossScoreArray, &State::missionScoreArray, &State::toolArray}) {
    for (int v : *list) CHECK(v >= 0);
  }
  CHECK(State::passMissionNum >= 0 && State::passMissionNum <= 4);
  CHECK(State::allScore >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzkit::tempDir();
  engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(":memory:"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in = fuzzkit::text(data, size);
  std::string texts[4];
  for (auto& t : texts) {
    auto nl = in.find('\n');
    // Without a newline the whole rest becomes this text; later texts are then empty and no
    // operations follow.
    t = std::string(in.substr(0, nl));
    in = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
  }
  // State is static and outlives one input, so it is reset for a failure to depend on its own
  // input alone.
  State::resetForRun();
  State::initCross(texts[0], texts[1], texts[2], texts[3]);
  checkRecord();

  // One or two leftover bytes at the end are ignored.
  for (std::size_t i = 0; i + 3 <= in.size(); i += 3) {
    const int op = static_cast<unsigned char>(in[i]) % 8;
    const int a = static_cast<signed char>(in[i + 1]);
    // Signed, so a and b span -128 to 127; a = -128 with b = 0 makes wide the smallest int.
    const int b = static_cast<signed char>(in[i + 2]);
    // Any int, the extremes included (modular, so the fuzzer itself never overflows).
    const int wide =
        static_cast<int>(static_cast<unsigned>(a) << 24 ^ static_cast<unsigned>(b & 0xff) << 16 ^
                         static_cast<unsigned>(a * b & 0xffff));
    switch (op) {
      case 0:
        // The menus only ever pick existing missions and levels.
        State::setLevel(1 + (a & 0xff) % 4, 1 + (b & 0xff) % 13);
        State::setPassCross();
        break;
      case 1:
        State::setCrossScore(wide);
        break;
      case 2:
        State::countPassCross();
        break;
      case 3:
        State::getMissionScore();
        break;
      case 4:
        // The remainder keeps a's sign, so the index runs from -4 to 4.
        State::setToolNum(a % 5, wide);
        break;
      case 5:
        State::setHideScore(wide);
        break;
      case 6:
        State::getRoundScore();
        State::getHideScore();
        State::getTool(a);
        break;
      default:
        State::getAllScore();
        break;
    }
    checkRecord();
  }
  return 0;
}
