# The libraries of the browser build, as built to wasm by tools/web/deps.sh
# into DUNVEL_WEB_PREFIX. They keep the target names of the native build so
# the rest of the tree links the same way. Their static CMake builds install
# no .pc files, and SDL2_image's package file asks for JPEG and PNG even with
# the stb backend, so those are named here directly.
set(DUNVEL_WEB_PREFIX "" CACHE PATH "Where tools/web/deps.sh installed the wasm libraries")
if(NOT DUNVEL_WEB_PREFIX OR NOT EXISTS "${DUNVEL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "DUNVEL_WEB_PREFIX must name the wasm libraries (run ./web)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${DUNVEL_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${DUNVEL_WEB_PREFIX}")
find_package(SDL2 REQUIRED CONFIG)
# SDL's configure found iconv in emscripten's libc and names it as a library
# of its own, which does not exist there.
get_target_property(_sdl_libs SDL2::SDL2-static INTERFACE_LINK_LIBRARIES)
if(_sdl_libs)
  list(REMOVE_ITEM _sdl_libs iconv "$<LINK_ONLY:iconv>")
  set_target_properties(SDL2::SDL2-static PROPERTIES INTERFACE_LINK_LIBRARIES "${_sdl_libs}")
endif()

function(dunvel_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${DUNVEL_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${DUNVEL_WEB_PREFIX}/include;${DUNVEL_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
dunvel_web_library(PkgConfig::FREETYPE libfreetype.a)
dunvel_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a SDL2::SDL2-static)
dunvel_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a SDL2::SDL2-static)
dunvel_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a PkgConfig::FREETYPE SDL2::SDL2-static)
dunvel_web_library(PkgConfig::TINYXML2 libtinyxml2.a)
dunvel_web_library(PkgConfig::SQLITE3 libsqlite3.a)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
