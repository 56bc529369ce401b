#pragma once
#include <string>
#include <typeindex>
#include <typeinfo>

namespace solitaire::screens {

// The readable class name of a type, without its namespaces ("SettingsScript").
std::string ReadableTypeName(const std::type_info& type);

// A screen class as the navigation knows it: its identity and the name used in logs.
struct ScreenType {
    std::type_index index;
    std::string name;

    template <typename S>
    static ScreenType Of() {
        return ScreenType{std::type_index(typeid(S)), ReadableTypeName(typeid(S))};
    }
    bool operator==(const ScreenType& o) const { return index == o.index; }
};

}  // namespace solitaire::screens
