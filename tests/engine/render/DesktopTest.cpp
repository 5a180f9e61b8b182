#include <gtest/gtest.h>

#include "engine/Desktop.h"

namespace {

TEST(DesktopTest, ScaleComesFromGdkScaleElseXftDpi) {
  struct Case {
    const char* gdkScale;  // null: unset
    const char* resources;
    double scale;
  };
  const Case cases[] = {
      {nullptr, "", 1},
      {nullptr, "Xft.dpi:\t192\n", 2},
      {nullptr, "Xcursor.size:\t24\nXft.dpi:\t144\nXft.antialias:\t1\n", 1.5},
      {nullptr, "Xft.dpi: 96", 1},
      {nullptr, "Xft.dpi:\t72\n", 1},    // smaller than usual: the window stays as asked
      {nullptr, "Xft.dpi:\t960\n", 4},   // capped
      {nullptr, "Xft.dpi:\tbig\n", 1},   // unreadable
      {nullptr, "Xft.dpix:\t192\n", 1},  // another key
      {"2", "Xft.dpi:\t96\n", 2},        // GDK_SCALE wins
      {"1", "Xft.dpi:\t192\n", 1},
      {"", "Xft.dpi:\t192\n", 2},     // empty counts as unset
      {"2.5", "Xft.dpi:\t192\n", 2},  // not whole: Xft.dpi decides
      {"0", "", 1},
      {"-2", "", 1},
      {"9", "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gdkScale ? c.gdkScale : "(unset)") + " / " + c.resources);
    EXPECT_DOUBLE_EQ(engine::desktopScale(c.gdkScale, c.resources), c.scale);
  }
}

}  // namespace
