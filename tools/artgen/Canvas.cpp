/*
 * Draws shapes and text through Cairo and Pango and writes the results as PNG, JPEG or a packed
 * sprite sheet with its property list. withScales() sets a file-wide scale that each Canvas copies
 * when it is built, so a canvas must be created inside the callback to come out at both sizes. The
 * path helpers add outlines to the context and leave painting to the caller or to fillShape(),
 * while highlight() and drawText() paint at once. Saving turns the canvas's own scale into a file
 * name suffix, and failed writes surface as exceptions.
 */
#include "Canvas.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace artgen {

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
  return mix(c, {1, 1, 1}, t);
}
Rgb darker(Rgb c, double t) {
  return mix(c, {0, 0, 0}, t);
}

namespace {
// Outside withScales() this stays 1, so a canvas built there has one pixel per point.
int gScale = 1;
}  // namespace

void withScales(const std::function<void()>& draw) {
  for (int scale : {1, 2}) {
    gScale = scale;
    try {
      draw();
    } catch (...) {
      // Without this reset, a caller that catches the exception would go on creating canvases at
      // the scale that failed.
      gScale = 1;
      throw;
    }
  }
  gScale = 1;
}

// The file "dir/name.png" of a picture at `scale`: "dir/name@2x.png" at 2.
static std::string scaledName(const std::string& path, int scale) {
  if (scale == 1) return path;
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string out = path.substr(0, hasExt ? dot : path.size());
  out += '@';
  out += std::to_string(scale);
  out += 'x';
  if (hasExt) out.append(path, dot, std::string::npos);
  return out;
}

// The scale is fixed here for the canvas's lifetime. At scale 2, Canvas(100, 50) owns 200x100
// pixels, yet width() still returns 100.
Canvas::Canvas(int w, int h)
    : w_(w),
      h_(h),
      scale_(gScale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * gScale, h * gScale)) {
  // Drawing stays in points; a picture drawn into another (a sheet, a
  // group) is placed in points too.
  cairo_surface_set_device_scale(surface_.get(), scale_, scale_);
  cr_.reset(cairo_create(surface_.get()));
  cairo_set_line_join(cr_.get(), CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_.get(), CAIRO_LINE_CAP_ROUND);
}

void Canvas::savePng(const std::string& name) const {
  const std::string path = scaledName(name, scale_);
  cairo_surface_flush(surface_.get());
  if (cairo_surface_write_to_png(surface_.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

void Canvas::saveJpg(const std::string& name, int quality) const {
  const std::string path = scaledName(name, scale_);
  const int w = w_ * scale_, h = h_ * scale_;
  // Cairo may hold back drawing, so it must be flushed before the pixel memory is read directly.
  cairo_surface_flush(surface_.get());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // libjpeg's standard handler prints the message and exits the process on a fatal error, so the
  // calls below return no status to test.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality follows because this
  // call would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by stride, in bytes, since Cairo may pad them beyond w * 4.
    const auto* px = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // Premultiplied ARGB over white.
      const uint32_t p = px[x];
      const unsigned a = p >> 24;
      const unsigned c[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
      // Premultiplied channels never exceed alpha, so the sum stays within 255. With a = 128 and c
      // = 64 the result is 64 + 127 = 191; a fully transparent pixel gives 255.
      for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<unsigned char>(c[k] + (255 - a));
    }
    JSAMPROW rp = row.data();
    jpeg_write_scanlines(&cinfo, &rp, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Closing flushes buffered data, so a full disk may show up only here.
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

void setColor(cairo_t* cr, Rgb c, double a) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void setVGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so this drops just the local one.
  cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so that corners can't overlap: a 10x40 box with r =
  // 8 gets r = 5.
  r = std::min({r, w / 2, h / 2});
  // Keeps cairo_arc from drawing a line from an earlier current point to the first corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<Pt>& pts) {
  if (pts.empty()) return;
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  cairo_close_path(cr);
}

void blobPath(cairo_t* cr, const std::vector<Pt>& p) {
  const size_t n = p.size();
  // Fewer than three points add nothing to the path.
  if (n < 3) return;
  cairo_move_to(cr, p[0].x, p[0].y);
  for (size_t i = 0; i < n; ++i) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
    const Pt& p0 = p[(i + n - 1) % n];
    const Pt& p1 = p[i];
    const Pt& p2 = p[(i + 1) % n];
    const Pt& p3 = p[(i + 2) % n];
    // The control points lie a sixth of the neighbours' distance from each end. For x values 0, 6,
    // 12, 12 the segment from 6 to 12 gets controls at 6 + 12/6 = 8 and 12 - 6/6 = 11.
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

// A unit circle is drawn under a scaled matrix, so rx and ry must not be zero. The path survives
// the restore, and a later stroke then has even width all round.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void fillShape(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double outline, Rgb line) {
  setVGradient(cr, y0, y1, top, bottom);
  if (outline > 0) {
    // The fill must keep the path for the stroke, which is centred on the edge and so reaches
    // outline / 2 beyond the shape.
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

void highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  ellipsePath(cr, cx, cy, rx, ry);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_fill(cr);
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st,
              double maxWidth) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_new();
  pango_font_description_set_family(fd, st.family.c_str());
  pango_font_description_set_weight(fd, st.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // Absolute size is in canvas units rather than typographic points, so text scales with the
  // picture.
  pango_font_description_set_absolute_size(fd, st.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  if (maxWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_text(layout, text.c_str(), -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Subtracting logical.x matters once a wrap width is set: an 80 wide line centred in a 200 wide
  // layout has logical.x = 60, so cx = 100 gives x = 100 - 60 - 40 = 0.
  const double x = cx - logical.x - logical.width / 2.0;
  const double y = cy - logical.y - logical.height / 2.0;
  cairo_save(cr);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
  if (st.outline > 0) {
    setColor(cr, st.line);
    // The stroke is doubled because the fill painted next covers its inner half, leaving a rim of
    // st.outline outside the letters.
    cairo_set_line_width(cr, st.outline * 2);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, st.fill);
  cairo_fill(cr);
  cairo_restore(cr);
  pango_font_description_free(fd);
  g_object_unref(layout);
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeSheet(const std::string& dir, const std::string& base, std::vector<Frame>& frames) {
  // Shelf packing, tallest first, into a power-of-two-wide texture; frame
  // order in the list stays the given one.
  std::vector<size_t> order(frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices, not frames; the stable sort keeps equal heights in list order, so the layout is
  // repeatable.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return frames[a].pic->height() > frames[b].pic->height();
  });
  long area = 0;
  int widest = 0;
  for (auto& f : frames) {
    area += static_cast<long>(f.pic->width() + 4) * (f.pic->height() + 4);
    widest = std::max(widest, f.pic->width() + 4);
  }
  // Finds the smallest power of two, from 64 up, that holds the widest frame and whose square
  // covers the padded area. An area of 10000 gives 128, as 64 * 64 is only 4096.
  int texW = 64;
  while (texW < widest || static_cast<long>(texW) * texW < area) texW *= 2;
  constexpr int pad = 2;
  std::vector<Pt> pos(frames.size());
  int x = pad, y = pad, shelf = 0;
  for (size_t i : order) {
    const int w = frames[i].pic->width(), h = frames[i].pic->height();
    // Starts a new shelf when the frame and its right padding don't fit: at texW = 64, a second 30
    // wide frame would end at 34 + 30 + 2 = 66. The first frame always fits, because texW is at
    // least the widest frame plus 4.
    if (x + w + pad > texW) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    pos[i] = {static_cast<double>(x), static_cast<double>(y)};
    x += w + pad;
    shelf = std::max(shelf, h);
  }
  // The height is only what the shelves need, not a power of two; an empty list gives a 64x4
  // texture.
  const int texH = y + shelf + pad;
  Canvas tex(texW, texH);
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  for (size_t i = 0; i < frames.size(); ++i) {
    const int w = frames[i].pic->width(), h = frames[i].pic->height();
    const int fx = static_cast<int>(pos[i].x), fy = static_cast<int>(pos[i].y);
    cairo_set_source_surface(tex.cr(), frames[i].pic->surface(), fx, fy);
    cairo_paint(tex.cr());
    xml << "<key>" << frames[i].name << "</key>\n<dict>\n"
        << "<key>frame</key><string>{{" << fx << "," << fy << "},{" << w << "," << h
        << "}}</string>\n"
        << "<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
        << "<key>sourceColorRect</key><string>{{0,0},{" << w << "," << h << "}}</string>\n"
        << "<key>sourceSize</key><string>{" << w << "," << h << "}</string>\n</dict>\n";
  }
  xml << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
      << "<key>realTextureFileName</key><string>" << base << ".png</string>\n"
      << "<key>size</key><string>{" << texW << "," << texH << "}</string>\n"
      << "<key>textureFileName</key><string>" << base << ".png</string>\n</dict>\n</dict>\n"
      << "</plist>\n";
  // The plain name is passed at both scales, since savePng() adds the suffix itself.
  tex.savePng(dir + "/" + base + ".png");
  if (tex.scale() == 1) writeFile(dir + "/" + base + ".plist", xml.str());
}

}  // namespace artgen
