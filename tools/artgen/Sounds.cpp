// Music and effects: small additive / chip voices driven by the scores in
// assets/music/*.tune, mixed, normalised and encoded with LAME. Loops are
// rendered circularly (note tails wrap to the start) over a whole number of
// MP3 frames, so the seam has neither a click nor a gap of padding.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Groups.h"

namespace artgen {
namespace {

// Builds the game's music and effects from scratch and writes them as MP3 files. A score is parsed
// into a tune, rendered by adding notes and drum hits into one mono float buffer, scaled to a
// common peak, and then encoded; the two effects skip the score and fill their buffers directly
// from noise and sines. Times are counted in beats until rendering turns them into sample
// positions. Looped tunes wrap note tails to the start and get no fades, while the other sounds
// are faded at both ends after scaling.
constexpr int kRate = 44100;
constexpr int kFrame = 1152;  // samples per MP3 frame

using Buffer = std::vector<float>;

// The pitch goes through a MIDI number, where A4 is 69 and 440 Hz. Bb3 gives 12 * 4 + 10 = 58,
// eleven semitones lower, or about 233 Hz. A missing octave makes std::stoi throw.
double noteHz(const std::string& n) {
  // "C5", "F#4", "Bb3".
  static const std::map<char, int> kBase = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                            {'G', 7}, {'A', 9}, {'B', 11}};
  if (n.empty() || !kBase.count(n[0])) throw std::runtime_error("bad note " + n);
  int semi = kBase.at(n[0]);
  size_t i = 1;
  if (i < n.size() && n[i] == '#')
    ++semi, ++i;
  else if (i < n.size() && n[i] == 'b')
    --semi, ++i;
  const int octave = std::stoi(n.substr(i));
  const int midi = 12 * (octave + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

enum class Voice { Toy, Chip, Bell, Bass, Pad };

// Voice lines are checked while the score is read, but an arpeggio's name is looked up during
// rendering, so a wrong one fails later.
Voice voiceOf(const std::string& s) {
  if (s == "toy") return Voice::Toy;
  if (s == "chip") return Voice::Chip;
  if (s == "bell") return Voice::Bell;
  if (s == "bass") return Voice::Bass;
  if (s == "pad") return Voice::Pad;
  throw std::runtime_error("unknown voice " + s);
}

// Adds one note at sample `start` (wrapping if `wrap`), `dur` samples long.
void addNote(Buffer& buf, bool wrap, Voice v, double hz, double start, double dur, double vel) {
  const double release = v == Voice::Pad ? 0.25 * kRate : 0.12 * kRate;
  const int len = static_cast<int>(dur + release);
  const int s0 = static_cast<int>(std::lround(start));
  const int n = static_cast<int>(buf.size());
  double phase = 0;
  const double inc = hz / kRate;
  for (int i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Envelope: short attack, a decay per voice, release after `dur`.
    double env = std::min(1.0, i / (0.004 * kRate));
    switch (v) {
      case Voice::Toy:
        env *= std::exp(-t * 5.5);
        break;
      case Voice::Bell:
        env *= std::exp(-t * 3.0);
        break;
      case Voice::Chip:
        env *= 0.75 + 0.25 * std::exp(-t * 8);
        break;
      case Voice::Bass:
        env *= std::exp(-t * 2.5);
        break;
      case Voice::Pad:
        // This 80 ms rise multiplies the 4 ms attack above, so pads fade in slowly where the other
        // voices start at once.
        env *= std::min(1.0, i / (0.08 * kRate));
        break;
    }
    // Release is a straight ramp from 1 at `dur` to 0 at the end of the note, on top of whatever
    // the voice's own decay has left.
    if (i > dur) env *= std::max(0.0, 1.0 - (i - dur) / release);
    if (env <= 0) continue;
    const double p = 2 * M_PI * phase;
    double x = 0;
    switch (v) {
      case Voice::Toy:  // tine: fundamental plus an inharmonic ping
        x = std::sin(p) + 0.35 * std::sin(2 * p) * std::exp(-t * 12) +
            0.2 * std::sin(5.4 * p) * std::exp(-t * 30);
        break;
      case Voice::Bell:
        x = std::sin(p) + 0.4 * std::sin(2.76 * p) + 0.2 * std::sin(5.4 * p);
        break;
      // With a quarter-width pulse the weight of harmonic k is sin(k * pi / 4) / k, so the fourth
      // harmonic drops out, since sin(pi) is 0.
      case Voice::Chip: {
        // Soft pulse: a few odd/even harmonics of a 25 % pulse, no aliasing.
        for (int k = 1; k <= 7; ++k) x += std::sin(M_PI * k * 0.25) / k * std::sin(k * p);
        x *= 0.8;
        break;
      }
      case Voice::Bass:
        // The arcsine of a sine is a triangle wave peaking at pi / 2, so this term alone reaches
        // about 1.41 before gain.
        x = std::asin(std::sin(p)) * 0.9 + 0.25 * std::sin(2 * p);
        break;
      case Voice::Pad:
        x = 0.6 * std::sin(p) + 0.3 * std::sin(2 * p + 0.3) + 0.15 * std::sin(3 * p);
        break;
    }
    int at = s0 + i;
    if (wrap)
      at %= n;
    else if (at >= n)
      break;
    buf[at] += static_cast<float>(x * env * vel);
    phase += inc;
    if (phase > 1) phase -= 1;
  }
}

// Kicks last 0.2 s, snares a sixth of a second, and any other letter becomes a hat of 0.05 s. One
// random number is drawn per sample even for kicks, so changing a hit also changes the noise of
// those after it.
void addDrum(Buffer& buf, bool wrap, char kind, double start, double vel, Rng& rng) {
  const int len = kind == 'k' ? kRate / 5 : kind == 's' ? kRate / 6 : kRate / 20;
  const int n = static_cast<int>(buf.size());
  const int s0 = static_cast<int>(std::lround(start));
  double lp = 0, phase = 0;
  for (int i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double x = 0;
    const double noise = rng.uniform(-1, 1);
    if (kind == 'k') {
      // The pitch falls quickly from 160 Hz towards 50 Hz. Summing the phase step by step keeps
      // the wave continuous while its frequency changes.
      phase += (50 + 110 * std::exp(-t * 30)) / kRate;
      x = std::sin(2 * M_PI * phase) * std::exp(-t * 18);
    } else if (kind == 's') {
      lp += 0.5 * (noise - lp);
      x = (0.6 * lp + 0.4 * std::sin(2 * M_PI * 190 * t)) * std::exp(-t * 22) * 0.7;
    } else {
      // Here the low-pass is subtracted from the noise, leaving the high end; the snare uses the
      // low-passed part itself.
      lp += 0.9 * (noise - lp);
      x = (noise - lp) * std::exp(-t * 70) * 0.5;
    }
    int at = s0 + i;
    if (wrap)
      at %= n;
    else if (at >= n)
      break;
    buf[at] += static_cast<float>(x * vel);
  }
}

// Spells a chord as note names from its root upwards, moving to the next octave past B. Am at
// octave 2 has root 9 and steps 0, 3, 7, which give 9, 12, 16: A2, C3, E3. Going through the
// frequency turns flats into sharps, so Bb comes out as A#. The name must not be empty.
std::vector<std::string> chordNotes(const std::string& c, int octave) {
  // "C", "Am", "G7", "F#m".
  std::string root(1, c[0]);
  size_t i = 1;
  if (i < c.size() && (c[i] == '#' || c[i] == 'b')) root += c[i++];
  const bool minor = i < c.size() && c[i] == 'm';
  const bool seventh = c.find('7') != std::string::npos;
  static const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const double hz = noteHz(root + "4");
  const int semi = static_cast<int>(std::lround(12 * std::log2(hz / 261.6256))) % 12;
  std::vector<std::string> out;
  std::vector<int> steps = {0, minor ? 3 : 4, 7};
  if (seventh) steps.push_back(10);
  for (int s : steps) {
    const int k = semi + s;
    out.push_back(std::string(kNames[(k + 12) % 12]) + std::to_string(octave + k / 12));
  }
  return out;
}

// A parsed score; these defaults stand for keys the file leaves out. A bar is always four beats.
struct Tune {
  double tempo = 120;
  int bars = 8;
  bool loop = false;
  // How far the volume drops at the edges of a phrase: 0.2 means it starts at 0.8 of full level.
  double swell = 0.2;
  std::vector<std::string> chords;
  struct Line {
    Voice voice;
    double gain;
    // Tokens such as "C5+E5:2" or "r:1", a name and a length in beats; without a colon the length
    // is 1.
    std::vector<std::string> tokens;
  };
  std::vector<Line> lines;
  std::string drums;
  std::string arp;  // voice name for a chord arpeggio, empty for none
  double arpGain = 0.15;
  double bassGain = 0.35;
};

// Repeated "voice" and "chords" lines add to the tune, while a repeated single value replaces the
// earlier one. A line of spaces is not empty, so it ends in the unknown key error.
Tune readTune(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Tune t;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string key;
    ss >> key;
    if (key == "tempo")
      ss >> t.tempo;
    else if (key == "bars")
      ss >> t.bars;
    else if (key == "loop")
      t.loop = true;
    else if (key == "swell")
      ss >> t.swell;
    else if (key == "drums")
      ss >> t.drums;
    else if (key == "bass")
      ss >> t.bassGain;
    else if (key == "arp")
      ss >> t.arp >> t.arpGain;
    else if (key == "chords") {
      std::string c;
      while (ss >> c) t.chords.push_back(c);
    } else if (key == "voice") {
      std::string v;
      Tune::Line l{};
      ss >> v >> l.gain;
      l.voice = voiceOf(v);
      std::string tok;
      while (ss >> tok)
        if (tok != "|") l.tokens.push_back(tok);
      t.lines.push_back(std::move(l));
    } else {
      throw std::runtime_error(path + ": unknown key " + key);
    }
  }
  return t;
}

Buffer render(const Tune& t) {
  const double beats = t.bars * 4.0;
  const double seconds = beats * 60.0 / t.tempo;
  // At tempo 120, 8 bars are 32 beats, 16 s or 705600 samples, which is 612.5 MP3 frames. A loop
  // is rounded to 613 frames, 706176 samples.
  long samples = std::lround(seconds * kRate);
  if (t.loop)
    samples = (samples + kFrame / 2) / kFrame * kFrame;
  else
    samples += kRate;  // room for the last tail
  // A loop's beat is stretched to fit the rounded length, 22068 samples instead of 22050 in that
  // example, so the last beat ends exactly at the seam.
  const double spb = t.loop ? static_cast<double>(samples) / beats : kRate * 60.0 / t.tempo;
  Buffer buf(static_cast<size_t>(samples), 0.f);
  // Gentle phrase dynamics: every 4 bars swell towards the third bar.
  auto dyn = [&](double beat) {
    // The sine peaks halfway through the 16 beats: with a swell of 0.2 the level is 0.8 at beat 0
    // and 1.0 at beat 8.
    const double ph = std::fmod(beat, 16.0) / 16.0;
    return 1.0 - t.swell + t.swell * std::sin(M_PI * ph);
  };
  auto accent = [](double beat) {
    const double f = std::fmod(beat, 4.0);
    return f < 0.01 ? 1.0 : std::fabs(f - 2) < 0.01 ? 0.9 : 0.78;
  };
  for (const auto& l : t.lines) {
    double beat = 0;
    size_t k = 0;
    // A line shorter than the tune starts over from its first token. The small margin stops
    // rounding in the summed lengths from letting in one extra note at the end.
    while (beat < beats - 1e-6 && !l.tokens.empty()) {
      const std::string& tok = l.tokens[k++ % l.tokens.size()];
      const auto colon = tok.find(':');
      const double len = colon == std::string::npos ? 1.0 : std::stod(tok.substr(colon + 1));
      const std::string name = tok.substr(0, colon);
      // Rests add no sound but still move the beat on below. Sounding notes are held for 92 % of
      // their length, so repeated ones stay distinct.
      if (name != "r") {
        for (size_t a = 0, b; a <= name.size(); a = b + 1) {
          b = name.find('+', a);  // "C5+E5" plays a dyad
          if (b == std::string::npos) b = name.size();
          addNote(buf, t.loop, l.voice, noteHz(name.substr(a, b - a)), beat * spb, len * spb * 0.92,
                  l.gain * dyn(beat) * accent(beat));
        }
      }
      beat += len;
    }
  }
  Rng rng(7);
  // Each chord fills one bar and the list repeats. Without chords there is neither bass nor
  // arpeggio, though drums still play.
  for (int bar = 0; bar < t.bars && !t.chords.empty(); ++bar) {
    const std::string& c = t.chords[bar % t.chords.size()];
    const auto low = chordNotes(c, 2);
    const double b0 = bar * 4.0;
    // The root sounds on beat 1 and the fifth on beat 3. Halving the fifth's frequency puts it an
    // octave down, so C2 is answered by G1. A gain of 0 turns the bass off.
    if (t.bassGain > 0) {
      addNote(buf, t.loop, Voice::Bass, noteHz(low[0]), b0 * spb, 1.8 * spb, t.bassGain * dyn(b0));
      addNote(buf, t.loop, Voice::Bass, noteHz(low[2]) / 2, (b0 + 2) * spb, 1.8 * spb,
              t.bassGain * 0.85 * dyn(b0));
    }
    if (!t.arp.empty()) {
      const auto mid = chordNotes(c, 4);
      for (int s = 0; s < 8; ++s) {
        // Even steps return to the root and odd ones climb: C gives C E C G C C C E, wrapping
        // after three notes, while C7 reaches its seventh at the sixth step.
        const std::string& nn = mid[(s % 2 ? (s / 2 + 1) : 0) % mid.size()];
        addNote(buf, t.loop, voiceOf(t.arp), noteHz(nn), (b0 + s * 0.5) * spb, 0.45 * spb,
                t.arpGain * dyn(b0) * (s % 2 ? 0.8 : 1.0));
      }
    }
  }
  if (!t.drums.empty()) {
    // One character per eighth note, repeated: k kick, s snare, h hat, . rest.
    const int steps = static_cast<int>(beats * 2);
    for (int s = 0; s < steps; ++s) {
      const char c = t.drums[s % t.drums.size()];
      if (c != '.') addDrum(buf, t.loop, c, s * spb / 2, 0.5 * dyn(s / 2.0), rng);
    }
  }
  return buf;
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

void makeSounds(const std::string& out) {
  const char* tunes[] = {"start", "mission1", "mission2", "mission3", "mission4", "pass1",
                         "pass2", "pass3",    "pass4",    "success",  "fail"};
  for (const char* name : tunes) {
    // The path is relative, so the tool must run in the directory that holds music/.
    const Tune t = readTune(std::string("music/") + name + ".tune");
    Buffer b = render(t);
    normalise(b);
    // Fading a loop would leave a dip at its seam. Fades only lower samples, so doing them after
    // normalise() cannot exceed the peak.
    if (!t.loop) fadeEdges(b, 32, kRate / 4);
    writeMp3(out + "/" + name + ".mp3", b, t.loop ? 96 : 112);
  }
  Buffer w = whoosh();
  normalise(w);
  fadeEdges(w, 64, 256);
  writeMp3(out + "/throw.mp3", w, 128);
  Buffer k = knock();
  normalise(k);
  // A fade-in of just 8 samples removes the click at the start without softening the blow.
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
