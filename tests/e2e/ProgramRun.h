#pragma once
// Runs the built solitaire program headless on a script, as a player's device would run it,
// and reads back what it printed: the `dump` lines and their objects.
#include "tests/support/ChildProcess.h"
#include "tests/support/Paths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace solitaire::e2e {

using testsupport::ProgramResult;
using testsupport::SourceDir;
inline std::filesystem::path Program() { return testsupport::Program("solitaire"); }

// Runs `solitaire --headless --data-dir DATA --script SCRIPT [extra]` in `workDir`. When
// `killWhen` is given, it is asked every 20 ms while the program runs; once it answers true
// the program is killed with SIGKILL. A run still going after `timeoutSeconds` is killed too
// and reported as such.
ProgramResult RunProgram(const std::filesystem::path& workDir, const std::filesystem::path& dataDir,
                         const std::string& script, const std::vector<std::string>& extra = {},
                         const std::function<bool()>& killWhen = {}, double timeoutSeconds = 60);

// The objects of the last `dump` in a run's output (earlier dumps are dropped).
std::vector<nlohmann::json> LastDump(const std::string& out);
// Every `dump` of a run's output, in order.
std::vector<std::vector<nlohmann::json>> Dumps(const std::string& out);
const nlohmann::json* FindByName(const std::vector<nlohmann::json>& dump, const std::string& name);
// The first object whose path ends in `suffix`.
const nlohmann::json* FindByPathEnd(const std::vector<nlohmann::json>& dump, const std::string& suffix);
// The object whose path is exactly `path`.
const nlohmann::json* FindByPath(const std::vector<nlohmann::json>& dump, const std::string& path);
// The script line that taps the middle of a dumped object.
std::string TapAt(const nlohmann::json& object);
// Whether some object of the dump shows `text`.
bool ShowsText(const std::vector<nlohmann::json>& dump, const std::string& text);

}  // namespace solitaire::e2e
