#include "engine/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenFit fitScreen(Size output, Size design, float widest) {
  ScreenFit fit;
  if (design.width <= 0 || design.height <= 0 || output.width <= 0 || output.height <= 0) {
    fit.design = fit.visible = Rect(0, 0, output.width, output.height);
    fit.visiblePoints = fit.visible;
    return fit;
  }
  widest = std::max(widest, design.width);
  const float shown =
      std::clamp(output.width / output.height * design.height, design.width, widest);
  fit.scale = std::min(output.width / shown, output.height / design.height);
  // Whole pixels: the edges of the picture stay sharp and the bars even. A
  // view that spans the output takes all of it, so no sliver of bar shows.
  const float viewW = std::min(output.width, std::round(shown * fit.scale));
  const float viewH = std::min(output.height, std::round(design.height * fit.scale));
  const float viewX = std::floor((output.width - viewW) / 2);
  const float viewY = std::floor((output.height - viewH) / 2);
  fit.visible = Rect(viewX, viewY, viewW, viewH);
  const float areaW = std::round(design.width * fit.scale);
  fit.design = Rect(std::floor((output.width - areaW) / 2), viewY, areaW, viewH);
  const float margin = (fit.design.getMinX() - viewX) / fit.scale;
  fit.visiblePoints = Rect(-margin, 0, viewW / fit.scale, design.height);
  return fit;
}

}  // namespace engine
