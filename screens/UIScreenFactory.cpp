/*
 * Keeps an ordered list of screen templates and finds them by screen type or by name, the first
 * match winning. Find remembers its answers by type, so every change to the list also clears the
 * cache.
 */
#include "screens/UIScreenFactory.h"

#include "platform/Log.h"

namespace solitaire::screens {

UIScreenFactory& UIScreenFactory::Instance() {
    static UIScreenFactory factory;
    return factory;
}

void UIScreenFactory::Add(ScreenTemplate entry) {
    templates_.push_back(std::move(entry));
    cache_.clear();  // a cached miss may have a template now
}

void UIScreenFactory::Clear() {
    templates_.clear();
    cache_.clear();
}

const ScreenTemplate* UIScreenFactory::Find(const ScreenType& type) {
    auto cached = cache_.find(type.index);
    std::optional<size_t> found;
    if (cached != cache_.end()) {
        found = cached->second;
    } else {
        // Entries without a builder are skipped: if entries 0 and 1 share the type and 0 is empty,
        // 1 is cached.
        for (size_t i = 0; i < templates_.size(); ++i)
            if (templates_[i].build && templates_[i].screen == type) {
                found = i;
                break;
            }
        // An index survives the vector's reallocation; the pointer returned below does not outlast
        // a change to the list.
        cache_[type.index] = found;
    }
    if (!found) {
        Logger::Error(LogGroups::UI, "Can't find screen with name '" + type.name + "' in navigation pool.");
        return nullptr;
    }
    return &templates_[*found];
}

bool UIScreenFactory::Has(const ScreenType& type) const {
    for (const auto& t : templates_)
        if (t.build && t.screen == type) return true;
    return false;
}

const ScreenTemplate* UIScreenFactory::FindByName(const std::string& name) const {
    for (const auto& t : templates_)
        if (t.build && t.name == name) return &t;
    return nullptr;
}

}  // namespace solitaire::screens
