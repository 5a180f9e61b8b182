// Lays the pictures levelcheck draws of every level (standing at rest, seen
// zoomed out) on one sheet per mission, thirteen labelled cells each.
//   dunvel_montage PICDIR OUTDIR   -> OUTDIR/mission1.png ... mission4.png

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Lets unique_ptr drop its cairo reference on every way out of a loop pass, including continue and
// the early return.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Five by three gives 15 cells, so the last two stay empty with thirteen levels.
constexpr int kColumns = 5, kRows = 3;
constexpr int kCellW = 400, kCellH = 240;  // the pictures at half size
constexpr int kGap = 12, kLabelH = 26, kTitleH = 40;

// Draws in the context's current source colour, with (x, y) as the top left corner of the text.
// The layout keeps its own copy of the font description, so both are released here.
void text(cairo_t* cr, const std::string& s, const char* font, double x, double y) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, fd);
  pango_layout_set_text(layout, s.c_str(), -1);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(fd);
  g_object_unref(layout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dunvel_montage PICDIR OUTDIR\n");
    return 2;
  }
  const std::filesystem::path pictures = argv[1], out = argv[2];
  std::filesystem::create_directories(out);
  static const char* const kSeasons[] = {"spring", "summer", "autumn", "winter"};
  int missing = 0;
  for (int m = 1; m <= 4; ++m) {
    // One gap precedes the first column and one follows each: 5 * 412 + 12 = 2072 wide. The height
    // is 40 + 3 * 278 + 12 = 886.
    const int sheetW = kColumns * (kCellW + kGap) + kGap;
    const int sheetH = kTitleH + kRows * (kCellH + kLabelH + kGap) + kGap;
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH));
    Context cr(cairo_create(sheet.get()));
    cairo_set_source_rgb(cr.get(), 0.93, 0.93, 0.9);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.1);
    text(cr.get(), "Mission " + std::to_string(m) + " (" + kSeasons[m - 1] + ")", "Sans Bold 16",
         kGap, 8);
    for (int l = 1; l <= 13; ++l) {
      char name[16];
      std::snprintf(name, sizeof name, "%d-%02d", m, l);
      // Cells fill row by row. Level 7 has index 6, so column 1 and row 1, which puts it at x = 12
      // + 412 = 424 and y = 40 + 278 = 318.
      const int x = kGap + ((l - 1) % kColumns) * (kCellW + kGap);
      const int y = kTitleH + ((l - 1) / kColumns) * (kCellH + kLabelH + kGap);
      const auto path = pictures / (std::string(name) + ".png");
      Surface pic(cairo_image_surface_create_from_png(path.c_str()));
      cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.1);
      // Cairo returns an error surface rather than null when loading fails, so the status must be
      // checked. The cell then gets only a label, and the remaining levels are still drawn.
      if (cairo_surface_status(pic.get()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "dunvel_montage: cannot read %s\n", path.c_str());
        ++missing;
        text(cr.get(), std::string(name) + " (no picture)", "Sans 11", x, y + kCellH + 4);
        continue;
      }
      // The scale comes from the picture's real size, so it fills the cell whatever that is; 800
      // by 480 gives 0.5 both ways. Other proportions are stretched.
      const double sx = double(kCellW) / cairo_image_surface_get_width(pic.get());
      const double sy = double(kCellH) / cairo_image_surface_get_height(pic.get());
      cairo_save(cr.get());
      // Translation must come before scaling, or the cell offset would be scaled too: at 0.5, x =
      // 424 would land at 212. The save and restore around this keep the labels at full size.
      cairo_translate(cr.get(), x, y);
      cairo_scale(cr.get(), sx, sy);
      cairo_set_source_surface(cr.get(), pic.get(), 0, 0);
      cairo_paint(cr.get());
      cairo_restore(cr.get());
      cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.1);
      text(cr.get(), std::string("level ") + name, "Sans Bold 11", x, y + kCellH + 4);
    }
    const auto file = out / ("mission" + std::to_string(m) + ".png");
    // A failed write ends the run at once, so later missions get no sheet.
    if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "dunvel_montage: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  // Unreadable pictures only show up in the exit status here, after all four sheets have been
  // written.
  return missing ? 1 : 0;
}
