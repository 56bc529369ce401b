/*
 * Starts a program with posix_spawn, follows it through a pid, a pidfd and a pipe, and records how
 * it ended. The constructor turns the options into file actions and keeps the read end of the
 * pipe. Running, Wait and Signal collect the exit status through waitpid and hand it to Reaped,
 * which fills end_; once end_ is set, the pid is neither waited for nor signalled again. RunToEnd
 * builds on this with files in place of the pipe and reads them after the child is gone.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/Paths.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace solitaire::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with `extra` over it (an entry of the same name is replaced).
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // The name keeps its "=", so an extra "PATH=/x" replaces "PATH=/bin" but leaves "PATHS=1"
        // alone.
        std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : extra) replaced = replaced || x.rfind(name, 0) == 0;
        if (!replaced) all.push_back(std::move(entry));
    }
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// The pointers lead into the strings themselves, so `texts` must outlive them and stay unchanged
// until the spawn. The closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Milliseconds left until `deadline`, at most `cap`, never below zero.
int MillisecondsLeft(Clock::time_point deadline, int cap) {
    // With 2.5 s left, a cap of 20 gives 20 and a cap of 10000 gives 2500; a deadline already past
    // gives 0.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, std::min<long long>(left, cap)));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options) {
    if (arguments.empty()) throw std::runtime_error("no program to start");
    std::vector<std::string> args = arguments, env = Environment(options.environment);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);

    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes on
    // its standard output does not carry the flag.
    if (options.output.empty() && pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.input.c_str(), O_RDONLY, 0);
    // File actions run in the order they are added: the input path is opened before the change of
    // folder, the output and error paths after it.
    if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    if (options.output.empty())
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    // Has to follow the action that sets up standard output, because it copies whatever that
    // descriptor refers to at this point.
    if (options.errorsToOutput)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else if (!options.errors.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    // posix_spawn returns the error number itself, which is why strerror gets rc and not errno.
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, reading the pipe would never report the end of the
    // output.
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    if (rc != 0) {
        if (pipeFds[0] >= 0) close(pipeFds[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(rc));
    }
    out_ = pipeFds[0];
    // Stays -1 where the call fails; Wait then sleeps in short steps instead of polling.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
    if (Running()) Kill();
    Release();
}

// The member defaults (pid -1, no descriptors) are in place before the assignment runs, so it
// finds no child to kill.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        if (Running()) Kill();
        Release();
        // The source is left with pid -1 and no descriptors, so its destructor neither kills the
        // child nor closes what moved here.
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        out_ = std::exchange(other.out_, -1);
        buffered_ = std::move(other.buffered_);
        end_ = std::exchange(other.end_, std::nullopt);
    }
    return *this;
}

void ChildProcess::Release() {
    if (pidfd_ >= 0) close(pidfd_);
    if (out_ >= 0) close(out_);
    pidfd_ = out_ = -1;
}

void ChildProcess::Reaped(int status, bool killed) {
    ChildEnd end;
    // An exit with code 3 gives exitCode 3 and signal 0; death by SIGKILL leaves exitCode at -1
    // and sets signal to 9.
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.killed = killed;
    end_ = end;
}

bool ChildProcess::Running() {
    // A reaped pid may be given to another process, so a recorded end settles the answer without
    // asking the kernel.
    if (pid_ <= 0 || end_) return false;
    int status = 0;
    // WNOHANG returns 0 while the child still runs; a call that finds it ended also reaps it.
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) Reaped(status, false);
    return !end_;
}

std::string ChildProcess::WaitForLine(const std::string& text, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        // With "a\nport 5\nb" buffered and "port" wanted, "a" is dropped, "port 5" is returned and
        // "b" stays for the next call. Lines passed over are gone for later calls too.
        for (size_t nl; (nl = buffered_.find('\n')) != std::string::npos;) {
            std::string line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            if (line.find(text) != std::string::npos) return line;
        }
        if (out_ < 0) return "";
        pollfd ready{out_, POLLIN, 0};
        int left = MillisecondsLeft(deadline, 1 << 30);
        if (left == 0 || poll(&ready, 1, left) <= 0) return "";
        char chunk[4096];
        ssize_t n = read(out_, chunk, sizeof chunk);
        // Zero means that every write end is closed. Text after the last newline stays in the
        // buffer and is not returned.
        if (n <= 0) return "";
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

ChildEnd ChildProcess::Wait(double timeoutSeconds, const std::function<bool()>& killWhen) {
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    while (Running()) {
        // Both conditions are checked before the first sleep, so a timeout of 0 kills a child that
        // is still running.
        if (Clock::now() >= deadline || (killWhen && killWhen())) return Signal(SIGKILL);
        // The child runs on its own clock: wake at its end, and every 20 ms to ask `killWhen`.
        int wait = MillisecondsLeft(deadline, killWhen ? 20 : 1 << 30);
        if (pidfd_ >= 0) {
            pollfd ended{pidfd_, POLLIN, 0};
            // The result is not needed: whether the child ended, the time ran out or a signal
            // interrupted the poll, the loop asks Running() again.
            poll(&ended, 1, wait);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait, 20)));
        }
    }
    return end_ ? *end_ : ChildEnd{};
}

ChildEnd ChildProcess::Kill() { return Signal(SIGKILL); }
ChildEnd ChildProcess::Terminate() { return Signal(SIGTERM); }

ChildEnd ChildProcess::Signal(int signal) {
    // A child that ended by itself keeps its recorded end, with killed still false, and no signal
    // is sent.
    if (!Running()) return end_ ? *end_ : ChildEnd{};
    kill(pid_, signal);
    int status = 0;
    // Blocks until the child is gone; a signal arriving in this process only restarts the wait.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Set for SIGTERM as well: a child that catches it and exits with 0 is recorded with exitCode
    // 0 and killed true.
    Reaped(status, true);
    return *end_;
}

ProgramResult RunToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& outFile,
                       const std::filesystem::path& errFile, double timeoutSeconds,
                       const std::function<bool()>& killWhen, ChildOptions options) {
    options.output = outFile;
    options.errors = errFile;
    ProgramResult result;
    try {
        // The child lives only inside this block, so it has ended before the files are read below.
        ChildProcess child(arguments, options);
        ChildEnd end = child.Wait(timeoutSeconds, killWhen);
        result.exitCode = end.killed ? -1 : end.exitCode;
        result.killed = end.killed;
    } catch (const std::runtime_error& e) {
        result.err = e.what();
        return result;
    }
    result.out = ReadFile(outFile);
    result.err = ReadFile(errFile);
    return result;
}

}  // namespace solitaire::testsupport
