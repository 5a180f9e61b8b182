/*
 * Plays short generated WAV files through the shared Audio object and checks its answers against
 * SDL_mixer's own state. The fixture writes the files once for the suite, then opens the device,
 * points Assets at them and resets the volume before each test. Audio and Assets are singletons,
 * so what one test leaves behind reaches the next unless SetUp or TearDown undoes it. One test
 * takes the device away and must bring it back for those after it.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "TestKit.h"
#include "engine/Assets.h"
#include "engine/Audio.h"

using namespace std::chrono_literals;
using engine::Assets;
using engine::Audio;

namespace {

// A mono 16-bit PCM WAV of a sine tone.
void writeWav(const std::string& path, double seconds) {
  const std::uint32_t rate = 44100;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::int16_t> pcm(samples);
  for (std::uint32_t i = 0; i < samples; ++i) {
    pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
  }
  // Both helpers write the host's byte order, which matches the little-endian WAV format only on a
  // little-endian machine.
  auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  const std::uint32_t bytes = samples * 2;
  // The RIFF size leaves out its own first 8 bytes, hence 36 for the rest of the 44-byte header
  // plus the data. Half a second is 22050 samples, so 44100 data bytes and a size of 44136.
  o.write("RIFF", 4), u32(o, 36 + bytes), o.write("WAVEfmt ", 8);
  // The format chunk: 16 bytes long, PCM, one channel, sample rate, bytes a second, bytes a sample
  // frame, bits a sample.
  u32(o, 16), u16(o, 1), u16(o, 1), u32(o, rate), u32(o, rate * 2), u16(o, 2), u16(o, 16);
  o.write("data", 4), u32(o, bytes);
  o.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

class AudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(testkit::freshDir("audio"));
    writeWav(*dir_ + "/short.wav", 0.15);
    writeWav(*dir_ + "/other.wav", 0.15);
    writeWav(*dir_ + "/blip.wav", 0.5);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    Assets::getInstance().setDirectory(*dir_);
    Assets::getInstance().clearMissing();
    // TearDown stops the music but leaves the device open, so from the second test on this usually
    // meets an open device and must still succeed.
    ASSERT_TRUE(audio().open());
    audio().setBackgroundMusicVolume(1);
  }
  void TearDown() override { audio().stopBackgroundMusic(); }
  static Audio& audio() { return Audio::getInstance(); }

  // Mix_PlayingMusic() after up to `limit` of real time (the dummy driver
  // consumes audio at the real rate).
  static bool stillPlayingAfter(std::chrono::milliseconds limit) {
    // Returns as soon as the music ends, so only music that keeps playing costs the full limit.
    auto until = std::chrono::steady_clock::now() + limit;
    while (Mix_PlayingMusic() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(10ms);
    }
    return Mix_PlayingMusic() != 0;
  }

  static std::string* dir_;
};
std::string* AudioTest::dir_ = nullptr;

TEST_F(AudioTest, MusicLoopsOrPlaysOnce) {
  struct Case {
    bool loop;
    bool playingAfterASecond;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.loop ? "looped" : "once");
    audio().playBackgroundMusic("short.wav", c.loop);
    EXPECT_EQ(audio().currentMusic(), "short.wav");
    EXPECT_EQ(audio().currentMusicLoops(), c.loop);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(stillPlayingAfter(1s), c.playingAfterASecond);  // the clip lasts 0.15 s
  }
}

TEST_F(AudioTest, VolumeBelongsToTheMusicChannelAcrossChanges) {
  audio().setBackgroundMusicVolume(0);
  audio().playBackgroundMusic("short.wav", true);
  // A volume of -1 asks SDL_mixer for the current value without changing it.
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_TRUE(Mix_PlayingMusic());  // started, silently
  audio().playBackgroundMusic("other.wav", true);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.0f);

  audio().setBackgroundMusicVolume(1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  audio().setBackgroundMusicVolume(0.5f);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  // Above the range, the volume is held at 1.
  audio().setBackgroundMusicVolume(7);
  EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
}

TEST_F(AudioTest, PauseResumeAndStop) {
  audio().playBackgroundMusic("short.wav", true);
  audio().pauseBackgroundMusic();
  EXPECT_TRUE(Mix_PausedMusic());
  // SDL_mixer still counts paused music as playing, so Audio has to take the pause into account
  // itself.
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  audio().resumeBackgroundMusic();
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  audio().stopBackgroundMusic();
  EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(AudioTest, EffectsPlayOverSilencedMusicWithoutStoppingIt) {
  audio().playBackgroundMusic("short.wav", true);
  audio().setBackgroundMusicVolume(0);
  int before = audio().effectsPlayed();
  audio().playEffect("blip.wav");
  audio().playEffect("blip.wav");
  EXPECT_EQ(audio().effectsPlayed(), before + 2);
  // Counts the effect channels, which the music is not one of. The 0.5 s clip has to outlast the
  // lines up to here for both to be counted.
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(AudioTest, MissingFilesAreRecordedAndStopNothingElse) {
  audio().playBackgroundMusic("short.wav", true);
  audio().playBackgroundMusic("mission9.mp3", true);
  // The name kept is the one asked for, even when its file is missing.
  EXPECT_EQ(audio().currentMusic(), "mission9.mp3");
  EXPECT_FALSE(Mix_PlayingMusic());  // the request replaced the old music
  int before = audio().effectsPlayed();
  audio().playEffect("nothing.mp3");
  audio().playEffect("nothing.mp3");
  // Only effects that could be played are counted, and asking twice leaves one entry in the set of
  // missing files.
  EXPECT_EQ(audio().effectsPlayed(), before);
  EXPECT_EQ(Assets::getInstance().missing(),
            (std::set<std::string>{"sound: mission9.mp3", "sound: nothing.mp3"}));
  // Asked again by its own name, as the page does when the sound opens: a
  // name too long to sit inside the string must outlive its replacement.
  audio().playBackgroundMusic("music/a-tune-whose-pack-never-came.mp3", true);
  audio().playBackgroundMusic(audio().currentMusic(), true);
  EXPECT_EQ(audio().currentMusic(), "music/a-tune-whose-pack-never-came.mp3");
  EXPECT_EQ(Assets::getInstance().missing().count("sound: music/a-tune-whose-pack-never-came.mp3"),
            1u);
  EXPECT_EQ(Assets::getInstance().missing().size(), 3u);
}

TEST_F(AudioTest, WithoutADeviceEveryCallIsHarmlessAndStateIsKept) {
  // SetUp has opened the device already, and SDL reads the driver's name when its audio starts, so
  // the device is closed before the variable changes.
  audio().close();
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string driver = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(audio().open());
  audio().setBackgroundMusicVolume(0.25f);
  audio().playBackgroundMusic("short.wav", false);
  audio().pauseBackgroundMusic();
  audio().resumeBackgroundMusic();
  audio().playEffect("blip.wav");
  EXPECT_FALSE(audio().isOpen());
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.25f);
  EXPECT_EQ(audio().currentMusic(), "short.wav");
  EXPECT_FALSE(audio().currentMusicLoops());

  // An unset variable is put back as unset, not as empty. This comes before the reopening below,
  // which needs a working driver.
  if (saved) {
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  ASSERT_TRUE(audio().open());
  // 0.25 was set with no device open; of SDL_mixer's maximum of 128 that makes 32.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);  // the kept volume reaches the mixer
}

TEST_F(AudioTest, PlaysTheGamesMp3Music) {
  const std::string file = testkit::assetDir() + "/start.mp3";
  if (!std::ifstream(file)) GTEST_SKIP() << "no generated assets at " << testkit::assetDir();
  // The next test's SetUp points Assets back at the generated WAV files.
  Assets::getInstance().setDirectory(testkit::assetDir());
  audio().playBackgroundMusic("start.mp3", true);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(Assets::getInstance().missing().empty());
}

}  // namespace
