#pragma once
// What a test puts before a program it starts under a real display, so that the sanitizer build's
// leak check sees that program as it would end on its own (see KeepLibrariesLoaded.cpp).
#include <string>

namespace solitaire::testsupport {

// Empty in a build without sanitizers; else "env LD_PRELOAD=... " (with a trailing blank).
std::string KeepLibrariesLoaded();

}  // namespace solitaire::testsupport
