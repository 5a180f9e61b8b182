#include "Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderContext.h"
#include "engine/Scene.h"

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
  layOut();
}

void Renderer::setOutputSize(Size s) {
  size_ = s;
  layOut();
}

void Renderer::setDesignSize(Size design) {
  design_ = design;
  layOut();
}

void Renderer::layOut() {
  if (design_.width <= 0 || design_.height <= 0) {
    scale_ = 1;
    viewport_ = Rect(0, 0, size_.width, size_.height);
    return;
  }
  scale_ = std::min(size_.width / design_.width, size_.height / design_.height);
  // Whole pixels: the edges of the picture stay sharp and the bars even.
  const float w = std::round(design_.width * scale_), h = std::round(design_.height * scale_);
  viewport_ = Rect(std::floor((size_.width - w) / 2), std::floor((size_.height - h) / 2), w, h);
}

Renderer::~Renderer() {
  // Textures still held by nodes or labels outlive this renderer: free their
  // pixels now, while SDL still knows them, and leave the Impl empty.
  while (live_) {
    Texture::Impl* impl = live_;
    unlink(impl);
    if (impl->texture) SDL_DestroyTexture(impl->texture);
    impl->texture = nullptr;
  }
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
  if (impl->prev) {
    impl->prev->next = impl->next;
  } else {
    live_ = impl->next;
  }
  if (impl->next) impl->next->prev = impl->prev;
  impl->prev = impl->next = nullptr;
  impl->owner = nullptr;
}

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

}  // namespace

Ref<Texture> Renderer::createTexture(std::string name, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(sdl_, surface);
  if (!sdlTexture) {
    logf("cannot upload texture %s: %s", name.c_str(), SDL_GetError());
    return nullptr;
  }
  // Opacity is vertex alpha, which only blending honours (JPEGs too); the
  // mode is chosen again for each batch.
  SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
  auto impl = std::make_unique<Texture::Impl>();
  impl->texture = sdlTexture;
  impl->opaque = isOpaque(surface);
  link(impl.get());
  Size size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
  return make<Texture>(std::move(name), size, std::move(impl));
}

Ref<Texture> Renderer::loadTexture(const std::string& fileName) {
  std::string path = Assets::getInstance().path(fileName);
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) {
    logf("cannot load picture %s: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  Ref<Texture> texture = createTexture(fileName, surface);
  SDL_FreeSurface(surface);
  return texture;
}

void Renderer::queueQuad(SDL_Texture* texture, bool blend, const SDL_Vertex (&corners)[4]) {
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (software_) {
    queueSoftwareQuad(texture, mode, corners);
  } else {
    appendQuad(texture, mode, corners);
  }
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

}  // namespace

// SDL's software rasteriser has two faults this works around: it crashes on
// some large textured triangles, and it draws a triangle pair that forms an
// axis-aligned rectangle as a plain copy that comes out mirrored when the
// texture is a quarter turn off the screen. Upright (or mirrored) rectangles
// therefore go through SDL_RenderCopyEx, which is also faster, and everything
// else is cut into small pieces; a quarter-turned rectangle is moved off the
// axis by an invisible amount so it stays on the triangle path. The quad is a
// parallelogram (an affine image of a box), so the pieces are exact.
void Renderer::queueSoftwareQuad(SDL_Texture* texture, SDL_BlendMode mode,
                                 const SDL_Vertex (&c)[4]) {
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
    // Most pictures are neither tinted nor faded: no modulation to set and
    // put back.
    const SDL_Color k = c[0].color;
    const bool tinted = k.r != 255 || k.g != 255 || k.b != 255;
    SDL_SetTextureBlendMode(texture, mode);
    if (tinted) SDL_SetTextureColorMod(texture, k.r, k.g, k.b);
    if (k.a != 255) SDL_SetTextureAlphaMod(texture, k.a);
    SDL_RenderCopyExF(sdl_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (tinted) SDL_SetTextureColorMod(texture, 255, 255, 255);
    if (k.a != 255) SDL_SetTextureAlphaMod(texture, 255);
    return;
  }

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
  SDL_RenderPresent(sdl_);
  ++frames_;
}

void Renderer::drawTree(Node& root) {
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 24, 24, 28, 255);
  SDL_RenderClear(sdl_);
  batchTexture_ = nullptr;
  // What the scene draws beyond its design area (a level wider than the
  // view) stays out of the bars.
  const bool letterboxed =
      viewport_.size.width < size_.width || viewport_.size.height < size_.height;
  if (letterboxed) {
    const SDL_Rect clip{
        static_cast<int>(viewport_.origin.x), static_cast<int>(size_.height - viewport_.getMaxY()),
        static_cast<int>(viewport_.size.width), static_cast<int>(viewport_.size.height)};
    SDL_RenderSetClipRect(sdl_, &clip);
  }
  RenderContext ctx(*this);
  const Affine view{scale_, 0, 0, scale_, viewport_.origin.x, viewport_.origin.y};
  drawNode(root, view, ctx);
  flush();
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
