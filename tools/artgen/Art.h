#pragma once
// The painted pieces that several picture groups share: season palettes,
// landscapes, panels, the characters and the bottles, so a cow on a card
// and a cow in a level are the same cow.

#include <string>

#include "Canvas.h"

namespace artgen {

struct Season {
  Rgb skyTop, skyBottom, farHill, nearHill, groundTop, groundBottom, leaf, leaf2, accent;
  const char* name;  // shown on cards, Chinese
};
// Missions 1..4: spring, summer, autumn, winter.
const Season& season(int mission);

// A season's landscape over the whole canvas with its ground edge at
// `groundY` (Cairo y); `quiet` keeps the band above the ground plain, for
// play fields.
// `fieldX`, `fieldW` (0: the whole width) name the part of the canvas that
// the composition (sun, quiet band) is laid out for; the rest is margin.
// `extend`: the sky, hills and ground go on that far past both sides (what
// lies between is painted as without it).
void paintLandscape(cairo_t* cr, int w, int h, int mission, double groundY, bool quiet,
                    uint32_t seed, double fieldX = 0, double fieldW = 0, int extend = 0);
void paintTree(cairo_t* cr, int mission, double x, double groundY, double size);
void paintCloud(cairo_t* cr, double x, double y, double s, double alpha);

// A cream card with a wooden rim, and a ribbon carrying a title.
void paintPanel(cairo_t* cr, double x, double y, double w, double h, Rgb fill = hex(0xfff4d6));
void paintRibbon(cairo_t* cr, double cx, double cy, double w, const std::string& title, Rgb colour);
// Darkens everything drawn so far, for pictures that sit behind a panel.
void veil(cairo_t* cr, int w, int h, double alpha);

// Characters, drawn with their centre at the current origin, in points.
void paintCow(cairo_t* cr, double w, double h, bool happy);
void paintBabyHead(cairo_t* cr, double r);
// The whole standing baby in its 150x230 picture box (origin top-left, feet
// on the bottom edge); `shoulder` gives it the shoulder its throwing arm
// turns at, for the game's body picture.
void paintBaby(cairo_t* cr, bool shoulder = false);
extern const Rgb kOnesie, kOnesieDark;
// kind 1..4 = plain, steer, speed-up, split; 5..8 = tool bottles of missions
// 1..4. The bottle is `h` tall, centred.
void paintBottle(cairo_t* cr, int kind, double h);
void paintMonster(cairo_t* cr, int kind, double size);
// The bonus door, one picture for the levels and the help page, in the box
// (0, 0, w, h).
void paintDoor(cairo_t* cr, double w, double h);

}  // namespace artgen
