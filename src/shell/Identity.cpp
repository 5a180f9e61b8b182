/*
 * Fills the engine's configuration with the game's names, fallback language and window class.
 */
#include "shell/Identity.h"

#include "InstallLayout.h"

engine::AppConfig gameIdentity() {
  engine::AppConfig config;
  config.title = "Dunvel";
  config.name = "dunvel";
  config.fallbackLanguage = "zh-cn";
  config.windowClass = kDesktopId;
  return config;
}
