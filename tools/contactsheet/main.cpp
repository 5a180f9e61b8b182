// Lays every generated picture of an asset folder out on a few large PNGs,
// each with its name under it, on a checkerboard so transparency shows.
//   dunvel_contactsheet ASSETDIR OUTPREFIX   -> OUTPREFIX1.png, OUTPREFIX2.png, ...

#include <cairo.h>
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lets a surface be held in a unique_ptr, so each early return and each loop pass gives its pixels
// back without an explicit destroy call.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Decodes row by row into a new cairo surface. Null comes back only when the file cannot be
// opened; a fatal decode error goes to libjpeg's standard handler, which prints a message and
// exits the process.
Surface loadJpeg(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  // Asking for RGB before decompression starts fixes three bytes per pixel, which the row buffer
  // size and the packing loop rely on, even for a grey picture.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rp = row.data();
    // Each call also advances output_scanline, so y has to be taken before it.
    jpeg_read_scanlines(&cinfo, &rp, 1);
    // Rows are found by the stride, which cairo chooses. Each pixel is one 32-bit word with red
    // above green above blue: bytes 12 34 56 (hex) become ff123456.
    auto* px = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      px[x] = 0xff000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  // Cairo has to be told after its pixels were written directly, or it may go on using what it
  // cached before.
  cairo_surface_mark_dirty(s.get());
  return s;
}

Surface load(const fs::path& p) {
  if (p.extension() == ".png") {
    Surface s(cairo_image_surface_create_from_png(p.c_str()));
    // On failure cairo returns an error surface rather than a null pointer, so only the status
    // tells; it is turned into the null that callers test for.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
  }
  return loadJpeg(p.string());
}

// Centres the text on cx with its top edge at y: a name 80 pixels wide at cx 100 starts at 60.
void label(cairo_t* cr, const std::string& text, double cx, double y) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string("Sans 10");
  pango_layout_set_font_description(layout, fd);
  pango_layout_set_text(layout, text.c_str(), -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_move_to(cr, cx - w / 2.0, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(fd);
  g_object_unref(layout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ASSETDIR OUTPREFIX\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> files;
  // The extension test is case-sensitive, and subfolders are not entered.
  for (auto& e : fs::directory_iterator(argv[1])) {
    const auto ext = e.path().extension();
    // A picture's 2x copy would show the same in its cell, twice over.
    const bool twice = e.path().stem().string().ends_with("@2x");
    if ((ext == ".png" || ext == ".jpg") && !twice) files.push_back(e.path());
  }
  // The directory iterator gives no fixed order; sorting keeps the sheets the same from run to
  // run.
  std::sort(files.begin(), files.end());
  // Large pictures (backgrounds) get big cells, the rest small ones, so a
  // 30-px bottle is not lost next to a 1600-px field.
  std::vector<fs::path> big, small;
  // Each picture is loaded once here just for its width, so an unreadable one ends the run before
  // a sheet is written.
  for (auto& f : files) {
    Surface s = load(f);
    if (!s) {
      std::fprintf(stderr, "cannot read %s\n", f.c_str());
      return 1;
    }
    (cairo_image_surface_get_width(s.get()) >= 400 ? big : small).push_back(f);
  }
  const int sheetW = 2000, sheetH = 1400;
  int sheetNo = 0;
  auto emit = [&](const std::vector<fs::path>& list, int cellW, int cellH, double maxUp) {
    // Big cells give 5 by 5, 25 to a sheet; small ones 10 by 8, 80 to a sheet. An empty list
    // writes no sheet, and sheetNo runs on from one list to the next.
    const int cols = sheetW / cellW, rows = sheetH / cellH;
    for (size_t start = 0; start < list.size(); start += static_cast<size_t>(cols * rows)) {
      Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH));
      cairo_t* cr = cairo_create(sheet.get());
      for (int y = 0; y < sheetH; y += 10)
        for (int x = 0; x < sheetW; x += 10) {
          const bool dark = ((x + y) / 10) % 2;
          cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.8 : 0.92);
          cairo_rectangle(cr, x, y, 10, 10);
          cairo_fill(cr);
        }
      for (size_t i = start; i < std::min(list.size(), start + cols * rows); ++i) {
        const int k = static_cast<int>(i - start);
        // Cells fill row by row: with 5 columns of 400 by 270, k = 7 lands at (800, 270).
        const double x0 = (k % cols) * cellW, y0 = (k / cols) * cellH;
        Surface pic = load(list[i]);
        const int w = cairo_image_surface_get_width(pic.get());
        const int h = cairo_image_surface_get_height(pic.get());
        // The tightest limit wins. A 1600x960 picture in a big cell gets min(0.244, 0.25, 1.0) =
        // 0.244; a 30x60 one in a small cell could grow 2.33 times but stops at 2.0.
        const double sc = std::min({(cellW - 10.0) / w, (cellH - 30.0) / h, maxUp});
        cairo_save(cr);
        // Centres the picture in the part of the cell above the label: 5 pixels stay free on top
        // and 25 below for the name.
        cairo_translate(cr, x0 + (cellW - w * sc) / 2, y0 + 5 + (cellH - 30 - h * sc) / 2);
        cairo_scale(cr, sc, sc);
        cairo_set_source_surface(cr, pic.get(), 0, 0);
        cairo_paint(cr);
        // Drops the picture's shift and scale, since the label is placed in sheet coordinates.
        cairo_restore(cr);
        label(cr, list[i].filename().string() + " " + std::to_string(w) + "x" + std::to_string(h),
              x0 + cellW / 2.0, y0 + cellH - 22);
      }
      cairo_destroy(cr);
      const std::string out = std::string(argv[2]) + std::to_string(++sheetNo) + ".png";
      cairo_surface_write_to_png(sheet.get(), out.c_str());
      std::printf("%s\n", out.c_str());
    }
  };
  emit(big, 400, 270, 1.0);
  emit(small, 200, 170, 2.0);
  return 0;
}
