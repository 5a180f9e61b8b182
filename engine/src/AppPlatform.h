#pragma once
// Internal: what the window backend and the sound do differently on the
// desktop and in a page. native/AppPlatform.cpp and web/AppPlatform.cpp each define these; the
// build compiles one of them.

#include <SDL_render.h>

#include <functional>
#include <string>

#include "Renderer.h"

namespace engine {
struct AppConfig;
}

namespace engine::platform {

// Hints and environment that SDL reads when it starts its video.
void beforeVideo(const AppConfig& config);
// Hints that depend on the video driver SDL chose.
void afterVideo(const AppConfig& config);
// The window flags the platform takes, from those the backend asks for.
Uint32 windowFlags(Uint32 asked);
// Called once the window is made, before its renderer.
void afterWindow();
// When the accelerated renderer `sdl` is OpenGL drawn by Mesa on the
// processor, the GL renderer's name; empty otherwise, and when the user chose
// a renderer (SDL_RENDER_DRIVER).
std::string glOnTheProcessor(SDL_Renderer* sdl);
// When pictures are decoded.
Renderer::Decoding decoding(bool headless);
// Whether Esc with nowhere to go back to ends the application.
bool backEndsApplication();
// Whether a window in the background waits for its return inside a frame.
bool waitsInBackground();
// Whether the sound device waits for the player's first touch before it
// opens (a browser allows no sound before one).
bool soundWaitsForGesture();
// Runs `frame` until it returns false, pacing frames with `wait` where the
// platform leaves the pacing to the game. A page's loop never returns.
void runLoop(const std::function<bool()>& frame, const std::function<void()>& wait);

}  // namespace engine::platform
