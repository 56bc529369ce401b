#pragma once
#include <string>

namespace solitaire {

// A note beside the database, written when a program closed it cleanly: the sizes and change
// times of the file and its -wal as they were then. A file found exactly so at the next start
// cannot have been left half written, so the whole-file integrity check can be spared; any
// other start (a kill, a crash, a file changed by anyone since) checks.
namespace cleanshutdown {

// Writes "{databasePath}.clean"; false when the file's state cannot be read or written.
bool Note(const std::string& databasePath);
// Removes the note and answers whether it describes the files as they are now.
bool Take(const std::string& databasePath);

}  // namespace cleanshutdown

}  // namespace solitaire
