/*
 * Keeps the settings in a map in memory, filled from the file once at construction and written
 * back as one JSON text. Setters and deletions change the map under mutex_ and mark it dirty with
 * a due time; Tick compares that time with the clock and hands over to Flush. Flush takes
 * writeMutex_ first and mutex_ inside it, and holds mutex_ only to copy the values out and later
 * to record the result. Code that needs both locks must keep that order, or two threads can block
 * each other.
 */
#include "platform/settings/FileSettingsStore.h"

#include "platform/JsonInput.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace solitaire {

namespace fs = std::filesystem;

// Load takes no lock, because no other thread can know the object before its constructor returns.
FileSettingsStore::FileSettingsStore(fs::path file, Clock clock) : file_(std::move(file)), clock_(std::move(clock)) {
    Load();
}

fs::path FileSettingsStore::FileIn(const fs::path& dataFolder) { return dataFolder / FileName; }

void FileSettingsStore::Load() {
    std::error_code ec;
    // A write cut short by a kill leaves its temporary file; the real file is still whole.
    fs::path temporary = file_;
    // Appends to the name without a separator: settings.json becomes settings.json.tmp, the same
    // name WriteFile uses.
    temporary += ".tmp";
    if (fs::is_regular_file(temporary, ec)) fs::remove(temporary, ec);
    // No file, as on a first run, is not damage: the map stays empty and nothing is logged.
    if (!fs::exists(file_, ec)) return;

    std::string problem;
    try {
        std::ifstream in(file_, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open the file");
        std::stringstream text;
        text << in.rdbuf();
        auto json = JsonInput::Parse(text.str());
        if (!json.is_object()) throw std::runtime_error("the file holds no JSON object");
        for (auto& [key, value] : json.items()) {
            // Only integers that fit an int; a huge unsigned number must not wrap round into one.
            const bool fits = value.is_number_unsigned()
                                  ? value.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                  : value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                        value.get<int64_t>() <= std::numeric_limits<int>::max();
            // For example 4294967297 is above 2147483647 and is skipped with a warning; converted
            // to a 32-bit int it would have become 1.
            if (fits) {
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

    // Drops entries read before the exception, so that a half-read file does not mix with
    // defaults.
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
    // Null when the key holds a text: a value of the other type reads as the default, like a
    // missing key.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string FileSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void FileSettingsStore::SetInt(const std::string& key, int value) { Store(key, value); }

void FileSettingsStore::SetString(const std::string& key, const std::string& value) { Store(key, value); }

void FileSettingsStore::Store(const std::string& key, Value value) {
    const TimePoint now = clock_();  // the clock is the caller's code: read it outside the lock
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // Storing an equal value again causes no write, so callers may set the same value repeatedly.
    // An int and a text never compare equal, so a change of type counts as a change.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    MarkChanged(now);
}

void FileSettingsStore::DeleteKey(const std::string& key) {
    const TimePoint now = clock_();
    std::lock_guard lock(mutex_);
    // Deleting an absent key erases nothing and so schedules no write.
    if (values_.erase(key) != 0) MarkChanged(now);
}

void FileSettingsStore::DeleteAll() {
    const TimePoint now = clock_();
    std::lock_guard lock(mutex_);
    if (values_.empty()) return;
    values_.clear();
    MarkChanged(now);
}

void FileSettingsStore::MarkChanged(TimePoint now) {
    // Only the first pending change sets the time: changes at 0 s and 2 s are both due at 3 s, so
    // steady changes cannot put the write off forever. After a failed write dirty_ is still set,
    // so a new change does not shorten the retry delay either.
    if (!dirty_) dueAt_ = now + FlushDelay;
    dirty_ = true;
    ++changes_;
}

bool FileSettingsStore::HasPendingChanges() const {
    std::lock_guard lock(mutex_);
    return dirty_;
}

bool FileSettingsStore::SavingFails() const {
    std::lock_guard lock(mutex_);
    return failing_;
}

double FileSettingsStore::SecondsUntilDue() const {
    const TimePoint now = clock_();
    std::lock_guard lock(mutex_);
    if (!dirty_) return std::numeric_limits<double>::infinity();
    // An overdue write gives 0, not a negative wait.
    return std::max(0.0, std::chrono::duration<double>(dueAt_ - now).count());
}

void FileSettingsStore::Tick() {
    const TimePoint now = clock_();
    {
        std::lock_guard lock(mutex_);
        // The lock ends with this block because Flush locks mutex_ itself, and a std::mutex must
        // not be locked twice by one thread.
        if (!dirty_ || now < dueAt_) return;
    }
    Flush();
}

void FileSettingsStore::Flush() {
    const TimePoint now = clock_();
    std::string failure;  // set on the first failure of a run of failures: logged once, below
    bool recovered = false;
    {
        // Held through the whole write, since all writes share one temporary file. A second caller
        // waits here, then returns at the dirty_ check if the first write caught everything.
        std::lock_guard write(writeMutex_);
        std::string text;
        uint64_t written = 0;
        {
            std::lock_guard lock(mutex_);
            if (!dirty_) return;
            nlohmann::json json = nlohmann::json::object();
            for (const auto& [key, value] : values_)
                // A named capture: structured bindings cannot be captured by every compiler the game builds with.
                std::visit([&json, &name = key](const auto& v) { json[name] = v; }, value);
            // A text that is not valid UTF-8 is stored with replacement characters rather than not at all.
            text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
            // Taken under the same lock as the text, so the number matches its contents. If it is
            // 5 and a setter makes changes_ 6 during the write, the two differ below and dirty_
            // stays set.
            written = changes_;
        }
        // The file is written without the lock, so that every getter and setter stays usable meanwhile.
        std::string problem = WriteFile(text);

        std::lock_guard lock(mutex_);
        if (problem.empty()) {
            if (changes_ == written) dirty_ = false;  // else a change came during the write: it stays due
            // Must be read before failing_ is cleared, or the recovery would never be logged.
            recovered = failing_;
            failing_ = false;
            retryDelay_ = FlushDelay;
        } else {
            dueAt_ = now + retryDelay_;  // try again later, without a log line every frame
            // Successive failures wait 3, 6, 12, 24, 48 and then 60 seconds; a success goes back
            // to 3.
            retryDelay_ = std::min(retryDelay_ * 2, std::chrono::seconds(MaxRetryDelay));
            if (!failing_) failure = problem;
            failing_ = true;
        }
    }
    if (!failure.empty())
        Logger::Error(LogGroups::System, "Settings cannot be saved (" + failure +
                                             "); the game goes on with the settings in memory and tries again later");
    if (recovered) Logger::Info(LogGroups::System, "Settings: saving works again, " + file_.string() + " is up to date");
}

std::string FileSettingsStore::WriteFile(const std::string& text) const {
    std::error_code ec;
    // An error here is not checked, because opening the temporary file then fails and reports the
    // reason.
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    fs::path temporary = file_;
    temporary += ".tmp";

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temporary.string() + ": " + std::strerror(errno);
    const char* data = text.data();
    size_t left = text.size();
    int failedErrno = 0;
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            failedErrno = errno;
            break;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest.
        data += written;
        left -= size_t(written);
    }
    // The rename must not overtake the data: a crash right after it would leave an empty file.
    if (failedErrno == 0 && ::fsync(fd) != 0) failedErrno = errno;
    // Closes the descriptor after a failure too, but keeps the first error as the one reported.
    if (::close(fd) != 0 && failedErrno == 0) failedErrno = errno;
    if (failedErrno != 0) {
        fs::remove(temporary, ec);  // no half-written file stays behind
        return "writing " + temporary.string() + " failed: " + std::strerror(failedErrno);
    }
    // Both names lie in one folder, so the rename replaces the old file in one step: a reader
    // finds the old settings or the new ones, never a mixture.
    fs::rename(temporary, file_, ec);
    if (ec) {
        // Built before the removal below, which overwrites ec.
        std::string reason = "cannot replace " + file_.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return reason;
    }
    return "";
}

}  // namespace solitaire
