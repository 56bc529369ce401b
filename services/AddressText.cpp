#include "services/AddressText.h"

namespace solitaire::network {

std::string MaskedAddress(const std::string& address) {
    size_t scheme = address.find("://");
    if (scheme == std::string::npos) return address;
    size_t hostStart = scheme + 3;
    size_t authorityEnd = address.find_first_of("/?#", hostStart);
    if (authorityEnd == std::string::npos) authorityEnd = address.size();
    // The user part ends at the last "@" of the authority: a password may itself hold an "@".
    size_t at = address.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at == std::string::npos || at < hostStart) return address;
    size_t colon = address.find(':', hostStart);
    if (colon == std::string::npos || colon > at) return address;
    return address.substr(0, colon + 1) + "<redacted>" + address.substr(at);
}

}  // namespace solitaire::network
