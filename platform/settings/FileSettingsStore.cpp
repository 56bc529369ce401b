#include "platform/settings/FileSettingsStore.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;

FileSettingsStore::FileSettingsStore(fs::path file, Clock clock) : file_(std::move(file)), clock_(std::move(clock)) {
    Load();
}

fs::path FileSettingsStore::FileIn(const fs::path& dataFolder) { return dataFolder / FileName; }

void FileSettingsStore::Load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;

    std::string problem;
    try {
        std::ifstream in(file_, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open the file");
        std::stringstream text;
        text << in.rdbuf();
        auto json = nlohmann::json::parse(text.str());
        if (!json.is_object()) throw std::runtime_error("the file holds no JSON object");
        for (auto& [key, value] : json.items()) {
            if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                value.get<int64_t>() <= std::numeric_limits<int>::max()) {
                values_[key] = value.get<int>();
            } else if (value.is_string()) {
                values_[key] = value.get<std::string>();
            } else {
                Logger::Warning(LogGroups::System, "Settings: ignoring value of unexpected type under key \"" + key + "\"");
            }
        }
        return;
    } catch (const std::exception& e) {
        problem = e.what();
    }

    values_.clear();
    fs::path aside = file_;
    aside += ".damaged";
    fs::rename(file_, aside, ec);
    Logger::Error(LogGroups::System, "Settings: the settings file " + file_.string() + " is damaged (" + problem +
                                         "); starting with defaults, the old file is kept as " + aside.string());
}

bool FileSettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

int FileSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

void FileSettingsStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(value)) return;
    values_[key] = value;
    MarkChanged();
}

std::string FileSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void FileSettingsStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(value)) return;
    values_[key] = value;
    MarkChanged();
}

void FileSettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key) != 0) MarkChanged();
}

void FileSettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return;
    values_.clear();
    MarkChanged();
}

void FileSettingsStore::MarkChanged() {
    if (!dirty_) dueAt_ = clock_() + FlushDelay;
    dirty_ = true;
}

bool FileSettingsStore::HasPendingChanges() const {
    std::lock_guard lock(mutex_);
    return dirty_;
}

void FileSettingsStore::Tick() {
    {
        std::lock_guard lock(mutex_);
        if (!dirty_ || clock_() < dueAt_) return;
    }
    Flush();
}

void FileSettingsStore::Flush() {
    std::lock_guard lock(mutex_);
    if (!dirty_) return;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        std::visit([&json, &name = key](const auto& v) { json[name] = v; }, value);
    if (WriteFile(json.dump(2))) {
        dirty_ = false;
    } else {
        dueAt_ = clock_() + FlushDelay;  // try again later, without a log line every frame
    }
}

bool FileSettingsStore::WriteFile(const std::string& text) const {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    fs::path temporary = file_;
    temporary += ".tmp";

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Logger::Error(LogGroups::System, "Settings: cannot write " + temporary.string() + ": " + std::strerror(errno));
        return false;
    }
    const char* data = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        data += written;
        left -= size_t(written);
    }
    // The rename must not overtake the data: a crash right after it would leave an empty file.
    if (ok && ::fsync(fd) != 0) ok = false;
    int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        Logger::Error(LogGroups::System, "Settings: writing " + temporary.string() + " failed: " + std::strerror(savedErrno));
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, file_, ec);
    if (ec) {
        Logger::Error(LogGroups::System, "Settings: cannot replace " + file_.string() + ": " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}
