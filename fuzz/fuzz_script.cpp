// --script files: any text is read or refused with a line and a message.

#include <cstdlib>

#include "FuzzKit.h"
#include "shell/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptDriver script;
  ScriptDriver::Error error;
  if (!script.load(fuzzkit::text(data, size), error)) {
    if (error.line < 1 || error.message.empty()) std::abort();
  }
  return 0;
}
