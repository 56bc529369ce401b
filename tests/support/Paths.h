#pragma once
// Where a test finds the source tree and the built programs, and whole files read back.
#include <filesystem>
#include <string>

namespace solitaire::testsupport {

// SOLITAIRE_SOURCE_DIR (every test program sets it before main(), see TestEnvironment.cpp).
std::filesystem::path SourceDir();
// SOLITAIRE_BIN_DIR, else the bin folder beside the test program's folder (<build>/tests).
std::filesystem::path BinDir();
// A built program of <build>/bin, such as "solitaire" or "solitaire-devserver".
std::filesystem::path Program(const std::string& name);
// The whole file, or an empty text when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace solitaire::testsupport
