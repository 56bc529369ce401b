#pragma once
#include <string>

namespace solitaire::network {

// The address as the logs may show it: a password in its user part ("https://user:secret@host")
// becomes "<redacted>", as a token in a body does; everything else is kept.
std::string MaskedAddress(const std::string& address);

}  // namespace solitaire::network
