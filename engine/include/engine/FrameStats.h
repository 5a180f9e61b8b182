#pragma once
// A developer's readout of frame cost: how long each frame's work took (the
// time spent in Application::frame(), waiting for the next frame excluded)
// and how much CPU the whole process used meanwhile, all threads counted.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  // Where the wall and CPU seconds come from. The process's own clocks by
  // default; a test gives clocks it moves itself, since a shared machine
  // lends a busy loop any share of a core.
  struct Clocks {
    std::function<double()> wall;
    std::function<double()> cpu;  // not a number where the platform has none
  };
  static Clocks processClocks();

  explicit FrameStats(Clocks clocks = processClocks());

  // One frame's work, in seconds; `drawn` when it drew and presented a
  // picture, `presenting` the part of it spent handing the picture to the
  // window system. Drawn frames are timed apart too: an idle screen's
  // frames, which draw nothing, would hide what drawing costs. The first
  // frame is kept apart from all the figures below but frames().
  void addFrame(double seconds, bool drawn = false, double presenting = 0);
  // The first frame's time in seconds (0 before it).
  double firstFrame() const { return first_; }
  // Frames that were actually drawn and presented (the rest were skipped as
  // unchanged).
  void setFramesDrawn(std::uint64_t drawn) { drawn_ = drawn; }

  // Frames so far, the first included.
  std::size_t frames() const;
  // The nearest-rank percentile (0-100) of the frame times after the first,
  // in seconds to the nearest 10 us (1 % above 100 ms); 0 without such
  // frames. `drawnOnly`: of the frames that drew.
  double percentile(double p, bool drawnOnly = false) const;
  double max(bool drawnOnly = false) const;
  // Process CPU seconds over wall seconds since construction, in percent
  // (above 100 when several threads work); not a number where the platform
  // measures no process CPU time (a browser), and the report says "CPU n/a".
  double cpuPercent() const;

  // "frames N (drawn D), first frame .. ms, then frame time p50 .. p95 .. max
  // .. ms (frame I, counted from 0 for the first), CPU ..% over .. s"
  // and, when frames passed through addFrame drew, "; drawn frames p50 ..
  // p95 .. max .. ms, presenting p50 .. p95 .. ms".
  std::string report() const;

 private:
  // Frame times counted in buckets, so a run of any length keeps a fixed
  // few kilobytes: 10 us wide up to 100 ms (the precision the report
  // prints), 1 % wide above. Allocated once, at construction.
  class Histogram {
   public:
    Histogram();
    void add(double seconds);
    // Nearest rank, as the bucket's time; 0 when empty.
    double percentile(double p) const;
    double max() const { return max_; }
    std::uint64_t count() const { return count_; }

   private:
    std::vector<std::uint32_t> counts_;
    std::uint64_t count_ = 0;
    double max_ = 0;
  };

  Histogram all_;
  Histogram drawn_frames_;
  Histogram presenting_;
  std::uint64_t slowest_ = 0;  // the slowest frame, counted from 0 after the first
  bool hasFirst_ = false;
  double first_ = 0;
  std::uint64_t drawn_ = 0;
  Clocks clocks_;
  double wallStart_;
  double cpuStart_;
};

}  // namespace engine
