/*
 * Finds the source and program folders from the environment, with fallbacks, and reads whole
 * files.
 */
#include "tests/support/Paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace solitaire {

namespace fs = std::filesystem;

namespace testsupport {

fs::path SourceDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("SOLITAIRE_SOURCE_DIR"); dir && *dir) return dir;
    return SOLITAIRE_TEST_SOURCE_DIR;
}

fs::path BinDir() {
    if (const char* dir = std::getenv("SOLITAIRE_BIN_DIR"); dir && *dir) return dir;
    std::error_code error;
    auto self = fs::read_symlink("/proc/self/exe", error);
    // For a test at /build/tests/unit, the two parent steps give /build, and the result is
    // /build/bin. If the link cannot be read, a "bin" relative to the working folder is used.
    return error ? fs::path("bin") : self.parent_path().parent_path() / "bin";
}

fs::path Program(const std::string& name) { return BinDir() / name; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport

}  // namespace solitaire
