// The desktop icon: a cow looking out of a spring sky with a milk bottle
// beside it, drawn afresh at every size (no scaled copies, so 48 px stays
// crisp) and once more as SVG for the scalable slot.

#include <cairo-svg.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "Art.h"
#include "Groups.h"

namespace artgen {

namespace {

// The icon on an `s` x `s` canvas.
void paintIcon(cairo_t* cr, double s) {
  const Season& spring = season(1);
  const double margin = s * 0.04, side = s - 2 * margin, radius = s * 0.2;
  cairo_save(cr);
  roundRectPath(cr, margin, margin, side, side, radius);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, s, s);
  setVGradient(cr, 0, s, spring.skyTop, spring.skyBottom);
  cairo_fill(cr);
  ellipsePath(cr, s * 0.3, s * 1.08, s * 0.9, s * 0.34);
  fillShape(cr, s * 0.74, s, spring.nearHill, darker(spring.nearHill, 0.2), 0);

  // Big enough that the face is most of the icon; the body runs off the
  // bottom edge.
  cairo_save(cr);
  cairo_translate(cr, s * 0.44, s * 0.76);
  paintCow(cr, s * 0.86, s * 1.2, false);
  cairo_restore(cr);

  cairo_save(cr);
  cairo_translate(cr, s * 0.78, s * 0.7);
  cairo_rotate(cr, -0.3);
  paintBottle(cr, 1, s * 0.42);
  cairo_restore(cr);
  cairo_restore(cr);

  roundRectPath(cr, margin, margin, side, side, radius);
  setColor(cr, kOutline);
  cairo_set_line_width(cr, std::max(1.5, s * 0.03));
  cairo_stroke(cr);
}

}  // namespace

void makeIcon(const std::string& out, const std::string& name) {
  namespace fs = std::filesystem;
  for (int size : {48, 64, 128, 256}) {
    const std::string dir =
        out + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    fs::create_directories(dir);
    Canvas c(size, size);
    paintIcon(c.cr(), size);
    c.savePng(dir + "/" + name + ".png");
  }
  const std::string dir = out + "/hicolor/scalable/apps";
  fs::create_directories(dir);
  const std::string path = dir + "/" + name + ".svg";
  Surface svg(cairo_svg_surface_create(path.c_str(), 256, 256));
  Context cr(cairo_create(svg.get()));
  cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
  paintIcon(cr.get(), 256);
  cr.reset();
  cairo_surface_finish(svg.get());
  if (cairo_surface_status(svg.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace artgen
