// Music and effects. The tunes (assets/music/*.tune) are played by General
// MIDI instruments at build time (tools/music/tune2midi.py, then FluidSynth);
// here they are cut to length, levelled to one loudness and encoded with
// LAME, the loops over a whole number of MP3 frames so the seam has no gap
// of padding. The two effects are still drawn here, short and dry.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Groups.h"
#include "Loudness.h"

namespace artgen {
namespace {

constexpr int kRate = 44100;
constexpr int kFrame = 1152;  // samples per MP3 frame
constexpr double kMusicLufs = -17.0;

using Buffer = std::vector<float>;

// What the mix needs of a tune: its length and whether it loops. The notes
// and instruments are the MIDI writer's (tools/music/tune2midi.py).
struct Tune {
  double tempo = 120;
  int bars = 8;
  bool loop = false;
};

Tune readTune(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Tune t;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string key;
    ss >> key;
    if (key == "tempo")
      ss >> t.tempo;
    else if (key == "bars")
      ss >> t.bars;
    else if (key == "loop")
      t.loop = true;
  }
  if (t.tempo <= 0 || t.bars <= 0) throw std::runtime_error(path + ": no tempo or bars");
  return t;
}

// Samples of one pass, as the MIDI writer lays the notes out.
long passLength(const Tune& t) {
  const long samples = std::lround(t.bars * 4.0 * 60.0 / t.tempo * kRate);
  return t.loop ? (samples + kFrame / 2) / kFrame * kFrame : samples;
}

// A 16-bit PCM WAV as FluidSynth writes it, mixed down to mono.
Buffer readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  auto tag = [&](size_t at, const char* id) { return std::equal(id, id + 4, bytes.begin() + at); };
  if (bytes.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE"))
    throw std::runtime_error(path + ": not a WAV file");
  uint32_t channels = 0, bits = 0, rate = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const size_t size = u32(at + 4), body = at + 8;
    if (body + size > bytes.size()) throw std::runtime_error(path + ": cut short");
    if (tag(at, "fmt ") && size >= 16) {
      channels = u16(body + 2);
      rate = u32(body + 4);
      bits = u16(body + 14);
    } else if (tag(at, "data")) {
      if (bits != 16 || channels < 1 || rate != kRate)
        throw std::runtime_error(path + ": 16-bit PCM at 44.1 kHz expected");
      const size_t frames = size / (2 * channels);
      Buffer out(frames);
      for (size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (uint32_t c = 0; c < channels; ++c)
          sum += static_cast<int16_t>(u16(body + 2 * (i * channels + c))) / 32768.0;
        out[i] = static_cast<float>(sum / channels);
      }
      return out;
    }
    at = body + size + (size & 1);
  }
  throw std::runtime_error(path + ": no data");
}

// Levels a tune to the music's loudness; the rare peak left above -1 dBFS
// is rounded off rather than clipped.
void levelTo(Buffer& b, double lufs) {
  const double now = loudness::integrated(b.data(), b.size(), kRate);
  if (now <= -70) throw std::runtime_error("silent tune");
  const float g = static_cast<float>(std::pow(10.0, (lufs - now) / 20.0));
  constexpr float kKnee = 0.8f, kCeiling = 0.89f;
  for (float& x : b) {
    const float v = x * g, a = std::fabs(v);
    x = a <= kKnee
            ? v
            : std::copysign(
                  kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee)), v);
  }
}

// Scales the loudest sample to `peak`. A silent or empty buffer throws, as there is nothing to
// divide by.
void normalise(Buffer& b, double peak = 0.89) {  // about -1 dBFS
  float m = 0;
  for (float x : b) m = std::max(m, std::fabs(x));
  if (m <= 0) throw std::runtime_error("silent sound");
  const float g = static_cast<float>(peak / m);
  for (float& x : b) x *= g;
}

// `in` and `out` are sample counts, and 0 skips that side. The first and last samples become
// exactly 0, which avoids a click, and the min() keeps short buffers in bounds.
void fadeEdges(Buffer& b, int in, int out) {
  const int n = static_cast<int>(b.size());
  for (int i = 0; i < std::min(in, n); ++i) b[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < std::min(out, n); ++i) b[n - 1 - i] *= static_cast<float>(i) / out;
}

// LAME's handle is released by hand, so each error exit after lame_init closes it before throwing;
// a new exit has to do the same.
void writeMp3(const std::string& path, const Buffer& pcm, int kbps) {
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, kRate);
  lame_set_out_samplerate(lame, kRate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, kbps);
  lame_set_quality(lame, 5);
  // The Info/LAME tag carries encoder delay and padding for gapless players.
  lame_set_bWriteVbrTag(lame, 1);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("lame init failed");
  }
  std::vector<short> s16(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    s16[i] = static_cast<short>(std::clamp(pcm[i], -1.f, 1.f) * 32767.f);
  // LAME can need up to 1.25 bytes per sample plus 7200 for one encode call; the rest is room for
  // the flush, which writes behind those bytes.
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 8192);
  int n = lame_encode_buffer(lame, s16.data(), nullptr, static_cast<int>(s16.size()), mp3.data(),
                             static_cast<int>(mp3.size()));
  if (n < 0) {
    lame_close(lame);
    throw std::runtime_error("lame encode failed");
  }
  const int tail = lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
  if (tail < 0) {
    lame_close(lame);
    throw std::runtime_error("lame flush failed");
  }
  n += tail;
  // The mode allows reading as well as writing because LAME goes back into the finished file to
  // update its tag. That has to happen after the audio is written and before the handle is closed.
  FILE* f = std::fopen(path.c_str(), "wb+");
  if (!f) {
    lame_close(lame);
    throw std::runtime_error("cannot write " + path);
  }
  std::fwrite(mp3.data(), 1, static_cast<size_t>(n), f);
  lame_mp3_tags_fid(lame, f);  // rewrites the first frame with the final tag
  lame_close(lame);
  // Buffered data may reach the disk only now, so a full disk can first show up here.
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

Buffer whoosh() {
  // Band-passed noise whose centre sweeps up then down, with a swell.
  const int n = static_cast<int>(0.42 * kRate);
  Buffer b(n);
  Rng r(11);
  double lp1 = 0, lp2 = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // Here t runs from 0 to 1 over the sound, not in seconds. The filter opens from 0.02 to 0.2 at
    // the middle and closes again; the difference of the two low-passes keeps just a band of the
    // noise.
    const double cut = 0.02 + 0.18 * std::sin(M_PI * t);
    const double x = r.uniform(-1, 1);
    lp1 += cut * (x - lp1);
    lp2 += cut * (lp1 - lp2);
    b[i] = static_cast<float>((lp1 - lp2) * std::pow(std::sin(M_PI * t), 1.5));
  }
  return b;
}

Buffer knock() {
  // Two damped wood modes plus a short noise click.
  const int n = static_cast<int>(0.25 * kRate);
  Buffer b(n);
  Rng r(13);
  double lp = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The noise dies far sooner than the tones: after 20 ms it is down to about 3 %, while the 210
    // Hz mode still has 47 %.
    lp += 0.3 * (r.uniform(-1, 1) - lp);
    b[i] = static_cast<float>(std::sin(2 * M_PI * 210 * t) * std::exp(-t * 38) +
                              0.6 * std::sin(2 * M_PI * 530 * t) * std::exp(-t * 60) +
                              0.8 * lp * std::exp(-t * 180));
  }
  return b;
}

}  // namespace

void makeSounds(const std::string& out, const std::string& rendered) {
  const char* tunes[] = {"start", "mission1", "mission2", "mission3", "mission4", "pass1",
                         "pass2", "pass3",    "pass4",    "success",  "fail"};
  for (const char* name : tunes) {
    const Tune t = readTune(std::string("music/") + name + ".tune");
    const Buffer all = readWav(rendered + "/" + name + ".wav");
    const long pass = passLength(t);
    // A loop keeps the middle of its three passes: its start already rings
    // with the end of the pass before. The player times notes to the
    // millisecond, so the passes differ by a fraction of one; the first
    // 50 ms blend in from what follows the kept pass, and the seam joins
    // as the rendering itself runs on. A jingle keeps its pass and a
    // second of ringing out.
    const long from = t.loop ? pass : 0, len = t.loop ? pass : pass + kRate;
    const long blend = t.loop ? kRate / 20 : 0;
    if (static_cast<long>(all.size()) < from + len + blend)
      throw std::runtime_error(std::string(name) + ".wav is shorter than the tune");
    Buffer b(all.begin() + from, all.begin() + from + len);
    for (long i = 0; i < blend; ++i) {
      const float w = static_cast<float>(i) / blend;
      b[i] = w * b[i] + (1 - w) * all[from + len + i];
    }
    levelTo(b, kMusicLufs);
    if (!t.loop) fadeEdges(b, 32, kRate / 4);
    writeMp3(out + "/" + name + ".mp3", b, t.loop ? 96 : 112);
  }
  Buffer w = whoosh();
  normalise(w);
  fadeEdges(w, 64, 256);
  writeMp3(out + "/throw.mp3", w, 128);
  Buffer k = knock();
  normalise(k);
  fadeEdges(k, 8, 256);
  writeMp3(out + "/hit.mp3", k, 128);
}

// The XML declaration must be the very first thing in the file, so the raw string opens with it
// directly. The alias at its end lets the second font supply glyphs that Comfortaa lacks.
void makeFontsConf(const std::string& out) {
  // The game asks for these families by name; map them to the Debian fonts
  // the pictures are lettered with. The engine loads this file on top of the
  // system configuration, so it does not include that again.
  writeFile(out + "/fonts.conf", R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="any" name="family"><string>Arial Rounded MT Bold</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Comfortaa</string></edit>
    <edit name="weight" mode="assign" binding="strong"><const>bold</const></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>Hei</string></test>
    <edit name="family" mode="assign" binding="strong"><string>WenQuanYi Micro Hei</string></edit>
  </match>
  <alias>
    <family>Comfortaa</family>
    <prefer><family>Comfortaa</family><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
</fontconfig>
)");
}

}  // namespace artgen
