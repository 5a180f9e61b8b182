/*
 * Builds the fixed engine configuration that identifies the game.
 */
#include "shell/Identity.h"

engine::AppConfig gameIdentity() {
  engine::AppConfig config;
  config.title = "Dunvel";
  config.name = "dunvel";
  config.fallbackLanguage = "zh-cn";
  return config;
}
