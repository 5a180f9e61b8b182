#pragma once
// What the engine is told about the game: the window title, the name before
// log lines and of saved pictures, and the language of the game's texts,
// whose font stands in where a label's own font lacks a character.

#include "engine/Application.h"

engine::AppConfig gameIdentity();
