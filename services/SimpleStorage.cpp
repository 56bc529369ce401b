/*
 * Keeps one JSON file per key under a data folder, each value wrapped with the time it was saved.
 * Saving, loading and deleting all find their file through FilePathForKey, so a key is checked the
 * same way everywhere. SetPersistentDataPath chooses the folder; files saved under an earlier one
 * are not moved. Saving throws on failure, while loading reports none.
 */
#include "services/SimpleStorage.h"

#include "platform/DateTime.h"
#include "platform/JsonInput.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace solitaire {

namespace fs = std::filesystem;

SimpleStorage& SimpleStorage::Instance() {
    static SimpleStorage instance;
    return instance;
}

void SimpleStorage::SetPersistentDataPath(const fs::path& folder) { savePath_ = folder / FolderName; }

fs::path SimpleStorage::FilePathForKey(const std::string& key) const {
    // Keys come from code, but a key must never reach outside the storage folder.
    if (key.empty() || key.front() == '/' || key.find('\\') != std::string::npos || key.find('\0') != std::string::npos)
        throw std::invalid_argument("SimpleStorage: unusable key \"" + key + "\"");
    fs::path relative;
    std::stringstream parts(key);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..")
            throw std::invalid_argument("SimpleStorage: unusable key \"" + key + "\"");
        relative /= part;
    }
    // std::getline yields no empty last part for "a/", so the loop misses it.
    if (key.back() == '/') throw std::invalid_argument("SimpleStorage: unusable key \"" + key + "\"");
    fs::path file = savePath_ / relative;
    // Appended, not swapped in as an extension: "b.c" gives b.c.json, so "b.c" and "b.d" stay
    // apart.
    file += ".json";
    return file;
}

void SimpleStorage::SaveJson(const std::string& key, const nlohmann::ordered_json& value) {
    fs::path file = FilePathForKey(key);
    nlohmann::ordered_json wrapper;
    wrapper["value"] = value;
    wrapper["savedAt"] = DateTime::ToRoundTrip(DateTime::Now());
    // Serialized before the disk is touched, so text that is not valid UTF-8 throws without
    // changing the stored file.
    std::string text = wrapper.dump();

    fs::create_directories(file.parent_path());
    // Written beside the file and renamed over it, so that a kill never leaves half a file.
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw fs::filesystem_error("SimpleStorage: cannot create", temporary, std::make_error_code(std::errc::io_error));
        out.write(text.data(), std::streamsize(text.size()));
        // Closed before the check so that a failed flush shows, and before the rename so that a
        // short file does not replace the good one.
        out.close();
        if (!out) throw fs::filesystem_error("SimpleStorage: cannot write", temporary, std::make_error_code(std::errc::io_error));
    }
    fs::rename(temporary, file);
}

// An unusable key, an unreadable file, damaged JSON and an absent "value" all give none; callers
// cannot tell them apart.
std::optional<nlohmann::ordered_json> SimpleStorage::LoadWrapper(const std::string& key) const {
    try {
        fs::path file = FilePathForKey(key);
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        auto wrapper = JsonInput::Parse<nlohmann::ordered_json>(text.str());
        if (!wrapper.is_object() || !wrapper.contains("value")) return std::nullopt;
        return wrapper;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An unusable key throws here, unlike in LoadWrapper; a missing file is no error.
void SimpleStorage::Delete(const std::string& key) {
    fs::path file = FilePathForKey(key);
    if (fs::exists(file)) fs::remove(file);
}

}  // namespace solitaire
