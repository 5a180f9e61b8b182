// Label layout: font size, box and alignment from the first four bytes, the
// text after them.

#include "FuzzKit.h"
#include "engine/Label.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzkit::headless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const float fontSize = 4.0f + static_cast<float>(data[0] % 60);
  const engine::Size box{static_cast<float>(data[1] % 200), static_cast<float>(data[2] % 200)};
  const auto h = static_cast<engine::TextHAlign>(data[3] % 3);
  const auto v = static_cast<engine::TextVAlign>(data[3] / 3 % 3);
  const char* family = data[3] & 0x80 ? "Hei" : "Arial Rounded MT Bold";
  auto label =
      engine::Label::create(fuzzkit::text(data + 4, size - 4), family, fontSize, box, h, v);
  label->setString(fuzzkit::text(data + 4, (size - 4) / 2));
  return 0;
}
