#include "Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <utility>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ScreenFit.h"

namespace engine {

Renderer::Renderer(SDL_Renderer* sdl, int widthPixels, int heightPixels)
    : sdl_(sdl),
      size_{static_cast<float>(widthPixels), static_cast<float>(heightPixels)},
      batch_(sdl),
      ahead_(*this) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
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

Renderer::~Renderer() {
  workers_.stop();
  ahead_.drop(nullptr);
  // Textures still held by nodes or labels outlive this renderer: free their
  // pixels now, while SDL still knows them, and leave the Impl empty.
  while (live_) {
    Texture::Impl* impl = live_;
    unlink(impl);
    impl->texture.reset();
  }
  scaled_.drop(nullptr, ScaledCopies::kAll, batch_);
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
  batch_.release(impl->texture.get());
  scaled_.drop(impl, ScaledCopies::kAll, batch_);
  ahead_.drop(impl);
  if (impl->prev) {
    impl->prev->next = impl->next;
  } else {
    live_ = impl->next;
  }
  if (impl->next) impl->next->prev = impl->prev;
  impl->prev = impl->next = nullptr;
  impl->owner = nullptr;
}

bool Renderer::fill(Texture::Impl& impl, SDL_Surface* surface, int opaque) {
  impl.opaque = opaque < 0 ? isOpaque(surface) : opaque == 1;
  // The software renderer keeps a picture in the format it is given.
  SdlSurface converted;
  if (software_) {
    const Uint32 format = impl.opaque ? solidFormat_ : alphaFormat_;
    if (surface->format->format != format) {
      converted = convertTo(surface, format);
      if (converted) surface = converted.get();
    }
  }
  SdlTexture sdlTexture(SDL_CreateTextureFromSurface(sdl_, surface));
  if (!sdlTexture) {
    logf("cannot upload texture: %s", SDL_GetError());
    return false;
  }
  // Opacity is vertex alpha, which only blending honours (JPEGs too); the
  // mode is chosen again for each batch.
  SDL_SetTextureBlendMode(sdlTexture.get(), SDL_BLENDMODE_BLEND);
  impl.texture = std::move(sdlTexture);
  if (software_) {
    // Kept to make scaled copies from, in the texture's format so that a
    // copy is drawn without a conversion too.
    impl.pixels = converted ? std::move(converted) : SdlSurface(SDL_DuplicateSurface(surface));
    if (impl.pixels) SDL_SetSurfaceBlendMode(impl.pixels.get(), SDL_BLENDMODE_NONE);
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

bool Renderer::realise(Texture::Impl& impl) {
  if (impl.texture) return true;
  if (impl.owner != this) return false;
  // Drawn before its upload ahead ended: the rest goes now.
  if (ahead_.finish(impl)) return impl.texture != nullptr;
  if (!impl.decode) return false;
  std::shared_ptr<Decode> decode = std::move(impl.decode);
  SdlSurface surface = decode->take();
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
      workers_.push(impl->decode);
    }
    link(impl.get());
    return make<Texture>(fileName, Size{static_cast<float>(w), static_cast<float>(h)},
                         std::move(impl));
  }
  SdlSurface surface(IMG_Load(path.c_str()));
  if (!surface) {
    logf("cannot load picture %s: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  ++decoded_;
  return createTexture(fileName, surface.get());
}

void Renderer::prepareAhead(Texture::Impl& impl) {
  if (decoding_ != Decoding::InBackground || impl.owner != this || impl.texture || !impl.decode)
    return;
  ahead_.add(impl);
}

}  // namespace engine
