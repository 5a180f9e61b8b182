#pragma once
// The entry of a program that draws one group. Each group has its own
// program, linked only with its own sources and the drawing kit, so that a
// change to one group's source redraws that group alone.

#include <functional>

namespace artgen {

// Checks that exactly `wanted` arguments follow the program's name (`usage`
// names them), makes the folder given as argument `outIndex` (counted from
// 0, none when negative) and calls `draw` with the arguments; a failure
// becomes one line on stderr and status 1, a wrong call status 2.
int runGroup(int argc, char** argv, const char* usage, int wanted, int outIndex,
             const std::function<void(char** args)>& draw);

}  // namespace artgen
