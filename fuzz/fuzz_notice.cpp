// The notice cleaner: any body gives valid UTF-8 of bounded length.

#include <cstdlib>

#include "FuzzKit.h"
#include "screens/HomeCR.h"

namespace {

// Walks one sequence at a time, so an empty text is valid.
bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // 0x80 to 0xBF can't lead, 0xC0 and 0xC1 only begin overlong forms, and 0xF5 up would pass
    // U+10FFFF.
    std::size_t n = b(i) < 0x80   ? 1
                    : b(i) < 0xC2 ? 0
                    : b(i) < 0xE0 ? 2
                    : b(i) < 0xF0 ? 3
                    : b(i) < 0xF5 ? 4
                                  : 0;
    if (n == 0 || i + n > s.size()) return false;
    // The mask drops the length bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    unsigned cp = n == 1 ? b(i) : b(i) & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      if ((b(i + k) & 0xC0) != 0x80) return false;
      cp = cp << 6 | (b(i + k) & 0x3F);
    }
    // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body = fuzzkit::text(data, size);
  std::string clean = HomeCR::cleanNotice(body);
  if (!validUtf8(clean)) std::abort();
  if (clean.size() > 3 * HomeCR::kMaxNoticeBytes) std::abort();
  // Valid text within the limit passes unchanged.
  if (body.size() <= HomeCR::kMaxNoticeBytes && validUtf8(body) && clean != body) std::abort();
  return 0;
}
