# The browser build (emscripten). The libraries come from scripts/web-deps,
# which builds them for WebAssembly and prints their merged prefix; they are
# offered under the same target names as the native packages, so the rest of
# CMakeLists.txt links them unchanged.
set(GULPORA_WEB_DEPS "" CACHE PATH "Merged prefix of the WebAssembly libraries (printed by scripts/web-deps)")
if(NOT GULPORA_WEB_DEPS OR NOT EXISTS "${GULPORA_WEB_DEPS}/include")
  message(FATAL_ERROR "GULPORA_WEB_DEPS must name the prefix scripts/web-deps prints (`make web` sets it)")
endif()

# Size over the last few percent of speed; exceptions as WebAssembly's own.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

set(_web "${GULPORA_WEB_DEPS}")
function(gulpora_web_lib name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(dirs "")
  foreach(d IN LISTS L_INCLUDES)
    list(APPEND dirs "${_web}/include/${d}")
  endforeach()
  set(libs "")
  foreach(l IN LISTS L_LIBS)
    if(NOT EXISTS "${_web}/lib/lib${l}.a")
      message(FATAL_ERROR "${_web}/lib/lib${l}.a is missing: run scripts/web-deps again")
    endif()
    list(APPEND libs "${_web}/lib/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dirs}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

gulpora_web_lib(nlohmann_json::nlohmann_json INCLUDES .)
gulpora_web_lib(pugixml::pugixml INCLUDES . LIBS pugixml)
gulpora_web_lib(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
gulpora_web_lib(SDL2::SDL2 INCLUDES . SDL2 LIBS SDL2)
gulpora_web_lib(PkgConfig::SDL2MIXER INCLUDES SDL2 LIBS SDL2_mixer)
gulpora_web_lib(Freetype::Freetype INCLUDES freetype2 LIBS freetype)
gulpora_web_lib(PkgConfig::HARFBUZZ INCLUDES harfbuzz LIBS harfbuzz)
gulpora_web_lib(PkgConfig::FRIBIDI INCLUDES fribidi LIBS fribidi)
# WebGL 2 comes with the compiler; fonts come from the bundled table (GULPORA_FONTCONFIG=OFF).
gulpora_web_lib(PkgConfig::EPOXY)

# Called once the game's targets exist: the page build and the node build
# link the same objects.
function(gulpora_web_targets)
  set(web_dir "${CMAKE_SOURCE_DIR}/src/app/web")
  # SDL calls these from its own JavaScript (emscripten adds them for its SDL
  # port); a file keeps their dollar signs away from the shell.
  file(WRITE "${CMAKE_BINARY_DIR}/sdl-js-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set(common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB)
  target_link_options(gulpora PRIVATE ${common} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -lidbfs.js "SHELL:--pre-js ${web_dir}/pre.js" "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    -sEXPORTED_RUNTIME_METHODS=FS -sEXIT_RUNTIME=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-funcs.json")
  set_property(TARGET gulpora APPEND PROPERTY LINK_DEPENDS "${web_dir}/pre.js")
  # The bundled fonts travel with the assets, as fonts/ inside them.
  if(TARGET gulpora_fonts)
    target_link_options(gulpora PRIVATE "SHELL:--preload-file ${GULPORA_FONT_DIR}@/assets/fonts")
    add_dependencies(gulpora gulpora_fonts)
  endif()
  configure_file("${web_dir}/index.html" "${CMAKE_BINARY_DIR}/index.html" COPYONLY)

  # Headless under node, on the machine's own files: the bot runs that the
  # suite compares with the native build's.
  add_executable(gulpora-node src/app/main.cpp)
  target_link_libraries(gulpora-node PRIVATE gulpora_game)
  target_link_options(gulpora-node PRIVATE ${common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${web_dir}/node-pre.js")
  set_property(TARGET gulpora-node APPEND PROPERTY LINK_DEPENDS "${web_dir}/node-pre.js")
endfunction()
