# Every picture, sheet and sound is drawn at build time, in groups, each by
# its own program (tools/artgen), so that a change to one group's source
# redraws only that group. A stamp per group records that the group is
# complete.
if(NOT DUNVEL_ASSETS_DIR)
  set(_stamps "${CMAKE_BINARY_DIR}/asset-stamps")
  file(MAKE_DIRECTORY "${_stamps}" "${DUNVEL_ASSETS_OUT}")
  set(_art "${CMAKE_CURRENT_SOURCE_DIR}")
  # In a sanitizer tree the generator would fail on fontconfig's process-wide
  # caches, which are never freed; they are not leaks of ours.
  set(_run ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
  set(_all)

  set(_sources_backgrounds)
  set(_sources_ui)
  set(_sources_characters)
  set(_sources_fonts)
  # The tunes are played by General MIDI instruments: each .tune is written
  # as MIDI by our own script and rendered by FluidSynth with Debian's sound
  # font; the sounds group cuts, levels and encodes the renderings.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(DUNVEL_FLUIDSYNTH fluidsynth REQUIRED)
  find_file(DUNVEL_SOUNDFONT FluidR3_GM.sf2 PATHS /usr/share/sounds/sf2 REQUIRED NO_DEFAULT_PATH)
  set(_rendered "${CMAKE_BINARY_DIR}/music")
  file(MAKE_DIRECTORY "${_rendered}")
  file(GLOB _tunes CONFIGURE_DEPENDS "${_art}/music/*.tune")
  set(_sources_sounds)
  foreach(_tune IN LISTS _tunes)
    get_filename_component(_name "${_tune}" NAME_WE)
    add_custom_command(
      OUTPUT "${_rendered}/${_name}.wav"
      COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/tools/music/tune2midi.py" "${_tune}"
              "${_rendered}/${_name}.mid"
      COMMAND ${DUNVEL_FLUIDSYNTH} -n -i -q -T wav -F "${_rendered}/${_name}.wav" -r 44100 -g 0.5
              -o synth.chorus.active=0 -o synth.cpu-cores=1 "${DUNVEL_SOUNDFONT}"
              "${_rendered}/${_name}.mid"
      DEPENDS "${_tune}" "${PROJECT_SOURCE_DIR}/tools/music/tune2midi.py"
      COMMENT "Playing the tune ${_name}"
      VERBATIM)
    list(APPEND _sources_sounds "${_tune}" "${_rendered}/${_name}.wav")
  endforeach()
  set(_extra_sounds "${_rendered}")
  foreach(group backgrounds ui characters sounds fonts)
    add_custom_command(
      OUTPUT "${_stamps}/${group}.stamp"
      COMMAND ${_run} $<TARGET_FILE:dunvel_artgen_${group}> "${DUNVEL_ASSETS_OUT}" ${_extra_${group}}
      COMMAND ${CMAKE_COMMAND} -E touch "${_stamps}/${group}.stamp"
      DEPENDS dunvel_artgen_${group} ${_sources_${group}}
      WORKING_DIRECTORY "${_art}"
      COMMENT "Drawing the ${group}"
      VERBATIM)
    list(APPEND _all "${_stamps}/${group}.stamp")
  endforeach()

  # One sheet per level file "M-LL.level" -> "woodM_L.png" / "woodM_L.plist",
  # and its texture drawn at twice the pixels, "woodM_L@2x.png".
  set(_outlines "${_art}/levels/outlines.txt")
  file(GLOB _levels CONFIGURE_DEPENDS "${_art}/levels/*.level")
  foreach(level IN LISTS _levels)
    get_filename_component(_name "${level}" NAME_WE)
    if(NOT _name MATCHES "^([0-9]+)-0*([0-9]+)$")
      message(WARNING "level file name not of the form M-LL: ${level}")
      continue()
    endif()
    set(_base "wood${CMAKE_MATCH_1}_${CMAKE_MATCH_2}")
    add_custom_command(
      OUTPUT "${DUNVEL_ASSETS_OUT}/${_base}.png" "${DUNVEL_ASSETS_OUT}/${_base}.plist"
             "${DUNVEL_ASSETS_OUT}/${_base}@2x.png"
      COMMAND ${_run} $<TARGET_FILE:dunvel_artgen_level> "${level}" "${_outlines}" "${DUNVEL_ASSETS_OUT}"
      DEPENDS dunvel_artgen_level "${level}" "${_outlines}"
      COMMENT "Drawing the sheet ${_base}"
      VERBATIM)
    list(APPEND _all "${DUNVEL_ASSETS_OUT}/${_base}.png")
  endforeach()

  # The recorded solutions travel with the assets, for the autoplay demo.
  file(GLOB _solutions CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/solutions/*.txt")
  foreach(_solution ${_solutions})
    get_filename_component(_name "${_solution}" NAME)
    add_custom_command(OUTPUT "${DUNVEL_ASSETS_OUT}/solutions/${_name}"
      COMMAND ${CMAKE_COMMAND} -E copy "${_solution}" "${DUNVEL_ASSETS_OUT}/solutions/${_name}"
      DEPENDS "${_solution}"
      VERBATIM)
    list(APPEND _all "${DUNVEL_ASSETS_OUT}/solutions/${_name}")
  endforeach()

  add_custom_target(assets ALL DEPENDS ${_all})

  # Review: `ninja contactsheets` lays every picture out in <build>/contactsheets/.
  if(TARGET dunvel_contactsheet)
    add_custom_target(contactsheets
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/contactsheets"
      COMMAND dunvel_contactsheet "${DUNVEL_ASSETS_OUT}" "${CMAKE_BINARY_DIR}/contactsheets/sheet"
      DEPENDS assets dunvel_contactsheet
      VERBATIM)
  endif()
  # Review: `ninja montages` draws every level standing at rest, zoomed out,
  # and lays each mission's thirteen on one sheet in <build>/montages/.
  if(TARGET dunvel_montage AND TARGET levelcheck)
    add_custom_target(montages
      COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
              $<TARGET_FILE:levelcheck> --pictures "${CMAKE_BINARY_DIR}/montages/levels"
      COMMAND dunvel_montage "${CMAKE_BINARY_DIR}/montages/levels" "${CMAKE_BINARY_DIR}/montages"
      DEPENDS assets levelcheck dunvel_montage
      VERBATIM)
  endif()
endif()
