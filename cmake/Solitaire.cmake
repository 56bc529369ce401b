# solitaire_headers(TARGET SCOPE): TARGET's include path shows the headers of its own folder and
# nothing else. They are linked into <build>/include/<target>/<folder>/, so "engine/Solitaire.h"
# compiles only in code that links engine, directly or through a library that does.
function(solitaire_headers target scope)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Made afresh at every configure run, so a removed header is gone from the include path too.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# solitaire_layer(TARGET SCOPE): the headers of a folder of the product code (a library or a
# program), its folder recorded for the layering test (see solitaire_write_layering_links).
function(solitaire_layer target scope)
  solitaire_headers(${target} ${scope})
  if(NOT scope STREQUAL "INTERFACE")
    solitaire_use_pch(${target} std_pch)
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES SOLITAIRE_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY SOLITAIRE_LAYERED_TARGETS ${target})
endfunction()

# solitaire_sources(VAR FOLDER): the .cpp files of a folder for this build. "X.web.cpp" files are
# the browser's versions: the web build uses them instead of "X.cpp", other builds leave them out.
function(solitaire_sources var folder)
  file(GLOB all CONFIGURE_DEPENDS ${folder}/*.cpp)
  set(chosen)
  foreach(file IN LISTS all)
    if(file MATCHES "\\.web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND chosen ${file})
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" ".web.cpp" browser_version ${file})
      if(NOT (EMSCRIPTEN AND EXISTS ${browser_version}))
        list(APPEND chosen ${file})
      endif()
    endif()
  endforeach()
  set(${var} ${chosen} PARENT_SCOPE)
endfunction()

# solitaire_library(NAME DEPS ...): one library per folder, made of every .cpp in the folder
# (not its subfolders); its headers are included as "folder/Header.h".
# A file "X.web.cpp" belongs to the web build only, where it takes the place of "X.cpp".
function(solitaire_library name)
  solitaire_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(sources)
    add_library(${name} STATIC ${sources})
    solitaire_layer(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    solitaire_layer(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# solitaire_fast_under_sanitizers(TARGET [SOURCE ...]): unoptimised under the sanitizers, the
# searches and game logic that many tests run took most of that run. TARGET (or only the named
# sources of it) is built with -O1 there: still instrumented, its checks still on.
function(solitaire_fast_under_sanitizers target)
  if(NOT SOLITAIRE_SANITIZE)
    return()
  endif()
  if(ARGN)
    # A precompiled header made without -O1 does not fit these sources.
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
                                PROPERTIES COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
  else()
    target_compile_options(${target} PRIVATE -O1)
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# solitaire_write_layering_links(FILE): writes "folder: linked-folder ..." for every target that
# solitaire_layer set up, so that the layering test can hold the link lists to its table.
# Called once, after every folder was added.
function(solitaire_write_layering_links file)
  get_property(targets GLOBAL PROPERTY SOLITAIRE_LAYERED_TARGETS)
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} SOLITAIRE_FOLDER)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    set(used "")
    foreach(link IN LISTS links)
      if(TARGET ${link})
        get_target_property(linked ${link} SOLITAIRE_FOLDER)
        if(linked AND NOT linked STREQUAL folder)
          list(APPEND used ${linked})
        endif()
      endif()
    endforeach()
    list(JOIN used " " used)
    string(APPEND text "${folder}: ${used}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()

# The standard headers most files include, parsed once per build instead of once per file
# (a third of a small file's compile). A program built with other flags than the shared
# precompiled header would parse them again: -Winvalid-pch makes that an error, not a slowdown.
# SOLITAIRE_PCH=OFF builds without, to show a file that forgot one of them.
set(SOLITAIRE_STD_HEADERS <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory>
                          <optional> <stdexcept> <string> <utility> <vector>)
option(SOLITAIRE_PCH "Precompile the standard headers most files include" ON)

# solitaire_shared_pch(NAME HEADER ... [LINK target ...]): an empty object library that owns the
# precompiled HEADERs the targets of solitaire_use_pch(... NAME) reuse.
function(solitaire_shared_pch name)
  cmake_parse_arguments(PARSE_ARGV 1 pch "" "" "LINK")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${pch_LINK})
  target_precompile_headers(${name} PRIVATE ${pch_UNPARSED_ARGUMENTS})
endfunction()

function(solitaire_use_pch target name)
  # Emscripten's clang takes a precompiled header only with the very defines it was made with.
  if(NOT SOLITAIRE_PCH OR EMSCRIPTEN)
    return()
  endif()
  if(NOT TARGET ${name})
    if(name STREQUAL "std_pch")
      solitaire_shared_pch(std_pch ${SOLITAIRE_STD_HEADERS})
    else()
      # The test programs': the standard headers and the test and JSON libraries.
      solitaire_shared_pch(test_pch ${SOLITAIRE_STD_HEADERS} <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
                           LINK GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${name})
  # g++ 12 takes std::string code it inlines from a precompiled header for out of bounds (falsely:
  # the same code from the header itself passes). The sanitizer build checks bounds as it runs.
  target_compile_options(${target} PRIVATE -Winvalid-pch -Wno-array-bounds -Wno-stringop-overflow
                         -Wno-stringop-overread)
endfunction()

# solitaire_test(NAME DEPS ... [HIDDEN SUITE ...]): one GoogleTest program made of every .cpp in
# the current tests folder; each test case becomes a CTest test, except those of the HIDDEN
# suites (the child processes of tests that start this program again, and tests that a CTest
# test of their own runs with its settings).
function(solitaire_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "HIDDEN")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${test_UNPARSED_ARGUMENTS} GTest::gtest_main GTest::gmock)
  solitaire_headers(${name} PRIVATE)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_compile_definitions(${name} PRIVATE SOLITAIRE_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             SOLITAIRE_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  solitaire_use_pch(${name} test_pch)
  set(filter "")
  if(test_HIDDEN)
    list(TRANSFORM test_HIDDEN APPEND ".*")
    list(JOIN test_HIDDEN ":" filter)
    set(filter TEST_FILTER "-${filter}")
  endif()
  # A hung test fails after two minutes instead of holding up the whole run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter} PROPERTIES TIMEOUT 120)
endfunction()

# solitaire_test_runs(TEST PROGRAM ...): TEST starts these built programs while it runs, so they
# are made before TEST is linked. A link dependency, not add_dependencies: that would keep every
# source of TEST from compiling until the programs were linked.
function(solitaire_test_runs test)
  if(NOT TARGET ${test})
    return()
  endif()
  foreach(program IN LISTS ARGN)
    set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endforeach()
endfunction()
