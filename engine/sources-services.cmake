# Platform services: log, assets, labels, sound, settings, HTTP, host shell, random.
target_sources(dunvel_engine PRIVATE
  src/Log.cpp
)
