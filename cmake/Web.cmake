# The browser build (Emscripten): the libraries come from scripts/web-deps, compiled from Debian's
# source packages into build/web-deps/<release>/prefix; no threads, no curl, no tests.

if(NOT SOLITAIRE_WEB_DEPS)
  file(STRINGS /etc/os-release codename_line REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" codename "${codename_line}")
  set(SOLITAIRE_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/${codename}/prefix)
endif()
set(SOLITAIRE_WEB_DEPS ${SOLITAIRE_WEB_DEPS} CACHE PATH "The libraries of the web build (scripts/web-deps)")
if(NOT EXISTS ${SOLITAIRE_WEB_DEPS}/.built)
  message(FATAL_ERROR "The web build's libraries are missing in ${SOLITAIRE_WEB_DEPS}: run scripts/web-deps (or scripts/web)")
endif()

# Debian's Emscripten ships a C++ library without <coroutine> and floating-point from_chars: the
# compat folder supplies both (see its files). One thread: the database writer runs its passes
# on the main loop. C++ exceptions are caught as on the desktop, by the browser's WebAssembly
# exceptions: no JavaScript between a call that may throw and its caller, and a smaller program.
add_compile_options(-fwasm-exceptions -mtail-call
                    "SHELL:-isystem ${CMAKE_SOURCE_DIR}/platform/web/compat"
                    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/compat/WebCompat.h>")
add_compile_definitions(SOLITAIRE_NO_THREADS)
add_link_options(-fwasm-exceptions -mtail-call)

function(solitaire_web_import target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${SOLITAIRE_WEB_DEPS}/lib/${file})
  target_include_directories(${target} INTERFACE ${ARGN})
endfunction()
set(web_include ${SOLITAIRE_WEB_DEPS}/include)
solitaire_web_import(SDL2::SDL2 libSDL2.a ${web_include}/SDL2)
solitaire_web_import(web_freetype libfreetype.a)
solitaire_web_import(SDL2_ttf::SDL2_ttf libSDL2_ttf.a ${web_include}/SDL2)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE web_freetype SDL2::SDL2)
solitaire_web_import(SDL2_image::SDL2_image libSDL2_image.a ${web_include}/SDL2)
target_link_libraries(SDL2_image::SDL2_image INTERFACE SDL2::SDL2)
solitaire_web_import(SDL2_mixer::SDL2_mixer libSDL2_mixer.a ${web_include}/SDL2)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)
solitaire_web_import(SQLite::SQLite3 libsqlite3.a ${web_include})
solitaire_web_import(SQLiteCpp libSQLiteCpp.a ${web_include})
target_link_libraries(SQLiteCpp INTERFACE SQLite::SQLite3)
solitaire_web_import(fmt::fmt libfmt.a ${web_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${web_include})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 INTERFACE ${web_include})
# No threads in the browser build: the name stays so that the folders link alike.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The HTTP transport of the web build (services/HttpTransport.web.cpp) is the browser's fetch,
# which Emscripten links by this switch; the folders keep linking the name of the desktop's library.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
target_link_options(CURL::libcurl INTERFACE -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0)

# solitaire_web_page(TARGET): the game program as a page in the build folder: index.html (a copy of
# platform/web/index.html), index.js and index.wasm; fonts and configuration built into them.
function(solitaire_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/platform/web)
  # The fonts go into the download with the characters the game can show (Latin, punctuation,
  # arrows, shapes, the check mark and the card suits' symbols), a fifth of their size; glyphs,
  # metrics, hinting and the kerning table stay as they are, so text looks and measures as on the
  # desktop. The layout tables go: the browser's SDL_ttf shapes no text (no HarfBuzz) and kerns
  # by the kerning table alone. They keep their place in the file system, where the program
  # looks for them.
  set(font_dir /usr/share/fonts/truetype/dejavu)
  set(characters "U+0020-007E,U+00A0-00FF,U+0131,U+0152-0153,U+2000-206F,U+20AC,U+2122,U+2190-21FF,U+2212,U+2215,U+25A0-25FF,U+2660-2667,U+2713,U+FFFD")
  set(fonts)
  set(embedded)
  foreach(font IN ITEMS DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS ${font_dir}/${font})
      message(FATAL_ERROR "${font_dir}/${font} is missing (Debian package fonts-dejavu-core)")
    endif()
    set(subset ${CMAKE_BINARY_DIR}/fonts/${font})
    add_custom_command(OUTPUT ${subset} DEPENDS ${font_dir}/${font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
      COMMAND /usr/bin/python3 -m fontTools.subset ${font_dir}/${font} --output-file=${subset}
              --unicodes=${characters} --legacy-kern --notdef-outline
              --drop-tables=GSUB,GPOS,GDEF,MATH --ignore-missing-unicodes
      COMMENT "Subsetting ${font} for the page (Debian package python3-fonttools)" VERBATIM)
    list(APPEND fonts ${subset})
    list(APPEND embedded "SHELL:--embed-file ${subset}@${font_dir}/${font}")
  endforeach()
  target_link_libraries(${target} PRIVATE web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                        LINK_DEPENDS "${web}/page.js;${web}/audio.js;${web}/library-functions.json;${fonts}")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html DEPENDS ${web}/index.html
                     COMMAND ${CMAKE_COMMAND} -E copy ${web}/index.html ${CMAKE_BINARY_DIR}/index.html)
  # The program's functions by name in the browser's profiles (tests/web/startup_timing.mjs
  # --profile), at the cost of a larger download: cmake --preset web -DSOLITAIRE_WEB_PROFILING=ON.
  option(SOLITAIRE_WEB_PROFILING "Keep the function names in the web build's program" OFF)
  if(SOLITAIRE_WEB_PROFILING)
    target_link_options(${target} PRIVATE --profiling-funcs)
  endif()
  add_custom_target(${target}-page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${fonts})
  add_dependencies(${target} ${target}-page)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMALLOC=emmalloc
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -lidbfs.js
    # SDL's browser audio calls Emscripten's JavaScript functions from its inline JavaScript,
    # where the linker cannot see them: they are named in this file.
    "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json"
    "SHELL:--pre-js ${web}/page.js"
    "SHELL:--pre-js ${web}/audio.js"
    ${embedded}
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/config/services.json@/config/services.json"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/config/RemoteConfig.json@/config/RemoteConfig.json")
endfunction()
