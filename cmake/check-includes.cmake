# cmake -DLIST=FILE -DROOT=DIR [-DSTAMP=FILE] -P check-includes.cmake
#
# Refuses an #include that climbs folders ("../game/GameCR.h") in the
# engine's and the layers' sources. The layer views only hold the layers a
# library links, but the compiler looks beside the including file first, so
# a climbing path would reach any header of any layer and the views would
# never see it. LIST holds one source path a line; paths are told relative
# to ROOT. STAMP is written when every file passes.
if(NOT LIST OR NOT ROOT)
  message(FATAL_ERROR "check-includes: give -DLIST=FILE -DROOT=DIR")
endif()
file(STRINGS "${LIST}" sources)
set(faults "")
foreach(source IN LISTS sources)
  if(NOT EXISTS "${source}")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
      set(path "${CMAKE_MATCH_1}")
      if(path MATCHES "(^|[/\\\\])\\.\\.([/\\\\]|$)")
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(APPEND faults "\n  ${shown}: #include \"${path}\"")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "An include climbs out of its folder:${faults}\n"
          "Name a header by its layer (\"game/GameCR.h\"); a layer reaches only the "
          "layers it links (src/*/CMakeLists.txt).")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
