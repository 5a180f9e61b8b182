/*
 * Sends setSound payloads over the event bus to a live SoundControl and reads the result from the
 * shared audio engine: the current track, whether it loops, the count of effects played and the
 * music volume. The bus and the engine outlive a single test, so the fixture resets both around
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestKit.h"
#include "engine/Audio.h"
#include "shell/EventManager.h"
#include "shell/SoundControl.h"

namespace {

// The real mixer on SDL's dummy driver, fed through the bus.
class SoundControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(audio.open());
    audio.setBackgroundMusicVolume(1.0f);
    sound = engine::make<SoundControl>();
    sound->initSound();
  }
  void TearDown() override {
    EventManager::instance()->initArray();
    audio.setBackgroundMusicVolume(1.0f);
  }
  void send(const char* payload) { EventManager::instance()->send("setSound", payload, 1); }

  // Declared ahead of the control, so it is built before it and destroyed after it.
  testkit::HeadlessApp app;
  engine::Audio& audio = engine::Audio::getInstance();
  engine::Ref<SoundControl> sound;
};

TEST_F(SoundControlTest, MusicPayloadsPickTheFileAndWhetherItLoops) {
  struct Case {
    const char* payload;
    const char* music;
    bool loops;
  };
  const Case cases[] = {
      {"0", "start.mp3", true},    {"1", "mission1.mp3", true}, {"4", "mission4.mp3", true},
      {"8", "success.mp3", false}, {"9", "fail.mp3", false},    {"31", "pass1.mp3", false},
      {"34", "pass4.mp3", false},  {"abc", "start.mp3", true},  // not a number reads 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    send("2");  // something else first, so each case must change the music
    send(c.payload);
    EXPECT_EQ(audio.currentMusic(), c.music);
    EXPECT_EQ(audio.currentMusicLoops(), c.loops);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  }
}

TEST_F(SoundControlTest, EffectsPlayOverTheMusicAndOtherPayloadsDoNothing) {
  send("3");
  // A baseline, so that only the effects sent below are counted.
  const int before = audio.effectsPlayed();
  send("20");
  send("21");
  EXPECT_EQ(audio.effectsPlayed(), before + 2);
  EXPECT_EQ(audio.currentMusic(), "mission3.mp3");
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());

  // Gaps beside the payloads that act: 5 and 7 lie between 4 and 8, 10 follows 9, 22 follows 21,
  // and 30 and 35 fall just outside 31 and 34.
  for (const char* payload : {"5", "7", "30", "22", "35", "-1", "10"}) {
    SCOPED_TRACE(payload);
    send(payload);
    EXPECT_EQ(audio.currentMusic(), "mission3.mp3");
    EXPECT_EQ(audio.effectsPlayed(), before + 2);
    EXPECT_FLOAT_EQ(SoundControl::getVolume(), 1.0f);
  }
}

TEST_F(SoundControlTest, VolumeSwitchPersistsAcrossMusicAndSparesEffects) {
  send("-2");
  // Choosing music while muted changes the track but must leave the volume at 0.
  send("1");
  EXPECT_EQ(audio.currentMusic(), "mission1.mp3");
  EXPECT_FLOAT_EQ(SoundControl::getVolume(), 0.0f);
  const int before = audio.effectsPlayed();
  send("20");
  EXPECT_EQ(audio.effectsPlayed(), before + 1);
  // Unmuting brings the volume back to 1 and keeps the track chosen while muted.
  send("-3");
  EXPECT_FLOAT_EQ(SoundControl::getVolume(), 1.0f);
  EXPECT_EQ(audio.currentMusic(), "mission1.mp3");
}

}  // namespace
