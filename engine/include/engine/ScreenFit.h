#pragma once
// How a design area of fixed height meets an output of any shape: the scene
// keeps its height in points and shows as much width as the output's shape
// gives, from the design width up to a widest view; past either end the
// rest of the output is bars.

#include "engine/Geometry.h"

namespace engine {

struct ScreenFit {
  float scale = 1;  // output pixels per point
  Rect design;      // the design area on the output, pixels with y up
  Rect visible;     // the part of the output the scene draws on, pixels with y up
  // The visible part in the scene's points (x may start below 0).
  Rect visiblePoints;
};

// `design` in points; `widest` the widest view in points (at most the design
// width is used when it is smaller). An empty design fits the output
// pixel for pixel. Edges fall on whole pixels.
ScreenFit fitScreen(Size output, Size design, float widest);

}  // namespace engine
