#pragma once
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/runtime/Scene.h"
#include "screens/ScreenType.h"

namespace solitaire::screens {

// A screen template: builds the view of one screen class into a fresh object, the screen
// component on that object.
struct ScreenTemplate {
    std::string name;
    ScreenType screen;
    rt::Template build;  // empty: the entry exists in the list but has nothing in it
};

// The list of screen templates, and a cache from screen type to template (misses included).
class UIScreenFactory {
public:
    static UIScreenFactory& Instance();

    void Add(ScreenTemplate entry);
    template <typename S>
    void Add(const std::string& name, rt::Template build) {
        Add(ScreenTemplate{name, ScreenType::Of<S>(), std::move(build)});
    }
    void Clear();

    // The first template carrying a screen of the type; logs
    // "Can't find screen with name '{0}' in navigation pool." when there is none.
    const ScreenTemplate* Find(const ScreenType& type);
    const ScreenTemplate* FindByName(const std::string& name) const;
    // Whether a template carries the type, without logging.
    bool Has(const ScreenType& type) const;
    const std::vector<ScreenTemplate>& Templates() const { return templates_; }

private:
    std::vector<ScreenTemplate> templates_;
    std::map<std::type_index, std::optional<size_t>> cache_;
};

}  // namespace solitaire::screens
