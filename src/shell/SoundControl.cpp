#include "shell/SoundControl.h"

#include <cstdlib>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "shell/EventManager.h"

SoundControl::SoundControl() {
  init();
}

void SoundControl::initSound() {
  eventManager = EventManager::instance();
  eventManager->addReg("setSound", this);
}

float SoundControl::getVolume() {
  return engine::Audio::getInstance().getBackgroundMusicVolume();
}

void SoundControl::get(const std::string& text) {
  auto& audio = engine::Audio::getInstance();
  const int v = std::atoi(text.c_str());
  if (v >= 1 && v <= 4) {
    audio.playBackgroundMusic(engine::format("mission%i.mp3", v), true);
  } else if (v >= 31 && v <= 34) {
    audio.playBackgroundMusic(engine::format("pass%i.mp3", v - 30), false);
  } else {
    switch (v) {
      case 0:
        audio.playBackgroundMusic("start.mp3", true);
        break;
      case 8:
        audio.playBackgroundMusic("success.mp3", false);
        break;
      case 9:
        audio.playBackgroundMusic("fail.mp3", false);
        break;
      case -2:
        audio.setBackgroundMusicVolume(0.0f);
        break;
      case -3:
        audio.setBackgroundMusicVolume(1.0f);
        break;
      case 20:
        audio.playEffect("throw.mp3");
        break;
      case 21:
        audio.playEffect("hit.mp3");
        break;
      default:
        break;
    }
  }
}
