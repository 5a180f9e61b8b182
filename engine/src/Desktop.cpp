/*
 * Works out a display scale from 1 to 4. A whole number in GDK_SCALE wins; failing that, the
 * Xft.dpi line of the X resources is divided by 96, and with neither the scale is 1.
 * currentDesktopScale() fetches both settings and leaves the decision to desktopScale().
 */
#include "engine/Desktop.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DesktopQuery.h"
#include "engine/Numbers.h"

namespace engine {

namespace {

constexpr double kMaxScale = 4;
constexpr double kBaseDpi = 96;

}  // namespace

double desktopScale(const char* gdkScale, std::string_view xResources) {
  if (gdkScale && *gdkScale) {
    int whole = 0;
    const char* end = gdkScale + std::strlen(gdkScale);
    auto [at, ec] = std::from_chars(gdkScale, end, whole);
    // "2" gives 2 and "8" is held to 4; "1.5" stops at the point, so at != end and the X resources
    // decide.
    if (ec == std::errc() && at == end && whole >= 1) return std::min<double>(whole, kMaxScale);
  }
  constexpr std::string_view key = "Xft.dpi:";
  for (std::size_t start = 0; start < xResources.size();) {
    std::size_t stop = xResources.find('\n', start);
    if (stop == std::string_view::npos) stop = xResources.size();
    std::string_view line = xResources.substr(start, stop - start);
    start = stop + 1;
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    double dpi = 0;
    auto [at, ec] = fromChars(line.data(), line.data() + line.size(), dpi);
    // The first Xft.dpi line settles it, even when unreadable: later lines are not tried. The
    // negated test also turns away a NaN.
    if (ec != std::errc() || at != line.data() + line.size() || !(dpi > 0)) return 1;
    return std::clamp(dpi / kBaseDpi, 1.0, kMaxScale);
  }
  return 1;
}

double currentDesktopScale() {
  return desktopScale(std::getenv("GDK_SCALE"), desktop::xResources());
}

}  // namespace engine
