#pragma once
#include <string>

namespace solitaire {

// Puts the text on the system's clipboard; false (and a logged warning) when it cannot.
bool CopyToClipboard(const std::string& text);

}  // namespace solitaire
