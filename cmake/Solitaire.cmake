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
# (not its subfolders); its headers are included as "folder/Header.h" from the repository root.
# A file "X.web.cpp" belongs to the web build only, where it takes the place of "X.cpp".
function(solitaire_library name)
  solitaire_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# solitaire_test(NAME DEPS ...): one GoogleTest program made of every .cpp in the current
# tests folder; each test case becomes a CTest test.
function(solitaire_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  target_compile_definitions(${name} PRIVATE SOLITAIRE_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             SOLITAIRE_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  # A hung test fails after two minutes instead of holding up the whole run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
