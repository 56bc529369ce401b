/*
 * Keeps integers and text in two in-memory maps and holds the process-wide store. Each setter
 * erases the key from the other map, so a key has one type at a time. Settings hands out whatever
 * store Install last put in place.
 */
#include "platform/SettingsStore.h"

namespace solitaire {

bool MemorySettingsStore::HasKey(const std::string& key) const {
    return ints_.count(key) != 0 || strings_.count(key) != 0;
}

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void MemorySettingsStore::SetInt(const std::string& key, int value) {
    // After SetString("a", "x"), SetInt("a", 5) leaves only the integer, so GetString("a") returns
    // its default.
    strings_.erase(key);
    ints_[key] = value;
}

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}

void MemorySettingsStore::SetString(const std::string& key, const std::string& value) {
    ints_.erase(key);
    strings_[key] = value;
}

void MemorySettingsStore::DeleteKey(const std::string& key) {
    ints_.erase(key);
    strings_.erase(key);
}

void MemorySettingsStore::DeleteAll() {
    ints_.clear();
    strings_.clear();
}

namespace {
std::shared_ptr<ISettingsStore>& Current() {
    static std::shared_ptr<ISettingsStore> store = std::make_shared<MemorySettingsStore>();
    return store;
}
}

// The reference doesn't keep the store alive across Install; hold Shared() for that.
ISettingsStore& Settings::Instance() { return *Current(); }

std::shared_ptr<ISettingsStore> Settings::Shared() { return Current(); }

void Settings::Install(std::shared_ptr<ISettingsStore> store) {
    // Null installs a fresh, empty memory store, so Instance() always has an object to
    // dereference.
    Current() = store ? std::move(store) : std::make_shared<MemorySettingsStore>();
}

}  // namespace solitaire
