#pragma once
// Internal: pictures from files to surfaces in the format the renderer
// uploads, by a worker thread or by the draw that first needs them.

#include <SDL_surface.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SdlPtr.h"

namespace engine {

// Formats without alpha (JPEGs) are opaque at once; others are opaque when
// every pixel's alpha is full.
bool isOpaque(SDL_Surface* surface);
// A new surface in `format`, by a quick path for JPEG's three bytes a pixel.
SdlSurface convertTo(SDL_Surface* s, Uint32 format);
// The pixel size written in a PNG's or a JPEG's header, without decoding;
// false for other files (and broken headers), which are decoded at once.
bool pictureSize(const std::string& path, int& w, int& h);

// One picture's decoding: by whoever gets to it first, a worker or the draw
// that needs it.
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
  SdlSurface surface;  // until taken

  bool isFinished();
  // Decodes unless a worker already does, then waits for the pixels.
  SdlSurface take();
  // The conversion to the upload format and the look for clear pixels are
  // done here too: on a worker, that is all off the frame.
  void run();
};

// Threads that decode pictures ahead of their first draw, started with the
// first job.
class DecodeWorkers {
 public:
  DecodeWorkers() = default;
  ~DecodeWorkers() { stop(); }
  DecodeWorkers(const DecodeWorkers&) = delete;
  DecodeWorkers& operator=(const DecodeWorkers&) = delete;

  void push(std::shared_ptr<Decode> job);
  // Joins the workers; jobs not started are left to the draws.
  void stop();

 private:
  void start();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<Decode>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace engine
