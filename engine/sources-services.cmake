# Platform services: log, assets, labels, sound, settings, HTTP, host shell, random.
target_sources(dunvel_engine PRIVATE
  src/Assets.cpp
  src/Audio.cpp
  src/Host.cpp
  src/HttpTransfer.cpp
  src/Label.cpp
  src/Log.cpp
  src/PageHooks.cpp
  src/Random.cpp
  src/Settings.cpp
  src/SettingsRecovery.cpp
  src/SettingsWaiting.cpp
  src/StoreLock.cpp
)
