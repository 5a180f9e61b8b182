#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "Renderer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderContext.h"
#include "engine/Scene.h"

// The frame: the clear, the bars, the walk of the tree, the present and the
// read-back of a screenshot.

namespace engine {

void Renderer::queueQuad(Texture::Impl& texture, bool blend, const SDL_Vertex (&corners)[4]) {
  if (clearPending_) {
    clearPending_ = false;
    if (blend || !coversOutput(corners)) clearOutput();
  }
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (software_) {
    queueSoftwareQuad(texture, mode, corners);
  } else {
    batch_.append(texture.texture.get(), mode, corners);
  }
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
  batch_.restart();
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
  if (!scaled_.empty()) scaled_.drop(nullptr, draws_, batch_);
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
  SdlSurface shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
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
