#include "tests/e2e/ProgramRun.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {
namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

fs::path SourceDir() {
    const char* dir = std::getenv("SOLITAIRE_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(__FILE__).parent_path().parent_path().parent_path();
}

fs::path Program() {
    if (const char* dir = std::getenv("SOLITAIRE_BIN_DIR"); dir && *dir) return fs::path(dir) / "solitaire";
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "solitaire";
}

ProgramResult RunProgram(const fs::path& workDir, const fs::path& dataDir, const std::string& script,
                         const std::vector<std::string>& extra, const std::function<bool()>& killWhen,
                         double timeoutSeconds) {
    ProgramResult result;
    const fs::path scriptPath = workDir / "script.txt", outPath = workDir / "out.txt", errPath = workDir / "err.txt";
    std::ofstream(scriptPath, std::ios::binary) << script;

    std::vector<std::string> args = {Program().string(), "--headless", "--data-dir", dataDir.string(),
                                      "--script",        scriptPath.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.err = "cannot start " + args[0];
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        bool timedOut = std::chrono::steady_clock::now() > deadline;
        if (timedOut || (killWhen && killWhen())) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!result.killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

std::vector<nlohmann::json> LastDump(const std::string& out) {
    // A dump is a run of JSON lines; anything else (or a gap) separates dumps. Each dump starts
    // again at the scene's first root object, which comes first in every dump.
    std::vector<std::vector<nlohmann::json>> dumps;
    std::istringstream lines(out);
    std::string line;
    std::string firstPath;
    while (std::getline(lines, line)) {
        auto object = nlohmann::json::parse(line, nullptr, false);
        if (object.is_discarded() || !object.is_object() || !object.contains("path")) {
            if (!dumps.empty() && !dumps.back().empty()) dumps.emplace_back();
            continue;
        }
        if (dumps.empty() || firstPath.empty()) firstPath = object["path"].get<std::string>();
        if (dumps.empty() || (object["path"] == firstPath && !dumps.back().empty())) dumps.emplace_back();
        dumps.back().push_back(std::move(object));
    }
    while (!dumps.empty() && dumps.back().empty()) dumps.pop_back();
    return dumps.empty() ? std::vector<nlohmann::json>{} : dumps.back();
}

const nlohmann::json* FindByName(const std::vector<nlohmann::json>& dump, const std::string& name) {
    for (const auto& object : dump)
        if (object.value("name", "") == name) return &object;
    return nullptr;
}

bool ShowsText(const std::vector<nlohmann::json>& dump, const std::string& text) {
    for (const auto& object : dump)
        if (object.value("text", "") == text) return true;
    return false;
}

}  // namespace e2e
