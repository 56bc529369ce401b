/*
 * Writes a script to disk, runs the program on it as a child process, and turns the text it
 * printed into lists of JSON objects that tests can search. A run's output goes through the dump
 * splitter first, and the lookups then scan one resulting list from the front. The lookups return
 * pointers into the caller's list, so that list must outlive them and stay unchanged.
 */
#include "tests/e2e/ProgramRun.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace solitaire {

namespace fs = std::filesystem;

namespace e2e {

ProgramResult RunProgram(const fs::path& workDir, const fs::path& dataDir, const std::string& script,
                         const std::vector<std::string>& extra, const std::function<bool()>& killWhen,
                         double timeoutSeconds) {
    const fs::path scriptPath = workDir / "script.txt";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the child starts.
    std::ofstream(scriptPath, std::ios::binary) << script;
    std::vector<std::string> args = {Program().string(), "--headless", "--data-dir", dataDir.string(),
                                      "--script",        scriptPath.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunToEnd(args, workDir / "out.txt", workDir / "err.txt", timeoutSeconds, killWhen);
}

std::vector<nlohmann::json> LastDump(const std::string& out) {
    auto dumps = Dumps(out);
    return dumps.empty() ? std::vector<nlohmann::json>{} : dumps.back();
}

std::vector<std::vector<nlohmann::json>> Dumps(const std::string& out) {
    // A dump is a run of JSON lines; anything else (or a gap) separates dumps. Each dump starts
    // again at the scene's first root object, which comes first in every dump.
    std::vector<std::vector<nlohmann::json>> dumps;
    std::istringstream lines(out);
    std::string line;
    std::string firstPath;
    while (std::getline(lines, line)) {
        // With exceptions turned off, a line that is not JSON yields a discarded value and counts
        // as a separator.
        auto object = nlohmann::json::parse(line, nullptr, false);
        if (object.is_discarded() || !object.is_object() || !object.contains("path")) {
            // Opens at most one empty dump however many separators follow each other; one left
            // empty at the end is erased below.
            if (!dumps.empty() && !dumps.back().empty()) dumps.emplace_back();
            continue;
        }
        if (dumps.empty() || firstPath.empty()) firstPath = object["path"].get<std::string>();
        // Paths A, B, A, B split into two dumps even with nothing between them. After a gap the
        // empty dump already waiting is filled instead.
        if (dumps.empty() || (object["path"] == firstPath && !dumps.back().empty())) dumps.emplace_back();
        dumps.back().push_back(std::move(object));
    }
    std::erase_if(dumps, [](const std::vector<nlohmann::json>& dump) { return dump.empty(); });
    return dumps;
}

const nlohmann::json* FindByName(const std::vector<nlohmann::json>& dump, const std::string& name) {
    for (const auto& object : dump)
        if (object.value("name", "") == name) return &object;
    return nullptr;
}

const nlohmann::json* FindByPathEnd(const std::vector<nlohmann::json>& dump, const std::string& suffix) {
    for (const auto& object : dump) {
        const std::string path = object["path"].get<std::string>();
        // The size check comes first because the unsigned subtraction would wrap for a path
        // shorter than the suffix.
        if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &object;
    }
    return nullptr;
}

const nlohmann::json* FindByPath(const std::vector<nlohmann::json>& dump, const std::string& path) {
    for (const auto& object : dump)
        if (object.value("path", "") == path) return &object;
    return nullptr;
}

std::string TapAt(const nlohmann::json& object) {
    return fmt::format("tap {} {}\n", object["screenX"].get<double>(), object["screenY"].get<double>());
}

bool ShowsText(const std::vector<nlohmann::json>& dump, const std::string& text) {
    for (const auto& object : dump)
        if (object.value("text", "") == text) return true;
    return false;
}

}  // namespace e2e

}  // namespace solitaire
