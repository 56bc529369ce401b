#pragma once
// Runs the game program headless with a script, its output kept in files, and waits for it
// (killing it when it overstays, so a hang fails the test instead of stalling the run).
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/Paths.h"

namespace solitaire {

using GameRun = testsupport::ProgramResult;  // exitCode -1: killed or did not end by itself

// `arguments` follow "--headless --script SCRIPT"; the script's text is written to work/script.txt.
// `killWhen`, asked every 20 ms, ends the game with SIGKILL once it answers true.
inline GameRun RunGame(const std::filesystem::path& work, const std::string& script, std::vector<std::string> arguments,
                       int timeoutSeconds = 90, const std::function<bool()>& killWhen = {}) {
    std::filesystem::create_directories(work);
    std::ofstream(work / "script.txt", std::ios::binary) << script;
    std::vector<std::string> args = {testsupport::Program("solitaire").string(), "--headless", "--script",
                                     (work / "script.txt").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return testsupport::RunToEnd(args, work / "stdout.txt", work / "stderr.txt", timeoutSeconds, killWhen);
}

}  // namespace solitaire
