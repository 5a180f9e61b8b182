/*
 * Reads picture sizes from file headers and decodes pictures on worker threads. A Decode is one
 * job that runs once, either on a worker or on the thread that calls take, whichever gets to it
 * first. The result is converted to one of two pixel formats, depending on whether any pixel may
 * be see-through. Each job guards its state with its own mutex, and the queue has another, so no
 * lock is held during decoding.
 */
#include "PictureDecode.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace engine {

namespace {

// JPEGs decode to three bytes a pixel; SDL's general converter takes
// longer over a wide background than decoding it did. `format` is ARGB8888
// or its opaque twin RGB888, which share the layout.
SdlSurface rgbToArgb(SDL_Surface* s, Uint32 format) {
  // Null means this shortcut does not apply, and convertTo falls back to SDL's converter.
  if (s->format->format != SDL_PIXELFORMAT_RGB24 || SDL_MUSTLOCK(s)) return nullptr;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return nullptr;
  SdlSurface out(SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, format));
  if (!out) return nullptr;
  for (int y = 0; y < s->h; ++y) {
    // Rows are found through pitch, as they may be padded beyond the width times the pixel size.
    const auto* in =
        static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < s->w; ++x, in += 3) {
      // The bytes 10 20 30 in hex become FF102030.
      row[x] = 0xFF000000u | (Uint32{in[0]} << 16) | (Uint32{in[1]} << 8) | in[2];
    }
  }
  return out;
}

// The bytes 01 2C give 300. More than four bytes would push the first ones out of the result.
std::uint32_t bigEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

// False means only that opacity was not established: palette pictures, alpha formats that are not
// four bytes a pixel and failed locks all count as see-through without a look at the pixels.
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

SdlSurface convertTo(SDL_Surface* s, Uint32 format) {
  SdlSurface out = rgbToArgb(s, format);
  return out ? std::move(out) : SdlSurface(SDL_ConvertSurfaceFormat(s, format, 0));
}

// Use w and h only after a true return; they may have been written before a failure. No pixels are
// decoded.
bool pictureSize(const std::string& path, int& w, int& h) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> f(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!f) return false;
  unsigned char head[24];
  if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) return false;
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(head, kPng, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
    // A value with the top bit set turns negative in the cast and fails the check below.
    w = static_cast<int>(bigEndian(head + 16, 4));
    h = static_cast<int>(bigEndian(head + 20, 4));
    return w > 0 && h > 0 && w < (1 << 15) && h < (1 << 15);
  }
  if (head[0] != 0xFF || head[1] != 0xD8) return false;
  // JPEG: walk the segments to the frame header.
  long at = 2;
  // The limit ends the walk on a damaged file; fill bytes count towards it too.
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
    // The excluded codes lie in the same range but are not frame headers: C4 holds Huffman tables,
    // C8 is reserved and CC sets arithmetic coding.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (std::fread(m + 4, 1, 5, f.get()) != 5) return false;
      // Height comes before width, after one byte of sample precision.
      h = static_cast<int>(bigEndian(m + 5, 2));
      w = static_cast<int>(bigEndian(m + 7, 2));
      return w > 0 && h > 0;
    }
    // The image ended or its scan data began without a frame header, or the length is too small to
    // cover its own two bytes.
    if (marker == 0xD9 || marker == 0xDA || length < 2) return false;
    // The length leaves out the two marker bytes: from offset 2, a length of 16 leads to 20.
    at += 2 + length;
  }
  return false;
}

bool Decode::isFinished() {
  std::lock_guard lock(mutex);
  return finished;
}

// Decodes here if no worker has begun, otherwise waits for the one that has. The surface is handed
// over, so a second call gets null, as does a failed load.
SdlSurface Decode::take() {
  run();
  std::unique_lock lock(mutex);
  done.wait(lock, [this] { return finished; });
  return std::move(surface);
}

void Decode::run() {
  std::unique_lock lock(mutex);
  // The first caller claims the job. Any other returns at once, perhaps before the result exists,
  // which is why take waits as well.
  if (started) return;
  started = true;
  lock.unlock();
  SdlSurface s(IMG_Load(path.c_str()));
  bool clear = false;
  if (s) {
    clear = !isOpaque(s.get());
    const Uint32 format = clear ? alphaFormat : solidFormat;
    // A format of 0 keeps whatever the loader produced, and so does a failed conversion.
    if (format && s->format->format != format) {
      if (SdlSurface converted = convertTo(s.get(), format)) s = std::move(converted);
    }
  }
  lock.lock();
  opaque = s && !clear;
  surface = std::move(s);
  finished = true;
  done.notify_all();
}

void DecodeWorkers::push(std::shared_ptr<Decode> job) {
  start();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void DecodeWorkers::start() {
  // threads_ is not covered by mutex_, so push and stop belong on one thread.
  if (!threads_.empty()) return;
  // Half the cores, from one to four: 6 give 3, 16 give 4, and an unknown count of 0 gives 1.
  const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  for (unsigned i = 0; i < n; ++i) {
    threads_.emplace_back([this] {
      for (;;) {
        std::shared_ptr<Decode> job;
        {
          std::unique_lock lock(mutex_);
          ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
          if (stopping_) return;
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
        job->run();
      }
    });
  }
}

void DecodeWorkers::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Dropped jobs can still be decoded by take. A worker in the middle of a job finishes it
    // before the join returns.
    jobs_.clear();
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

}  // namespace engine
