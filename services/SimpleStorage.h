#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

namespace solitaire {

// Small values kept as JSON files under a key, with the time they were saved. The file of
// the key "ORVAnalytics/remote_config" is "<data folder>/SimpleStorage/ORVAnalytics/remote_config.json"
// and holds one compact object: {"value": <the value>, "savedAt": "<UTC, round-trip text>"}.
// Main thread only; each call opens and closes its file.
class SimpleStorage {
public:
    static constexpr const char* FolderName = "SimpleStorage";

    static SimpleStorage& Instance();

    // SavePath becomes "<folder>/SimpleStorage".
    void SetPersistentDataPath(const std::filesystem::path& folder);
    const std::filesystem::path& SavePath() const { return savePath_; }

    // SavePath / key + ".json". Keys are relative paths of plain names joined by "/"; an empty,
    // absolute or climbing key ("..") throws std::invalid_argument.
    std::filesystem::path FilePathForKey(const std::string& key) const;

    // Replaces the key's file; file-system errors throw std::filesystem::filesystem_error.
    template <typename T>
    void Save(const std::string& key, const T& value) {
        SaveJson(key, nlohmann::ordered_json(value));
    }
    void SaveJson(const std::string& key, const nlohmann::ordered_json& value);

    // The stored value as T, or defaultValue when the file is missing, unreadable, not a
    // wrapper, nested deeper than the JSON reader allows (the wrapper counts as one level),
    // or its value does not convert to T. A stored null reads as an empty T when T
    // can be empty (std::optional, a JSON value), and as defaultValue otherwise.
    template <typename T>
    T Load(const std::string& key, T defaultValue) const {
        auto wrapper = LoadWrapper(key);
        if (!wrapper) return defaultValue;
        const auto& value = (*wrapper)["value"];
        try {
            if (value.is_null()) {
                if constexpr (IsNullable<T>::value) return T{};
                return defaultValue;
            }
            return Convert<T>(value);
        } catch (const std::exception&) {
            return defaultValue;
        }
    }

    // Removes the key's file when it exists; file-system errors throw.
    void Delete(const std::string& key);

private:
    template <typename T>
    struct IsNullable : std::false_type {};
    template <typename T>
    struct IsNullable<std::optional<T>> : std::true_type {};

    template <typename T>
    static T Convert(const nlohmann::ordered_json& value) {
        if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
            return value;
        } else if constexpr (std::is_same_v<T, nlohmann::json>) {
            return nlohmann::json(value);
        } else if constexpr (IsNullable<T>::value) {
            return T(Convert<typename T::value_type>(value));
        } else {
            return value.template get<T>();
        }
    }

    std::optional<nlohmann::ordered_json> LoadWrapper(const std::string& key) const;

    std::filesystem::path savePath_ = FolderName;
};

template <>
struct SimpleStorage::IsNullable<nlohmann::json> : std::true_type {};
template <>
struct SimpleStorage::IsNullable<nlohmann::ordered_json> : std::true_type {};

}  // namespace solitaire
