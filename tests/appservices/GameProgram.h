#pragma once
// Runs the game program headless with a script, its output kept in files, and waits for it
// (killing it when it overstays, so a hang fails the test instead of stalling the run).
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/devserver/DevServerProcess.h"

struct GameRun {
    int exitCode = -1;  // -1: killed or did not end by itself
    std::string out, err;
};

inline std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `arguments` follow "--headless --script SCRIPT"; the script's text is written to work/script.txt.
inline GameRun RunGame(const std::filesystem::path& work, const std::string& script, std::vector<std::string> arguments,
                       int timeoutSeconds = 90) {
    std::filesystem::create_directories(work);
    std::ofstream(work / "script.txt", std::ios::binary) << script;
    std::filesystem::path program = DevServerProcess::BinDir() / "solitaire";
    std::vector<std::string> args = {program.string(), "--headless", "--script", (work / "script.txt").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string outFile = (work / "stdout.txt").string(), errFile = (work / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program.string());

    GameRun run;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        // Polling a child process's end: there is no clock to drive here, it runs on its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadWhole(outFile);
    run.err = ReadWhole(errFile);
    return run;
}
