#include "Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderContext.h"
#include "engine/Scene.h"
#include "engine/ScreenFit.h"

namespace engine {

namespace {
// Quads per draw call; the buffers never grow past this, so drawing
// allocates nothing once the renderer exists.
constexpr std::size_t kBatchQuads = 2048;
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, int widthPixels, int heightPixels)
    : sdl_(sdl), size_{static_cast<float>(widthPixels), static_cast<float>(heightPixels)} {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  vertices_.reserve(kBatchQuads * 4);
  indices_.reserve(kBatchQuads * 6);
  if (SDL_GetRendererInfo(sdl_, &info) == 0) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      const Uint32 f = info.texture_formats[i];
      if (SDL_ISPIXELFORMAT_FOURCC(f) || SDL_BITSPERPIXEL(f) != 32) continue;
      Uint32& slot = SDL_ISPIXELFORMAT_ALPHA(f) ? alphaFormat_ : solidFormat_;
      if (!slot) slot = f;
    }
  }
  // A GPU (or Mesa's software GL) takes four bytes a pixel best, alpha or
  // not; SDL's own blitter is fastest between formats that match.
  if (!software_ && alphaFormat_) solidFormat_ = alphaFormat_;
  if (software_) {
    // The software renderer names no formats. An opaque picture in the
    // output's own format is copied row by row; in any other (a JPEG's
    // three bytes a pixel) every pixel is converted on every draw. SDL's
    // blending is quickest from ARGB8888.
    SDL_Window* window = SDL_RenderGetWindow(sdl_);
    SDL_Surface* out = window ? SDL_GetWindowSurface(window) : nullptr;
    const Uint32 target = out ? out->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
    solidFormat_ = SDL_BYTESPERPIXEL(target) == 4 && !SDL_ISPIXELFORMAT_INDEXED(target)
                       ? target
                       : Uint32{SDL_PIXELFORMAT_ARGB8888};
    alphaFormat_ = SDL_PIXELFORMAT_ARGB8888;
  }
  layOut();
}

void Renderer::setOutputSize(Size s) {
  size_ = s;
  layOut();
}

void Renderer::setDesignSize(Size design, float widest) {
  design_ = design;
  widest_ = widest;
  layOut();
}

void Renderer::layOut() {
  const ScreenFit fit = fitScreen(size_, design_, widest_);
  scale_ = fit.scale;
  viewport_ = fit.design;
  visible_ = fit.visible;
  visiblePoints_ = fit.visiblePoints;
  // Edge-anchored nodes and screens that fill the view follow.
  Director::getInstance().viewChanged();
}

// One picture's decoding: by whoever gets to it first, a worker or the draw
// that needs it.
namespace {

// Formats without alpha (JPEGs) are opaque at once; others are opaque when
// every pixel's alpha is full.
bool isOpaque(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (!f || f->palette) return false;
  if (f->Amask == 0) return true;
  if (f->BytesPerPixel != 4) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                        static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & f->Amask) != f->Amask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

// JPEGs decode to three bytes a pixel; SDL's general converter takes
// longer over a wide background than decoding it did. `format` is ARGB8888
// or its opaque twin RGB888, which share the layout.
SDL_Surface* rgbToArgb(SDL_Surface* s, Uint32 format) {
  if (s->format->format != SDL_PIXELFORMAT_RGB24 || SDL_MUSTLOCK(s)) return nullptr;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, format);
  if (!out) return nullptr;
  for (int y = 0; y < s->h; ++y) {
    const auto* in =
        static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < s->w; ++x, in += 3) {
      row[x] = 0xFF000000u | (Uint32{in[0]} << 16) | (Uint32{in[1]} << 8) | in[2];
    }
  }
  return out;
}

// A new surface in `format`, by the quick path where it applies.
SDL_Surface* convertTo(SDL_Surface* s, Uint32 format) {
  SDL_Surface* out = rgbToArgb(s, format);
  return out ? out : SDL_ConvertSurfaceFormat(s, format, 0);
}

}  // namespace

struct Decode {
  std::string name;
  std::string path;
  // What the renderer uploads without a conversion, with and without alpha
  // (0: as decoded).
  Uint32 alphaFormat = 0;
  Uint32 solidFormat = 0;
  std::mutex mutex;
  std::condition_variable done;
  bool started = false;
  bool finished = false;
  bool opaque = false;
  SDL_Surface* surface = nullptr;  // owned until taken

  bool isFinished() {
    std::lock_guard lock(mutex);
    return finished;
  }
  // Decodes unless a worker already does, then waits for the pixels.
  SDL_Surface* take() {
    run();
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return finished; });
    return std::exchange(surface, nullptr);
  }
  // The conversion to the upload format and the look for clear pixels are
  // done here too: on a worker, that is all off the frame.
  void run() {
    std::unique_lock lock(mutex);
    if (started) return;
    started = true;
    lock.unlock();
    SDL_Surface* s = IMG_Load(path.c_str());
    bool clear = false;
    if (s) {
      clear = !isOpaque(s);
      const Uint32 format = clear ? alphaFormat : solidFormat;
      if (format && s->format->format != format) {
        SDL_Surface* converted = convertTo(s, format);
        if (converted) {
          SDL_FreeSurface(s);
          s = converted;
        }
      }
    }
    lock.lock();
    surface = s;
    opaque = s && !clear;
    finished = true;
    done.notify_all();
  }
  ~Decode() {
    if (surface) SDL_FreeSurface(surface);
  }
};

void Renderer::startWorkers() {
  if (!workers_.empty()) return;
  const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  for (unsigned i = 0; i < n; ++i) {
    workers_.emplace_back([this] {
      for (;;) {
        std::shared_ptr<Decode> job;
        {
          std::unique_lock lock(jobsMutex_);
          jobsReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
          if (stopping_) return;
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
        job->run();
      }
    });
  }
}

void Renderer::stopWorkers() {
  {
    std::lock_guard lock(jobsMutex_);
    stopping_ = true;
    jobs_.clear();
  }
  jobsReady_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

Renderer::~Renderer() {
  stopWorkers();
  dropAhead(nullptr);
  // Textures still held by nodes or labels outlive this renderer: free their
  // pixels now, while SDL still knows them, and leave the Impl empty.
  while (live_) {
    Texture::Impl* impl = live_;
    unlink(impl);
    if (impl->texture) SDL_DestroyTexture(impl->texture);
    impl->texture = nullptr;
  }
  dropScaled(nullptr, ~std::uint64_t{0});
}

void Renderer::link(Texture::Impl* impl) {
  impl->owner = this;
  impl->prev = nullptr;
  impl->next = live_;
  if (live_) live_->prev = impl;
  live_ = impl;
}

void Renderer::unlink(Texture::Impl* impl) {
  // A texture released while its quads wait in the batch (a label rebuilt
  // inside draw) is drawn before it goes.
  if (impl->texture && impl->texture == batchTexture_) {
    flush();
    batchTexture_ = nullptr;
  }
  dropScaled(impl, ~std::uint64_t{0});
  dropAhead(impl);
  if (impl->prev) {
    impl->prev->next = impl->next;
  } else {
    live_ = impl->next;
  }
  if (impl->next) impl->next->prev = impl->prev;
  impl->prev = impl->next = nullptr;
  impl->owner = nullptr;
}

namespace {}  // namespace

bool Renderer::fill(Texture::Impl& impl, SDL_Surface* surface, int opaque) {
  impl.opaque = opaque < 0 ? isOpaque(surface) : opaque == 1;
  // The software renderer keeps a picture in the format it is given.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> converted(nullptr, &SDL_FreeSurface);
  if (software_) {
    const Uint32 format = impl.opaque ? solidFormat_ : alphaFormat_;
    if (surface->format->format != format) {
      converted.reset(convertTo(surface, format));
      if (converted) surface = converted.get();
    }
  }
  SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(sdl_, surface);
  if (!sdlTexture) {
    logf("cannot upload texture: %s", SDL_GetError());
    return false;
  }
  // Opacity is vertex alpha, which only blending honours (JPEGs too); the
  // mode is chosen again for each batch.
  SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
  impl.texture = sdlTexture;
  if (software_) {
    // Kept to make scaled copies from, in the texture's format so that a
    // copy is drawn without a conversion too.
    impl.pixels = converted ? converted.release() : SDL_DuplicateSurface(surface);
    if (impl.pixels) SDL_SetSurfaceBlendMode(impl.pixels, SDL_BLENDMODE_NONE);
  }
  return true;
}

Ref<Texture> Renderer::createTexture(std::string name, SDL_Surface* surface) {
  if (!surface) return nullptr;
  auto impl = std::make_unique<Texture::Impl>();
  if (!fill(*impl, surface)) return nullptr;
  link(impl.get());
  Size size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
  return make<Texture>(std::move(name), size, std::move(impl));
}

namespace {

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// The pixel size written in a PNG's or a JPEG's header, without decoding;
// false for other files (and broken headers), which are decoded at once.
bool pictureSize(const std::string& path, int& w, int& h) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> f(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!f) return false;
  unsigned char head[24];
  if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) return false;
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(head, kPng, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
    w = static_cast<int>(bigEndian(head + 16, 4));
    h = static_cast<int>(bigEndian(head + 20, 4));
    return w > 0 && h > 0 && w < (1 << 15) && h < (1 << 15);
  }
  if (head[0] != 0xFF || head[1] != 0xD8) return false;
  // JPEG: walk the segments to the frame header.
  long at = 2;
  for (int segments = 0; segments < 256; ++segments) {
    unsigned char m[9];
    if (std::fseek(f.get(), at, SEEK_SET) != 0 || std::fread(m, 1, 4, f.get()) != 4) return false;
    if (m[0] != 0xFF) return false;
    if (m[1] == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const int marker = m[1];
    const long length = static_cast<long>(bigEndian(m + 2, 2));
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (std::fread(m + 4, 1, 5, f.get()) != 5) return false;
      h = static_cast<int>(bigEndian(m + 5, 2));
      w = static_cast<int>(bigEndian(m + 7, 2));
      return w > 0 && h > 0;
    }
    if (marker == 0xD9 || marker == 0xDA || length < 2) return false;
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool Renderer::realise(Texture::Impl& impl) {
  if (impl.texture) return true;
  if (impl.owner != this) return false;
  for (Ahead& ahead : ahead_) {
    if (ahead.impl != &impl) continue;
    // Drawn before its upload ahead ended: the rest goes now.
    uploadBands(ahead, 0);
    dropAhead(&impl);
    return impl.texture != nullptr;
  }
  if (!impl.decode) return false;
  std::shared_ptr<Decode> decode = std::move(impl.decode);
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(decode->take(),
                                                                   &SDL_FreeSurface);
  if (!surface) {
    // The file was there with a readable header: broken past it.
    logf("cannot load picture %s: %s", decode->path.c_str(), IMG_GetError());
    Assets::getInstance().reportMissing("picture", decode->name);
    return false;
  }
  ++decoded_;
  return fill(impl, surface.get(), decode->opaque ? 1 : 0);
}

Ref<Texture> Renderer::loadTexture(const std::string& fileName) {
  std::string path = Assets::getInstance().path(fileName);
  int w = 0, h = 0;
  if (decoding_ != Decoding::Now && pictureSize(path, w, h)) {
    auto impl = std::make_unique<Texture::Impl>();
    impl->decode = std::make_shared<Decode>();
    impl->decode->name = fileName;
    impl->decode->path = std::move(path);
    if (decoding_ == Decoding::InBackground) {
      impl->decode->alphaFormat = alphaFormat_;
      impl->decode->solidFormat = solidFormat_;
      startWorkers();
      {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(impl->decode);
      }
      jobsReady_.notify_one();
    }
    link(impl.get());
    return make<Texture>(fileName, Size{static_cast<float>(w), static_cast<float>(h)},
                         std::move(impl));
  }
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) {
    logf("cannot load picture %s: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  ++decoded_;
  Ref<Texture> texture = createTexture(fileName, surface);
  SDL_FreeSurface(surface);
  return texture;
}

void Renderer::prepareAhead(Texture::Impl& impl) {
  if (decoding_ != Decoding::InBackground || impl.owner != this || impl.texture || !impl.decode)
    return;
  for (const Ahead& ahead : ahead_)
    if (ahead.impl == &impl) return;
  ahead_.push_back({&impl, impl.decode});
}

bool Renderer::uploadBands(Ahead& ahead, std::uint64_t deadline) {
  Texture::Impl& impl = *ahead.impl;
  if (!ahead.surface) {
    if (deadline && !ahead.decode->isFinished()) return false;
    ahead.surface = ahead.decode->take();
    impl.decode.reset();
    if (!ahead.surface) {
      logf("cannot load picture %s: %s", ahead.decode->path.c_str(), IMG_GetError());
      Assets::getInstance().reportMissing("picture", ahead.decode->name);
      return true;
    }
    // A format the renderer does not take as it is (only when it named
    // none) is converted by SDL band by band.
    ahead.texture = SDL_CreateTexture(sdl_, ahead.surface->format->format, SDL_TEXTUREACCESS_STATIC,
                                      ahead.surface->w, ahead.surface->h);
    if (!ahead.texture) {
      // Not one SDL makes textures of: converted and sent whole.
      ++decoded_;
      fill(impl, ahead.surface, ahead.decode->opaque ? 1 : 0);
      return true;
    }
  }
  // Bands of a few hundred kilobytes: a wide background takes a few frames.
  constexpr int kBandBytes = 256 * 1024;
  SDL_Surface* s = ahead.surface;
  const int band = std::max(1, kBandBytes / std::max(1, s->pitch));
  // One band at least a call, however little time is left.
  while (ahead.rows < s->h) {
    const SDL_Rect rows{0, ahead.rows, s->w, std::min(band, s->h - ahead.rows)};
    SDL_UpdateTexture(
        ahead.texture, &rows,
        static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(ahead.rows) * s->pitch,
        s->pitch);
    ahead.rows += rows.h;
    if (ahead.rows < s->h && deadline && SDL_GetPerformanceCounter() >= deadline) return false;
  }
  SDL_SetTextureBlendMode(ahead.texture, SDL_BLENDMODE_BLEND);
  if (software_) {
    // The copy scaled pictures are made from, as fill() keeps it: the
    // worker decoded it in the texture's format.
    impl.pixels = std::exchange(ahead.surface, nullptr);
    if (impl.pixels) SDL_SetSurfaceBlendMode(impl.pixels, SDL_BLENDMODE_NONE);
  }
  impl.texture = std::exchange(ahead.texture, nullptr);
  impl.opaque = ahead.decode->opaque;
  ++decoded_;
  return true;
}

void Renderer::uploadAhead(double seconds) {
  if (ahead_.empty()) return;
  const std::uint64_t start = SDL_GetPerformanceCounter();
  const auto budget =
      static_cast<std::uint64_t>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
  const std::uint64_t deadline = start + std::max<std::uint64_t>(budget, 1);
  while (!ahead_.empty()) {
    Ahead& first = ahead_.front();
    if (!uploadBands(first, deadline)) {
      if (first.surface) return;  // out of time
      // Still decoding: the next one may be ready.
      auto ready = std::find_if(ahead_.begin(), ahead_.end(),
                                [](Ahead& a) { return a.surface || a.decode->isFinished(); });
      if (ready == ahead_.end()) return;
      std::rotate(ahead_.begin(), ready, ready + 1);
      continue;
    }
    dropAhead(first.impl);
    if (SDL_GetPerformanceCounter() >= deadline) return;
  }
}

void Renderer::dropAhead(const Texture::Impl* impl) {
  std::erase_if(ahead_, [impl](Ahead& a) {
    if (impl && a.impl != impl) return false;
    if (a.surface) SDL_FreeSurface(a.surface);
    if (a.texture) SDL_DestroyTexture(a.texture);
    return true;
  });
}

void Renderer::queueQuad(Texture::Impl& texture, bool blend, const SDL_Vertex (&corners)[4]) {
  if (clearPending_) {
    clearPending_ = false;
    if (blend || !coversOutput(corners)) clearOutput();
  }
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (software_) {
    queueSoftwareQuad(texture, mode, corners);
  } else {
    appendQuad(texture.texture, mode, corners);
  }
}

// `unusedSince` ~0 drops every copy of `texture` (all copies when null).
void Renderer::dropScaled(const Texture::Impl* texture, std::uint64_t unusedSince) {
  const bool all = unusedSince == ~std::uint64_t{0};
  std::erase_if(scaled_, [&](const Scaled& s) {
    if ((texture && s.source != texture) || (!all && s.used >= unusedSince)) return false;
    if (s.copy) {
      if (s.copy == batchTexture_) {
        flush();
        batchTexture_ = nullptr;
      }
      SDL_DestroyTexture(s.copy);
    }
    return true;
  });
}

std::size_t Renderer::scaledCopies() const {
  return static_cast<std::size_t>(
      std::count_if(scaled_.begin(), scaled_.end(), [](const Scaled& s) { return s.copy; }));
}

// A size asked for once (a zoom in motion asks for a new one every frame)
// is only noted; the copy is made when the size is asked for again.
SDL_Texture* Renderer::scaledCopy(Texture::Impl& texture, const SDL_Rect& from, int w, int h) {
  Scaled* seen = nullptr;
  for (Scaled& s : scaled_) {
    if (s.source == &texture && s.w == w && s.h == h && s.from.x == from.x && s.from.y == from.y &&
        s.from.w == from.w && s.from.h == from.h) {
      s.used = draws_;
      if (s.copy) return s.copy;
      seen = &s;
      break;
    }
  }
  if (!seen) {
    scaled_.push_back({&texture, from, w, h, nullptr, draws_});
    return nullptr;
  }
  SDL_Surface* src = texture.pixels;
  if (!src || from.x < 0 || from.y < 0 || from.x + from.w > src->w || from.y + from.h > src->h)
    return nullptr;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> out(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format), &SDL_FreeSurface);
  if (!out || SDL_SoftStretchLinear(src, &from, out.get(), nullptr) != 0) return nullptr;
  seen->copy = SDL_CreateTextureFromSurface(sdl_, out.get());
  return seen->copy;
}

void Renderer::appendQuad(SDL_Texture* texture, SDL_BlendMode mode,
                          const SDL_Vertex (&corners)[4]) {
  if (texture != batchTexture_ || mode != batchMode_ || vertices_.size() + 4 > kBatchQuads * 4) {
    flush();
    batchTexture_ = texture;
    batchMode_ = mode;
    // SDL takes the texture's mode when the geometry is queued.
    SDL_SetTextureBlendMode(texture, mode);
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  const int quadIndices[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), quadIndices, quadIndices + 6);
}

namespace {

bool vertical(SDL_FPoint a, SDL_FPoint b) {
  return SDL_fabsf(b.x - a.x) < SDL_fabsf(b.y - a.y);
}

bool axisAligned(const SDL_FPoint& p0, const SDL_FPoint& p1, const SDL_FPoint& p2,
                 const SDL_FPoint& p3) {
  return (p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x) ||
         (p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y);
}

SDL_FPoint lerp2(SDL_FPoint o, SDL_FPoint u, SDL_FPoint v, float s, float t) {
  return {o.x + (u.x - o.x) * s + (v.x - o.x) * t, o.y + (u.y - o.y) * s + (v.y - o.y) * t};
}

// Pieces of a subdivided quad stay below this many pixels (and texels) a side.
constexpr float kSoftwarePiece = 256;
// Scaled copies are made up to the size of a large screen.
constexpr int kMaxScaledSide = 4096;

// One axis of a picture cut to the output: pieces of whole texels, each
// put on whole pixels.
struct Span {
  int src, srcLen;
  float dst, dstLen;
};

// SDL's software renderer scales a picture that reaches past the output's
// edge whole into a scratch surface before clipping it: a wide background
// seen in part cost a full-size scale, clear and copy on every frame. The
// part on the output is cut out here instead. SDL places pictures on whole
// pixels and texels only, so the cut runs along whole texels, each put to
// the nearest pixel of where it belongs (never a whole texel off, which a
// magnified picture would show), and the sliver between the edge and the
// first whole texel is filled from that texel's neighbour. The picture
// runs from `d` for `len` pixels over texels `s` to `s + n` (backwards when
// `flip`), the output from 0 to `extent`. Returns the number of spans (0
// when nothing shows).
int cutAxis(float d, float len, int s, int n, bool flip, float extent, Span (&out)[3]) {
  const float v0 = SDL_max(d, 0.0f), v1 = SDL_min(d + len, extent);
  if (v1 <= v0 || n <= 0 || len <= 0) return 0;
  if (v0 == d && v1 == d + len) {
    out[0] = {s, n, d, len};
    return 1;
  }
  const float perTexel = len / static_cast<float>(n);
  // Texels along the drawing direction: t in [0, n] at pixel d + t * perTexel.
  auto texels = [&](int t0, int t1) {
    return flip ? std::pair{s + n - t1, t1 - t0} : std::pair{s + t0, t1 - t0};
  };
  auto at = [&](int t) { return SDL_roundf(d + static_cast<float>(t) * perTexel); };
  const float e0 = SDL_floorf(v0), e1 = SDL_ceilf(v1);
  int t0 = static_cast<int>(SDL_ceilf((v0 - d) / perTexel));
  int t1 = static_cast<int>(SDL_floorf((v1 - d) / perTexel));
  t0 = SDL_clamp(t0, 0, n);
  t1 = SDL_clamp(t1, 0, n);
  int count = 0;
  if (t1 <= t0 || at(t1) <= at(t0)) {
    // Magnified past the view: what shows lies within a texel or two.
    const int a = SDL_clamp(static_cast<int>(SDL_floorf((v0 - d) / perTexel)), 0, n - 1);
    const int b = SDL_clamp(static_cast<int>(SDL_ceilf((v1 - d) / perTexel)), a + 1, n);
    auto [src, srcLen] = texels(a, b);
    out[count++] = {src, srcLen, e0, e1 - e0};
    return count;
  }
  const float m0 = SDL_max(at(t0), e0), m1 = SDL_min(at(t1), e1);
  if (m0 > e0 && t0 > 0) {
    auto [src, srcLen] = texels(t0 - 1, t0);
    out[count++] = {src, srcLen, e0, m0 - e0};
  }
  auto [src, srcLen] = texels(t0, t1);
  out[count++] = {src, srcLen, m0, m1 - m0};
  if (e1 > m1 && t1 < n) {
    auto [src2, srcLen2] = texels(t1, t1 + 1);
    out[count++] = {src2, srcLen2, m1, e1 - m1};
  }
  return count;
}

}  // namespace

// SDL's software rasteriser has two faults this works around: it crashes on
// some large textured triangles, and it draws a triangle pair that forms an
// axis-aligned rectangle as a plain copy that comes out mirrored when the
// texture is a quarter turn off the screen. Upright (or mirrored) rectangles
// therefore go through SDL_RenderCopyEx, which is also faster, and everything
// else is cut into small pieces; a quarter-turned rectangle is moved off the
// axis by an invisible amount so it stays on the triangle path. The quad is a
// parallelogram (an affine image of a box), so the pieces are exact.
void Renderer::queueSoftwareQuad(Texture::Impl& picture, SDL_BlendMode mode,
                                 const SDL_Vertex (&c)[4]) {
  SDL_Texture* texture = picture.texture;
  const SDL_FPoint p[4] = {c[0].position, c[1].position, c[2].position, c[3].position};
  const SDL_FPoint uv[4] = {c[0].tex_coord, c[1].tex_coord, c[2].tex_coord, c[3].tex_coord};
  const bool straight = axisAligned(p[0], p[1], p[2], p[3]);
  const bool turned = vertical(p[0], p[1]) != vertical(uv[0], uv[1]);
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);

  if (straight && !turned && axisAligned(uv[0], uv[1], uv[2], uv[3])) {
    flush();
    auto lo = [](float a, float b) { return a < b ? a : b; };
    float u0 = lo(uv[0].x, uv[2].x), v0 = lo(uv[0].y, uv[2].y);
    SDL_Rect src{static_cast<int>(SDL_roundf(u0 * tw)), static_cast<int>(SDL_roundf(v0 * th)),
                 static_cast<int>(SDL_roundf(SDL_fabsf(uv[2].x - uv[0].x) * tw)),
                 static_cast<int>(SDL_roundf(SDL_fabsf(uv[2].y - uv[0].y) * th))};
    SDL_FRect dst{lo(p[0].x, p[2].x), lo(p[0].y, p[2].y), SDL_fabsf(p[2].x - p[0].x),
                  SDL_fabsf(p[2].y - p[0].y)};
    int flip = SDL_FLIP_NONE;
    if ((p[2].x - p[0].x) * (uv[2].x - uv[0].x) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((p[2].y - p[0].y) * (uv[2].y - uv[0].y) < 0) flip |= SDL_FLIP_VERTICAL;
    batchTexture_ = nullptr;
    // Drawn at another size: a copy scaled once, put down pixel for pixel.
    // The size is rounded by itself, not from the rounded edges, so a
    // picture moving by fractions of a pixel keeps its copy.
    const SDL_Rect whole{static_cast<int>(SDL_roundf(dst.x)), static_cast<int>(SDL_roundf(dst.y)),
                         static_cast<int>(SDL_roundf(dst.w)), static_cast<int>(SDL_roundf(dst.h))};
    bool from = true;
    const SDL_FRect at{static_cast<float>(whole.x), static_cast<float>(whole.y),
                       static_cast<float>(whole.w), static_cast<float>(whole.h)};
    const SDL_FRect* to = &dst;
    if ((whole.w != src.w || whole.h != src.h) && whole.w > 0 && whole.h > 0 &&
        whole.w <= kMaxScaledSide && whole.h <= kMaxScaledSide) {
      if (SDL_Texture* copy = scaledCopy(picture, src, whole.w, whole.h)) {
        texture = copy;
        from = false;
        to = &at;
      }
    }
    Span xs[3], ys[3];
    int nx = 1, ny = 1;
    if (from) {
      nx = cutAxis(dst.x, dst.w, src.x, src.w, flip & SDL_FLIP_HORIZONTAL, size_.width, xs);
      ny = cutAxis(dst.y, dst.h, src.y, src.h, flip & SDL_FLIP_VERTICAL, size_.height, ys);
      if (nx == 0 || ny == 0) return;
    }
    // Most pictures are neither tinted nor faded: no modulation to set and
    // put back.
    const SDL_Color k = c[0].color;
    const bool tinted = k.r != 255 || k.g != 255 || k.b != 255;
    SDL_SetTextureBlendMode(texture, mode);
    if (tinted) SDL_SetTextureColorMod(texture, k.r, k.g, k.b);
    if (k.a != 255) SDL_SetTextureAlphaMod(texture, k.a);
    // SDL's software copy with a flip goes through two scratch surfaces
    // made for the call (a scaled one and a turned one); without, it blits
    // straight onto the output.
    auto copy = [&](const SDL_Rect* part, const SDL_FRect* onto) {
      if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(sdl_, texture, part, onto);
      } else {
        SDL_RenderCopyExF(sdl_, texture, part, onto, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
      }
    };
    if (!from) copy(nullptr, to);
    for (int j = 0; from && j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const SDL_Rect part{xs[i].src, ys[j].src, xs[i].srcLen, ys[j].srcLen};
        const SDL_FRect onto{xs[i].dst, ys[j].dst, xs[i].dstLen, ys[j].dstLen};
        copy(&part, &onto);
      }
    }
    if (tinted) SDL_SetTextureColorMod(texture, 255, 255, 255);
    if (k.a != 255) SDL_SetTextureAlphaMod(texture, 255);
    return;
  }

  if (drawTurned(picture, mode, c)) return;

  auto length = [](SDL_FPoint a, SDL_FPoint b, float sx, float sy) {
    float dx = (b.x - a.x) * sx, dy = (b.y - a.y) * sy;
    return SDL_sqrtf(dx * dx + dy * dy);
  };
  auto pieces = [](float len) {
    int n = static_cast<int>(SDL_ceilf(len / kSoftwarePiece));
    return n < 1 ? 1 : (n > 64 ? 64 : n);
  };
  const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
  const int nx = pieces(SDL_max(length(p[0], p[1], 1, 1), length(uv[0], uv[1], fw, fh)));
  const int ny = pieces(SDL_max(length(p[0], p[3], 1, 1), length(uv[0], uv[3], fw, fh)));
  SDL_Vertex piece[4];
  for (int k = 0; k < 4; ++k) piece[k].color = c[0].color;
  for (int j = 0; j < ny; ++j) {
    const float t0 = static_cast<float>(j) / ny, t1 = static_cast<float>(j + 1) / ny;
    for (int i = 0; i < nx; ++i) {
      const float s0 = static_cast<float>(i) / nx, s1 = static_cast<float>(i + 1) / nx;
      const float st[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
      for (int k = 0; k < 4; ++k) {
        piece[k].position = lerp2(p[0], p[1], p[3], st[k][0], st[k][1]);
        piece[k].tex_coord = lerp2(uv[0], uv[1], uv[3], st[k][0], st[k][1]);
      }
      if (straight && turned) piece[3].position.x += 1.0f / 256;
      appendQuad(texture, mode, piece);
    }
  }
}

namespace {

bool isArgbLayout(Uint32 format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// (s, t) in [0, 1) along a row of pixel centres: the pixels from `from` up
// to `to` (not included) whose s = s0 + ds * (x - x0) lies in it.
void narrow(float s0, float ds, int x0, int& from, int& to) {
  if (ds == 0) {
    if (s0 < 0 || s0 >= 1) to = from;
    return;
  }
  float a = (0 - s0) / ds, b = (1 - s0) / ds;
  if (ds < 0) std::swap(a, b);
  // s reaches 0 at a and 1 at b (when growing); the pixel at b is out.
  const int lo = x0 + static_cast<int>(SDL_ceilf(a - 1e-4f));
  const int hi = x0 + static_cast<int>(SDL_ceilf(b - 1e-4f));
  from = SDL_max(from, lo);
  to = SDL_min(to, hi);
}

}  // namespace

// SDL's software rasteriser blends a textured triangle pixel by pixel
// through its general converter: turned pieces of wood cost most of a
// frame at 1600 x 960. A turned picture is a parallelogram, so each row of
// the output crosses it in one span, walked here with the texel position
// stepped along it (nearest texel, as SDL's triangles sample).
bool Renderer::drawTurned(Texture::Impl& picture, SDL_BlendMode mode, const SDL_Vertex (&c)[4]) {
  SDL_Surface* src = picture.pixels;
  SDL_Surface* out = softwareTarget();
  if (!src || !out || !isArgbLayout(src->format->format) || !isArgbLayout(out->format->format) ||
      SDL_MUSTLOCK(src) || SDL_MUSTLOCK(out))
    return false;
  const SDL_FPoint p0 = c[0].position, p1 = c[1].position, p3 = c[3].position;
  const SDL_FPoint e1{p1.x - p0.x, p1.y - p0.y}, e2{p3.x - p0.x, p3.y - p0.y};
  const float det = e1.x * e2.y - e1.y * e2.x;
  if (SDL_fabsf(det) < 1e-6f) return true;  // edge-on: nothing shows
  // Everything SDL still holds goes first, so the order of drawing stays.
  flush();
  batchTexture_ = nullptr;
  SDL_RenderFlush(sdl_);

  SDL_Rect area{0, 0, out->w, out->h};
  if (SDL_RenderIsClipEnabled(sdl_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl_, &clip);
    if (!SDL_IntersectRect(&area, &clip, &area)) return true;
  }
  float minX = p0.x, maxX = p0.x, minY = p0.y, maxY = p0.y;
  for (const SDL_Vertex& v : c) {
    minX = SDL_min(minX, v.position.x), maxX = SDL_max(maxX, v.position.x);
    minY = SDL_min(minY, v.position.y), maxY = SDL_max(maxY, v.position.y);
  }
  const int x0 = SDL_max(area.x, static_cast<int>(SDL_floorf(minX)));
  const int x1 = SDL_min(area.x + area.w, static_cast<int>(SDL_ceilf(maxX)));
  const int y0 = SDL_max(area.y, static_cast<int>(SDL_floorf(minY)));
  const int y1 = SDL_min(area.y + area.h, static_cast<int>(SDL_ceilf(maxY)));
  if (x0 >= x1 || y0 >= y1) return true;

  // s along p0 -> p1, t along p0 -> p3, and their steps per pixel.
  const float dsdx = e2.y / det, dtdx = -e1.y / det;
  const SDL_FPoint uv0 = c[0].tex_coord;
  const SDL_FPoint du{c[1].tex_coord.x - uv0.x, c[1].tex_coord.y - uv0.y};
  const SDL_FPoint dv{c[3].tex_coord.x - uv0.x, c[3].tex_coord.y - uv0.y};
  const float tw = static_cast<float>(src->w), th = static_cast<float>(src->h);
  // Texels per pixel along a row, in 16.16.
  const auto fixed = [](float v) { return static_cast<std::int64_t>(SDL_floorf(v * 65536.0f)); };
  const std::int64_t stepX = fixed((dsdx * du.x + dtdx * dv.x) * tw);
  const std::int64_t stepY = fixed((dsdx * du.y + dtdx * dv.y) * th);
  const std::int64_t maxTx = (static_cast<std::int64_t>(src->w) << 16) - 1;
  const std::int64_t maxTy = (static_cast<std::int64_t>(src->h) << 16) - 1;

  const SDL_Color k = c[0].color;
  const bool srcAlpha = src->format->format == SDL_PIXELFORMAT_ARGB8888;
  const bool tinted = k.r != 255 || k.g != 255 || k.b != 255;
  const bool copy = mode == SDL_BLENDMODE_NONE && !tinted;
  const auto* texels = static_cast<const Uint8*>(src->pixels);
  auto* pixels = static_cast<Uint8*>(out->pixels);

  for (int y = y0; y < y1; ++y) {
    const float dx = static_cast<float>(x0) + 0.5f - p0.x;
    const float dy = static_cast<float>(y) + 0.5f - p0.y;
    const float s = (dx * e2.y - dy * e2.x) / det;
    const float t = (e1.x * dy - e1.y * dx) / det;
    int from = x0, to = x1;
    narrow(s, dsdx, x0, from, to);
    narrow(t, dtdx, x0, from, to);
    if (from >= to) continue;
    const float n = static_cast<float>(from - x0);
    const float ss = s + dsdx * n, tt = t + dtdx * n;
    std::int64_t u = fixed((uv0.x + ss * du.x + tt * dv.x) * tw);
    std::int64_t v = fixed((uv0.y + ss * du.y + tt * dv.y) * th);
    auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = from; x < to; ++x, u += stepX, v += stepY) {
      const auto tx = static_cast<int>(std::clamp<std::int64_t>(u, 0, maxTx) >> 16);
      const auto ty = static_cast<int>(std::clamp<std::int64_t>(v, 0, maxTy) >> 16);
      const Uint32 texel = reinterpret_cast<const Uint32*>(
          texels + static_cast<std::ptrdiff_t>(ty) * src->pitch)[tx];
      if (copy) {
        row[x] = texel | 0xFF000000u;
        continue;
      }
      Uint32 a = srcAlpha ? texel >> 24 : 255;
      if (k.a != 255) a = (a * k.a + 127) / 255;
      if (mode == SDL_BLENDMODE_NONE) a = 255;
      if (a == 0) continue;
      Uint32 r = (texel >> 16) & 0xFF, g = (texel >> 8) & 0xFF, b = texel & 0xFF;
      if (tinted) {
        r = (r * k.r + 127) / 255, g = (g * k.g + 127) / 255, b = (b * k.b + 127) / 255;
      }
      if (a == 255) {
        row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        continue;
      }
      const Uint32 d = row[x], keep = 255 - a;
      const Uint32 dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
      r = (r * a + dr * keep + 127) / 255;
      g = (g * a + dg * keep + 127) / 255;
      b = (b * a + db * keep + 127) / 255;
      const Uint32 outA = a + (da * keep + 127) / 255;
      row[x] = (outA << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

SDL_Surface* Renderer::softwareTarget() const {
  if (!software_) return nullptr;
  if (target_) return target_;
  SDL_Window* window = SDL_RenderGetWindow(sdl_);
  return window ? SDL_GetWindowSurface(window) : nullptr;
}

void Renderer::flush() {
  if (vertices_.empty()) return;
  if (SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size())) != 0) {
    logf("draw failed: %s", SDL_GetError());
  }
  vertices_.clear();
  indices_.clear();
}

void Renderer::renderFrame(Node& root) {
  drawTree(root);
  const Uint64 before = SDL_GetPerformanceCounter();
  SDL_RenderPresent(sdl_);
  presentSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - before) /
                    static_cast<double>(SDL_GetPerformanceFrequency());
  ++frames_;
}

bool Renderer::coversOutput(const SDL_Vertex (&c)[4]) const {
  // The bars are painted apart.
  if (visible_.size.width < size_.width || visible_.size.height < size_.height) return false;
  if (!axisAligned(c[0].position, c[1].position, c[2].position, c[3].position)) return false;
  const float x0 = SDL_min(c[0].position.x, c[2].position.x);
  const float x1 = SDL_max(c[0].position.x, c[2].position.x);
  const float y0 = SDL_min(c[0].position.y, c[2].position.y);
  const float y1 = SDL_max(c[0].position.y, c[2].position.y);
  return x0 <= 0 && y0 <= 0 && x1 >= size_.width && y1 >= size_.height;
}

void Renderer::clearOutput() {
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(sdl_);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 24, 24, 28, 255);
  SDL_RenderClear(sdl_);
  if (clipped) SDL_RenderSetClipRect(sdl_, &clip);
}

void Renderer::paintBars() {
  clearPending_ = false;
  clearOutput();
  Texture::Impl* picture = bars_ ? bars_->impl() : nullptr;
  if (!picture || (!picture->texture && !realise(*picture))) return;
  // Stretched over the whole output: the scene covers the middle of it.
  const float w = size_.width, h = size_.height;
  SDL_Vertex v[4];
  const SDL_FPoint at[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{at[i], SDL_Color{255, 255, 255, 255}, uv[i]};
  queueQuad(*picture, false, v);
  flush();
}

void Renderer::drawTree(Node& root) {
  ++draws_;
  SDL_RenderSetClipRect(sdl_, nullptr);
  // A first picture that is opaque and covers the whole output (a level's
  // backdrop) makes the clear a wasted pass over every pixel: the clear
  // waits for the first quad to see.
  clearPending_ = true;
  batchTexture_ = nullptr;
  // What the scene draws beyond its view (a level wider than the screen)
  // stays out of the bars.
  const bool letterboxed = visible_.size.width < size_.width || visible_.size.height < size_.height;
  if (letterboxed) {
    paintBars();
    const SDL_Rect clip{
        static_cast<int>(visible_.origin.x), static_cast<int>(size_.height - visible_.getMaxY()),
        static_cast<int>(visible_.size.width), static_cast<int>(visible_.size.height)};
    SDL_RenderSetClipRect(sdl_, &clip);
  }
  RenderContext ctx(*this);
  const Affine view{scale_, 0, 0, scale_, viewport_.origin.x, viewport_.origin.y};
  drawNode(root, view, ctx);
  if (clearPending_) {
    clearPending_ = false;
    clearOutput();
  }
  flush();
  // Copies this draw did not use belong to a zoom that has moved on.
  if (!scaled_.empty()) dropScaled(nullptr, draws_);
  if (letterboxed) SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::drawNode(Node& node, const Affine& parentToWorld, RenderContext& ctx) {
  if (!node.isVisible()) return;
  const Affine toWorld = parentToWorld * node.nodeToParentTransform();
  const auto& children = node.getChildren();
  if (children.empty()) {
    node.draw(ctx, toWorld);
    return;
  }
  // Children are kept in drawing order (z, then insertion) as they are
  // added, and a z never changes afterwards: nothing to sort here. Those
  // with a negative z sit behind their parent's own picture.
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    drawNode(*children[i], toWorld, ctx);
  }
  node.draw(ctx, toWorld);
  for (; i < children.size(); ++i) drawNode(*children[i], toWorld, ctx);
}

bool Renderer::savePNG(const std::string& path) {
  flush();
  if (!persistent_ || frames_ == 0) {
    // The presented picture is gone (or was never drawn): draw the running
    // scene again without presenting, and read that.
    if (Scene* scene = Director::getInstance().getRunningScene()) {
      drawTree(*scene);
    } else {
      SDL_SetRenderDrawColor(sdl_, 24, 24, 28, 255);
      SDL_RenderClear(sdl_);
    }
  }
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) {
    logf("screenshot %s: no output (%s)", path.c_str(), SDL_GetError());
    return false;
  }
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
  if (!shot ||
      SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
    logf("screenshot %s: cannot read the frame (%s)", path.c_str(), SDL_GetError());
    return false;
  }
  // Window back buffers may carry no meaningful alpha; the picture is opaque.
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<Uint8*>(shot->pixels) + static_cast<std::ptrdiff_t>(y) * shot->pitch;
    for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
  }
  if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
    logf("screenshot %s: %s", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
