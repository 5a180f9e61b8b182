#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "AppPlatform.h"
#include "SdlPtr.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Packs.h"

namespace engine {

namespace {
// 512 samples are 12 ms at 44.1 kHz. Closing the device waits for its
// thread's last buffer and then two more to drain: with 1024 that alone
// was 60-70 ms of every exit.
constexpr int kBufferSamples = 512;
}  // namespace

struct Audio::Impl {
  MixMusic music;
  // Null entries remember files that failed, so a missing effect is not
  // reloaded from disk on every throw.
  std::map<std::string, MixChunk, std::less<>> chunks;
  bool tried = false;  // lazy opening is attempted once per open/close cycle
  bool sdlAudio = false;
  int mixFlags = 0;

  void freeMusic() {
    if (music) {
      Mix_HaltMusic();
      music.reset();
    }
  }
};

Audio& Audio::getInstance() {
  static Audio instance;
  return instance;
}

Audio::Audio() : impl_(std::make_unique<Impl>()) {
  waitsForGesture_ = platform::soundWaitsForGesture();
}

Audio::~Audio() {
  close();
}

bool Audio::open() {
  if (open_) return true;
  if (waitsForGesture_) return false;
  impl_->tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logf("audio: no audio device (%s); sound is off", SDL_GetError());
    return false;
  }
  impl_->sdlAudio = true;
  impl_->mixFlags = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (!(impl_->mixFlags & MIX_INIT_MP3)) logf("audio: no MP3 decoder (%s)", Mix_GetError());
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
    logf("audio: cannot open the mixer (%s); sound is off", Mix_GetError());
    if (impl_->mixFlags) Mix_Quit();
    impl_->mixFlags = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->sdlAudio = false;
    return false;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  effects_ = 0;
  Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  return true;
}

void Audio::close() {
  if (!impl_) return;
  impl_->tried = false;
  if (!open_) return;
  impl_->freeMusic();
  Mix_HaltChannel(-1);
  impl_->chunks.clear();
  Mix_CloseAudio();
  if (impl_->mixFlags) Mix_Quit();
  impl_->mixFlags = 0;
  if (impl_->sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  impl_->sdlAudio = false;
  open_ = false;
}

void Audio::playBackgroundMusic(std::string_view name, bool loop) {
  // `name` may view currentMusic_ itself (the tune asked for again when the
  // sound opens or its pack comes): only the copy is read past this line.
  currentMusic_ = std::string(name);
  const std::string& file = currentMusic_;
  loops_ = loop;
  musicWaits_ = false;
  if (!open_ && !impl_->tried) open();
  if (!open_) {
    musicWaits_ = waitsForGesture_ && loop;
    return;
  }
  impl_->freeMusic();
  std::string path = Assets::getInstance().path(file);
  impl_->music.reset(Mix_LoadMUS(path.c_str()));
  if (!impl_->music) {
    // A tune played once belongs to its moment; one that loops is still
    // wanted when its file comes.
    if (packs::coming(file)) {
      musicWaits_ = loop;
      return;
    }
    Assets::getInstance().reportMissing("sound", file);
    return;
  }
  if (Mix_PlayMusic(impl_->music.get(), loop ? -1 : 0) != 0) {
    logf("audio: cannot play %s (%s)", currentMusic_.c_str(), Mix_GetError());
  }
  // The volume belongs to the music channel, whatever plays on it.
  Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void Audio::gestureCame() {
  if (!waitsForGesture_) return;
  waitsForGesture_ = false;
  if (open() && musicWaits_) playBackgroundMusic(currentMusic_, loops_);
}

void Audio::filesArrived() {
  if (musicWaits_ && !packs::coming(currentMusic_)) playBackgroundMusic(currentMusic_, loops_);
}

void Audio::stopBackgroundMusic() {
  musicWaits_ = false;
  if (open_) Mix_HaltMusic();
}

void Audio::pauseBackgroundMusic() {
  if (open_) Mix_PauseMusic();
}

void Audio::resumeBackgroundMusic() {
  if (open_) Mix_ResumeMusic();
}

bool Audio::isBackgroundMusicPlaying() const {
  return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void Audio::setBackgroundMusicVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  if (open_) Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

float Audio::getBackgroundMusicVolume() const {
  return volume_;
}

void Audio::playEffect(std::string_view file) {
  if (!open_ && !impl_->tried) open();
  if (!open_) return;
  auto it = impl_->chunks.find(file);
  if (it == impl_->chunks.end()) {
    std::string path = Assets::getInstance().path(file);
    MixChunk chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) Assets::getInstance().reportMissing("sound", file);
    it = impl_->chunks.emplace(std::string(file), std::move(chunk)).first;
  }
  if (!it->second) return;
  // Effects keep the chunk's own volume: sound off silences only the music.
  if (Mix_PlayChannel(-1, it->second.get(), 0) < 0) return;  // every channel busy: dropped
  ++effects_;
}

}  // namespace engine
