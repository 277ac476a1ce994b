# The game's own fonts: the installed Noto faces cut down to what the game's
# texts use (scripts/font-subsets.py), into GULPORA_FONT_DIR. The engine looks
# there first; a build without fontconfig has nothing else, and a build that
# packs its assets carries this folder as fonts/ inside them.
set(GULPORA_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
set(_font_script "${CMAKE_SOURCE_DIR}/scripts/font-subsets.py")

# Debian's python3-fonttools belongs to the system's python, which another
# python3 earlier on the PATH may hide.
find_package(Python3 COMPONENTS Interpreter QUIET)
set(GULPORA_FONT_PYTHON "")
foreach(py IN ITEMS "${Python3_EXECUTABLE}" /usr/bin/python3)
  if(py AND EXISTS "${py}")
    execute_process(COMMAND "${py}" "${_font_script}" --probe RESULT_VARIABLE rc ERROR_VARIABLE why OUTPUT_QUIET)
    if(rc EQUAL 0)
      set(GULPORA_FONT_PYTHON "${py}")
      break()
    endif()
  endif()
endforeach()

if(NOT GULPORA_FONT_PYTHON)
  if(GULPORA_FONTCONFIG)
    message(WARNING "No bundled fonts (${why}); the game uses the installed fonts only")
  else()
    message(FATAL_ERROR "GULPORA_FONTCONFIG=OFF needs the bundled fonts, which cannot be made here: ${why}")
  endif()
  return()
endif()

execute_process(COMMAND "${GULPORA_FONT_PYTHON}" "${_font_script}" --list OUTPUT_VARIABLE _font_names
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ";" _font_names "${_font_names}")
set(_font_files "")
foreach(name IN LISTS _font_names)
  list(APPEND _font_files "${GULPORA_FONT_DIR}/${name}")
endforeach()
file(GLOB _lang_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/lang/*.xml")
add_custom_command(
  OUTPUT ${_font_files}
  COMMAND "${GULPORA_FONT_PYTHON}" "${_font_script}" --out "${GULPORA_FONT_DIR}"
  DEPENDS "${_font_script}" ${_lang_files} "${CMAKE_SOURCE_DIR}/src/platform/text/Language.cpp"
  COMMENT "Cutting the bundled fonts down to the game's texts"
  VERBATIM)
add_custom_target(gulpora_fonts ALL DEPENDS ${_font_files})
add_dependencies(gulpora_engine gulpora_fonts)
