#!/usr/bin/env python3
"""Writes one of our tunes (assets/music/NAME.tune) as a General MIDI file.

    tune2midi.py TUNE OUT.mid

The timing is the sample clock itself: 441 ticks a quarter at 10 000 us a
quarter make one tick one sample at 44.1 kHz, so notes land where the loop
length (a whole number of MP3 frames) wants them. A loop is written three
times over; the renderer keeps the middle pass, whose start already carries
the tails of the pass before it, so the seam joins like any other bar. A
jingle ends with a silent event a second after its last bar, room for the
instruments to ring out.

Each season plays its own instruments (INSTRUMENTS below); the tune file
names only the roles (lead voices, chord arpeggio, bass, drums).
"""
import math
import struct
import sys

RATE = 44100
FRAME = 1152  # samples per MP3 frame
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# General MIDI programs (0-based): the lead voices in the order the tune
# lists them, the arpeggio, the bass; drums on channel 10 where a tune has them.
INSTRUMENTS = {
    "start": dict(lead=[1], arp=11, bass=32),        # bright piano, vibraphone, upright bass
    "mission1": dict(lead=[73], arp=46, bass=45),    # spring: flute, harp, pizzicato
    "mission2": dict(lead=[114], arp=12, bass=33),   # summer: steel drums, marimba, finger bass
    "mission3": dict(lead=[71], arp=24, bass=32),    # autumn: clarinet, nylon guitar, upright
    "mission4": dict(lead=[10], arp=49, bass=43),    # winter: music box, slow strings, contrabass
    "pass1": dict(lead=[73], arp=46, bass=45),
    "pass2": dict(lead=[114], arp=12, bass=33),
    "pass3": dict(lead=[71], arp=24, bass=32),
    "pass4": dict(lead=[10], arp=49, bass=43),
    "success": dict(lead=[9, 56], arp=11, bass=32),  # glockenspiel and trumpet
    "fail": dict(lead=[57], arp=11, bass=32),        # trombone
}
# How loud each role sits in the mix (channel volume) and how hard it is
# played at the top of its phrase (velocity before the dynamics).
VOLUME = dict(lead=112, arp=78, bass=96, drums=84)
VELOCITY = dict(lead=104, arp=70, bass=88, drums=96)
DRUM = {"k": 36, "s": 38, "h": 42}


def midi_of(name):
    """'C5', 'F#4', 'Bb3' -> MIDI note number."""
    if not name or name[0] not in NOTE:
        raise ValueError("bad note " + name)
    semi, i = NOTE[name[0]], 1
    if i < len(name) and name[i] in "#b":
        semi += 1 if name[i] == "#" else -1
        i += 1
    return 12 * (int(name[i:]) + 1) + semi


def chord(c, octave):
    root = c[0] + (c[1] if len(c) > 1 and c[1] in "#b" else "")
    rest = c[len(root):]
    base = midi_of(root + str(octave))
    steps = [0, 3 if rest.startswith("m") else 4, 7] + ([10] if "7" in rest else [])
    return [base + s for s in steps]


def read_tune(path):
    t = dict(tempo=120.0, bars=8, loop=False, swell=0.2, chords=[], lines=[], drums="",
             arp=None, arp_gain=0.15, bass=0.35)
    with open(path) as f:
        for raw in f:
            words = raw.split()
            if not words or raw.startswith("#"):
                continue
            key, args = words[0], words[1:]
            if key == "tempo":
                t["tempo"] = float(args[0])
            elif key == "bars":
                t["bars"] = int(args[0])
            elif key == "loop":
                t["loop"] = True
            elif key == "swell":
                t["swell"] = float(args[0])
            elif key == "drums":
                t["drums"] = args[0]
            elif key == "bass":
                t["bass"] = float(args[0])
            elif key == "arp":
                t["arp"], t["arp_gain"] = args[0], float(args[1])
            elif key == "chords":
                t["chords"] = args
            elif key == "voice":
                t["lines"].append((float(args[1]), [a for a in args[2:] if a != "|"]))
            else:
                raise ValueError(f"{path}: unknown key {key}")
    return t


def length_of(t):
    """Samples in one pass, and samples per beat, as the mix expects them."""
    beats = t["bars"] * 4.0
    samples = round(beats * 60.0 / t["tempo"] * RATE)
    if t["loop"]:
        samples = (samples + FRAME // 2) // FRAME * FRAME
        return samples, samples / beats
    return samples, RATE * 60.0 / t["tempo"]


def notes_of(t, name):
    """(start sample, length in samples, channel, note, velocity) of one pass."""
    beats = t["bars"] * 4.0
    _, spb = length_of(t)
    kit = INSTRUMENTS[name]
    swell = t["swell"]

    def dyn(beat):  # every four bars the phrase swells towards its third bar
        return 1.0 - swell + swell * math.sin(math.pi * (beat % 16.0) / 16.0)

    def accent(beat):
        f = beat % 4.0
        return 1.0 if f < 0.01 else 0.9 if abs(f - 2) < 0.01 else 0.78

    def vel(role, scale):
        return max(1, min(127, round(VELOCITY[role] * scale)))

    out = []
    for ch, (_, tokens) in enumerate(t["lines"]):
        beat, k = 0.0, 0
        while beat < beats - 1e-6 and tokens:
            tok = tokens[k % len(tokens)]
            k += 1
            name_, _, ln = tok.partition(":")
            ln = float(ln) if ln else 1.0
            if name_ != "r":
                for n in name_.split("+"):  # "C5+E5" plays a dyad
                    out.append((beat * spb, ln * spb * 0.92, ch, midi_of(n),
                                vel("lead", dyn(beat) * accent(beat) * (1 if ch == 0 else 0.85))))
            beat += ln
    arp_ch, bass_ch = len(kit["lead"]), len(kit["lead"]) + 1
    for bar in range(t["bars"] if t["chords"] else 0):
        c = t["chords"][bar % len(t["chords"])]
        low, b0 = chord(c, 2), bar * 4.0
        if t["bass"] > 0:
            out.append((b0 * spb, 1.8 * spb, bass_ch, low[0], vel("bass", dyn(b0))))
            out.append(((b0 + 2) * spb, 1.8 * spb, bass_ch, low[2] - 12, vel("bass", 0.85 * dyn(b0))))
        if t["arp"]:
            mid = chord(c, 4)
            for s in range(8):
                n = mid[((s // 2 + 1) if s % 2 else 0) % len(mid)]
                out.append(((b0 + s * 0.5) * spb, 0.45 * spb, arp_ch, n,
                            vel("arp", dyn(b0) * (0.8 if s % 2 else 1.0))))
    if t["drums"]:
        for s in range(int(beats * 2)):  # one character per eighth note
            c = t["drums"][s % len(t["drums"])]
            if c in DRUM:
                out.append((s * spb / 2, spb / 4, 9, DRUM[c], vel("drums", dyn(s / 2.0))))
    return out


def varlen(n):
    b = [n & 0x7F]
    n >>= 7
    while n:
        b.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(b)


def write_midi(path, t, name):
    kit = INSTRUMENTS[name]
    samples, _ = length_of(t)
    passes = 3 if t["loop"] else 1
    events = []  # (tick, order, bytes): note-offs before note-ons at one tick
    programs = [(ch, p, "lead") for ch, p in enumerate(kit["lead"])]
    programs += [(len(kit["lead"]), kit["arp"], "arp"), (len(kit["lead"]) + 1, kit["bass"], "bass")]
    for ch, prog, role in programs:
        events.append((0, 0, bytes([0xC0 | ch, prog])))
        events.append((0, 0, bytes([0xB0 | ch, 7, VOLUME[role]])))
        events.append((0, 0, bytes([0xB0 | ch, 91, 40])))  # a little room
        events.append((0, 0, bytes([0xB0 | ch, 93, 0])))   # no chorus: it drifts across the seam
    events.append((0, 0, bytes([0xB9, 7, VOLUME["drums"]])))
    events.append((0, 0, bytes([0xB9, 91, 30])))
    for p in range(passes):
        for start, ln, ch, note, v in notes_of(t, name):
            on = round(start) + p * samples
            off = on + max(1, round(ln))
            events.append((on, 2, bytes([0x90 | ch, note, v])))
            events.append((off, 1, bytes([0x80 | ch, note, 0])))
    end = passes * samples + (0 if t["loop"] else RATE)
    events.append((end, 3, bytes([0xB0, 7, VOLUME["lead"]])))  # holds the render open to here
    events.sort(key=lambda e: (e[0], e[1]))
    track = bytearray(b"\x00\xff\x51\x03" + (10000).to_bytes(3, "big"))
    now = 0
    for tick, _, data in events:
        track += varlen(tick - now) + data
        now = tick
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 441))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: tune2midi.py TUNE OUT.mid")
    tune = sys.argv[1]
    name = tune.rsplit("/", 1)[-1].rsplit(".", 1)[0]
    if name not in INSTRUMENTS:
        sys.exit(f"tune2midi: no instruments for {name}")
    write_midi(sys.argv[2], read_tune(tune), name)


if __name__ == "__main__":
    main()
