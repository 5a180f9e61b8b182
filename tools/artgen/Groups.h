#pragma once
// One entry per generated group; each writes its files into `out`.

#include <string>

namespace artgen {

void makeBackgrounds(const std::string& out);
void makeUi(const std::string& out);
void makeCharacters(const std::string& out);
// The music from the instruments' renderings NAME.wav in `rendered`.
void makeSounds(const std::string& out, const std::string& rendered);
void makeFontsConf(const std::string& out);
// The desktop icon "NAME" in the hicolor sizes (and scalable) under `out`.
void makeIcon(const std::string& out, const std::string& name);
// One level's sheet "woodM_L.png/.plist" from its "M-LL.level" file.
void makeLevelSheet(const std::string& levelFile, const std::string& outlines,
                    const std::string& out);

}  // namespace artgen
