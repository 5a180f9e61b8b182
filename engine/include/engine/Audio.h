#pragma once
// Music and sound effects through SDL2_mixer. When no audio device can be
// opened, every call is a no-op and getBackgroundMusicVolume() still reports
// the stored volume. Missing files are logged ("missing sound: NAME").

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Audio {
 public:
  static Audio& getInstance();
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the mixer (SDL's audio driver; "dummy" in tests). Idempotent.
  bool open();
  void close();
  bool isOpen() const { return open_; }

  // Replaces the playing music; loops forever when `loop`. Looping music
  // whose file has not arrived yet (engine/Packs.h) starts when it does.
  void playBackgroundMusic(std::string_view file, bool loop);
  // New files are on hand: music that waited for its file starts.
  void filesArrived();
  // The player touched the page: the device may open now, and the music
  // asked for meanwhile starts (a page makes no sound before that).
  void gestureCame();
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // True while music is playing and not paused.
  bool isBackgroundMusicPlaying() const;
  // The file of the music last started, or empty.
  const std::string& currentMusic() const { return currentMusic_; }
  bool currentMusicLoops() const { return loops_; }
  // 0..1, kept across music changes.
  void setBackgroundMusicVolume(float v);
  float getBackgroundMusicVolume() const;

  void playEffect(std::string_view file);
  // Number of effects started since open (for tests and diagnostics).
  int effectsPlayed() const { return effects_; }

  struct Impl;

 private:
  bool open_ = false;
  float volume_ = 1.0f;
  std::string currentMusic_;
  bool loops_ = false;
  bool musicWaits_ = false;
  bool waitsForGesture_ = false;
  int effects_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
