#include "Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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
  vertices_.reserve(kBatchQuads * 4);
  indices_.reserve(kBatchQuads * 6);
  order_.reserve(512);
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

Ref<Texture> Renderer::createTexture(std::string name, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(sdl_, surface);
  if (!sdlTexture) {
    logf("cannot upload texture %s: %s", name.c_str(), SDL_GetError());
    return nullptr;
  }
  // Opacity is vertex alpha, which only blending honours (JPEGs too).
  SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
  auto impl = std::make_unique<Texture::Impl>();
  impl->texture = sdlTexture;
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

void Renderer::queueQuad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]) {
  if (texture != batchTexture_ || vertices_.size() + 4 > kBatchQuads * 4) {
    flush();
    batchTexture_ = texture;
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  // SDL's software renderer draws two triangles that form an axis-aligned
  // rectangle as a plain copy, and for some quarter turns between screen and
  // texture that copy comes out mirrored. A quarter-turned quad is moved off
  // the axis by an invisible amount so it stays on the triangle path.
  auto vertical = [](SDL_FPoint a, SDL_FPoint b) {
    return SDL_fabsf(b.x - a.x) < SDL_fabsf(b.y - a.y);
  };
  if (vertical(corners[0].position, corners[1].position) !=
      vertical(corners[0].tex_coord, corners[1].tex_coord)) {
    vertices_.back().position.x += 1.0f / 256;
  }
  const int quadIndices[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), quadIndices, quadIndices + 6);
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
  SDL_SetRenderDrawColor(sdl_, 24, 24, 28, 255);
  SDL_RenderClear(sdl_);
  batchTexture_ = nullptr;
  order_.clear();
  RenderContext ctx(*this);
  drawNode(root, Affine{}, ctx);
  flush();
}

void Renderer::drawNode(Node& node, const Affine& parentToWorld, RenderContext& ctx) {
  if (!node.isVisible()) return;
  const Affine toWorld = parentToWorld * node.nodeToParentTransform();
  const auto& children = node.getChildren();
  if (children.empty()) {
    node.draw(ctx, toWorld);
    return;
  }
  // The children's draw order goes onto the shared stack; indices stay valid
  // while deeper levels push above them.
  const std::size_t begin = order_.size();
  for (std::size_t i = 0; i < children.size(); ++i) {
    order_.push_back(Entry{children[i]->getLocalZOrder(), i, children[i].get()});
  }
  const std::size_t end = order_.size();
  std::sort(order_.begin() + static_cast<std::ptrdiff_t>(begin),
            order_.begin() + static_cast<std::ptrdiff_t>(end), [](const Entry& a, const Entry& b) {
              return a.z != b.z ? a.z < b.z : a.index < b.index;
            });
  // Children with a negative z sit behind their parent's own picture.
  std::size_t i = begin;
  for (; i < end && order_[i].z < 0; ++i) drawNode(*order_[i].node, toWorld, ctx);
  node.draw(ctx, toWorld);
  for (; i < end; ++i) drawNode(*order_[i].node, toWorld, ctx);
  order_.resize(begin);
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
