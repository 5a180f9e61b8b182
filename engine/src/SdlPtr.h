#pragma once
// Internal: owning holders for the SDL, SDL_image, SDL_ttf and SDL_mixer
// objects the engine makes. Each frees its object with the library's own
// call when it goes; a raw pointer in the engine is always a borrowed one.

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace engine {

template <auto Free>
struct SdlFree {
  template <class T>
  void operator()(T* object) const {
    Free(object);
  }
};

template <class T, auto Free>
using SdlPtr = std::unique_ptr<T, SdlFree<Free>>;

using SdlWindow = SdlPtr<SDL_Window, SDL_DestroyWindow>;
using SdlRenderer = SdlPtr<SDL_Renderer, SDL_DestroyRenderer>;
using SdlTexture = SdlPtr<SDL_Texture, SDL_DestroyTexture>;
using SdlSurface = SdlPtr<SDL_Surface, SDL_FreeSurface>;
using TtfFont = SdlPtr<TTF_Font, TTF_CloseFont>;
using MixChunk = SdlPtr<Mix_Chunk, Mix_FreeChunk>;
using MixMusic = SdlPtr<Mix_Music, Mix_FreeMusic>;

}  // namespace engine
