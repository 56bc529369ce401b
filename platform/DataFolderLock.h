#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace solitaire {

// An exclusive lock on the lock file "solitaire.lock" in a data folder, held for as long as the
// object lives, so that two programs never play on the same database and settings. The system
// lets go of it when the process ends in any way (a kill included), so a stale file never
// blocks the next start. The file holds the owner's process id, for the message of the next one.
class DataFolderLock {
public:
    static constexpr const char* FileName = "solitaire.lock";

    enum class Result {
        Acquired,    // this process holds the folder
        HeldByOther, // another process holds it: `owner` names it when known
        Unavailable, // no lock file could be made (a read-only folder): `error` says why
    };

    // Takes the lock without waiting.
    static std::unique_ptr<DataFolderLock> TryAcquire(const std::filesystem::path& folder, Result& result,
                                                      std::string& detail);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace solitaire
