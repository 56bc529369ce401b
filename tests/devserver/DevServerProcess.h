#pragma once
// Runs solitaire-devserver (from SOLITAIRE_BIN_DIR) for the length of a test: starts it on a
// port of its choosing, reads the port from its first line of output, and ends it (SIGTERM,
// then waits) when destroyed. Header-only, so any test folder can use it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class DevServerProcess {
public:
    explicit DevServerProcess(std::vector<std::string> extraArguments = {}) {
        std::filesystem::path program = BinDir() / "solitaire-devserver";
        std::vector<std::string> args = {program.string()};
        args.insert(args.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start " + program.string());
        }
        // The first line is "listening on 127.0.0.1:<port>"; end of output means it failed.
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        auto colon = line.rfind(':');
        if (line.rfind("listening on 127.0.0.1:", 0) != 0 || colon == std::string::npos) {
            Stop();
            throw std::runtime_error("devserver did not start: '" + line + "'");
        }
        port_ = std::stoi(line.substr(colon + 1));
    }
    ~DevServerProcess() { Stop(); }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // SOLITAIRE_BIN_DIR, else the bin folder beside the test program's folder (build/tests).
    static std::filesystem::path BinDir() {
        if (const char* bin = std::getenv("SOLITAIRE_BIN_DIR"); bin && *bin) return bin;
        std::error_code error;
        auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::filesystem::path("bin") : self.parent_path().parent_path() / "bin";
    }

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Ends the server; returns its exit status (or -1 when it was not running).
    int Stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
