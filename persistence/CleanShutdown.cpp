/*
 * Stores the size and change time of the database and its -wal as one line of text at closing, and
 * compares it with a freshly built line at the next opening.
 */
#include "persistence/CleanShutdown.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace solitaire::cleanshutdown {

namespace {
std::string NotePath(const std::string& databasePath) { return databasePath + ".clean"; }

// Size and change time of a file, "0 0 0" for a missing one; empty when it cannot be read.
std::string StateOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? "0 0 0" : "";
    std::ostringstream out;
    out << info.st_size << ' ' << info.st_mtim.tv_sec << ' ' << info.st_mtim.tv_nsec;
    return out.str();
}

std::string StateOfDatabase(const std::string& databasePath) {
    const std::string file = StateOf(databasePath), wal = StateOf(databasePath + "-wal");
    // A missing -wal is a valid state, a missing database is not: 4096 bytes changed at 100 s and
    // 5 ns, without a -wal, give "4096 100 5 0 0 0".
    if (file.empty() || wal.empty() || file == "0 0 0") return "";
    return file + ' ' + wal;
}
}  // namespace

bool Note(const std::string& databasePath) {
    const std::string state = StateOfDatabase(databasePath);
    if (state.empty()) return false;
    const std::string path = NotePath(databasePath), temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << state << '\n';
        if (!out.flush()) return false;
    }
    // Renaming replaces an older note in one step, so Take does not meet a partly written one.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool Take(const std::string& databasePath) {
    const std::string path = NotePath(databasePath);
    std::string noted;
    {
        std::ifstream in(path);
        if (!in) return false;
        std::getline(in, noted);
    }
    // Removed before the comparison, so a note that does not match is used up too.
    std::remove(path.c_str());
    const std::string now = StateOfDatabase(databasePath);
    // Without the check for empty, an unreadable state would match an empty note.
    return !now.empty() && noted == now;
}

}  // namespace solitaire::cleanshutdown
