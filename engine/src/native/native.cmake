# The engine on the desktop: the platform sources the browser build replaces
# with those of src/web/.
target_sources(dunvel_engine PRIVATE
  src/native/AppPlatform.cpp
  src/native/DesktopQuery.cpp
  src/native/FontLookup.cpp
  src/native/HostPlatform.cpp
  src/native/Http.cpp
  src/native/Packs.cpp
)
