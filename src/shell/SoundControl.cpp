/*
 * Turns number payloads into calls on the engine's audio object. No event arrives until
 * initSound() has registered the object; from then on the bus calls get(), and the inherited
 * onExit() ends the registration. Music on and off only set the volume, which getVolume() reads
 * back, so no separate switch is kept here.
 */
#include "shell/SoundControl.h"

#include <cstdlib>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

SoundControl::SoundControl() {
  init();
}

void SoundControl::initSound() {
  eventManager = EventManager::instance();
  eventManager->addReg(event::SetSound, this);
}

float SoundControl::getVolume() {
  return engine::Audio::getInstance().getBackgroundMusicVolume();
}

void SoundControl::get(const std::string& text) {
  auto& audio = engine::Audio::getInstance();
  const int v = std::atoi(text.c_str());
  // The two ranges are tested before the single numbers: 3 plays mission3.mp3, and 33 - 30 gives
  // pass3.mp3.
  if (v >= 1 && v <= 4) {
    audio.playBackgroundMusic(engine::format("mission%i.mp3", v), true);
  } else if (v >= sound::kPassTune + 1 && v <= sound::kPassTune + 4) {
    audio.playBackgroundMusic(engine::format("pass%i.mp3", v - sound::kPassTune), false);
  } else {
    switch (v) {
      case event::number(sound::Title):
        audio.playBackgroundMusic("start.mp3", true);
        break;
      case event::number(sound::Success):
        audio.playBackgroundMusic("success.mp3", false);
        break;
      case event::number(sound::Fail):
        audio.playBackgroundMusic("fail.mp3", false);
        break;
      case event::number(sound::MusicOff):
        audio.setBackgroundMusicVolume(0.0f);
        break;
      case event::number(sound::MusicOn):
        audio.setBackgroundMusicVolume(1.0f);
        break;
      case event::number(sound::Throw):
        audio.playEffect("throw.mp3");
        break;
      case event::number(sound::Hit):
        audio.playEffect("hit.mp3");
        break;
      // Unlisted numbers are ignored, among them 22 for a struck health picture.
      default:
        break;
    }
  }
}
