/*
 * Starts a child program and reads its standard output through a pipe, so that a test can wait for
 * a line the child prints. Start forks and hands back the pid and the read end, WaitForLine
 * consumes the output, and Kill or Terminate ends the child, collects its exit status and closes
 * the pipe. The devserver wrapper uses these steps to learn which port the server chose, and kills
 * the server in its destructor.
 */
#pragma once
// Programs that the upload tests start: the devserver, and the game side of the kill tests.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// A program started with a pipe on its standard output.
struct Process {
    pid_t pid = -1;
    int out = -1;
    std::string buffered;

    static Process Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        Process p;
        p.pid = fork();
        if (p.pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            // putenv keeps the pointer it is given, so the string is copied to stay valid until
            // execv. Entries have the form NAME=value.
            for (auto& e : env) putenv(strdup(e.c_str()));
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit leaves without running the exit handlers
            // inherited from the test process.
            _exit(127);
        }
        // If it stayed open, the parent's own write end would keep read from reporting end of file
        // after the child exits.
        close(fds[1]);
        p.out = fds[0];
        return p;
    }
    // The next output line that contains `text`, waiting at most `seconds`.
    std::string WaitForLine(const std::string& text, int seconds = 30) {
        // One deadline covers the whole call, however many reads it takes. Lines without the text
        // are dropped, so a later call cannot find them. An empty result means timeout, end of
        // output or an error.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            size_t nl;
            while ((nl = buffered.find('\n')) != std::string::npos) {
                std::string line = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                if (line.find(text) != std::string::npos) return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd pfd{out, POLLIN, 0};
            if (poll(&pfd, 1, int(left.count())) <= 0) return "";
            char chunk[4096];
            ssize_t n = read(out, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffered.append(chunk, size_t(n));
        }
    }
    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        close(out);
    }
    // Waits without a time limit, so the child must exit on SIGTERM.
    void Terminate() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
        close(out);
    }
};

// The devserver on a free loopback port.
struct DevServerProcess {
    Process process;
    int port = 0;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Empty when the server is not there or does not start.
    static std::string ProgramPath() {
        const char* bin = std::getenv("SOLITAIRE_BIN_DIR");
        std::string dir = bin && *bin ? std::string(bin) : std::string();
        if (dir.empty()) {
            char exe[4096] = {};
            ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
            std::string self(exe, n > 0 ? size_t(n) : 0);
            // /b/tests/run becomes /b/tests here, then /b, which gives /b/bin.
            self = self.substr(0, self.rfind('/'));  // <build>/tests
            dir = self.substr(0, self.rfind('/')) + "/bin";
        }
        return dir + "/solitaire-devserver";
    }
    bool Start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {ProgramPath(), "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (access(args[0].c_str(), X_OK) != 0) return false;
        process = Process::Start(args, {});
        std::string line = process.WaitForLine("listening on 127.0.0.1:");
        if (line.empty()) return false;
        port = std::stoi(line.substr(line.rfind(':') + 1));
        return true;
    }
    ~DevServerProcess() { process.Kill(); }  // in-memory data: nothing to shut down cleanly
};
