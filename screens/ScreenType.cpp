/*
 * Turns a runtime type into the short class name that ScreenType::Of keeps for logs; screen types
 * are compared by index, not by this text.
 */
#include "screens/ScreenType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace solitaire::screens {

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop namespaces, but keep template arguments whole ("UIScreen<SimplePopupIntent>").
    size_t angle = name.find('<');
    // The search starts at the first "<", so "ns::Popup<ns::Intent>" is cut before Popup and not
    // inside the argument.
    size_t lastColon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (lastColon != std::string::npos) name = name.substr(lastColon + 2);
    return name;
}

}  // namespace solitaire::screens
