#pragma once
// The child processes of a test: a built program, or this test program again, started with its
// input and output where the test wants them, waited for with a time limit, and
// never left behind (a child still running when its object goes is killed).
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace solitaire::testsupport {

struct ChildOptions {
    std::vector<std::string> environment;  // "NAME=value", over this process's own environment
    std::filesystem::path directory;       // the working folder; empty: this process's
    std::filesystem::path input = "/dev/null";  // standard input read from this file
    // Standard output into this file ("/dev/null" drops it); empty: a pipe that WaitForLine reads.
    std::filesystem::path output;
    // Standard error into this file; empty: this process's standard error.
    std::filesystem::path errors;
    bool errorsToOutput = false;  // standard error goes where standard output goes
};

// How a child ended.
struct ChildEnd {
    int exitCode = -1;    // its exit code, or -1 when a signal ended it
    int signal = 0;       // the signal that ended it, or 0
    bool killed = false;  // this side killed it (the time limit or the caller's condition)
};

class ChildProcess {
public:
    // Starts the program at arguments[0] with the rest as its arguments; throws
    // std::runtime_error when it cannot be started.
    explicit ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // False once the child has ended.
    bool Running();
    // The next line of its standard output (the pipe) that contains `text`; empty when the
    // output ends or `seconds` pass first.
    std::string WaitForLine(const std::string& text, double seconds = 30);
    // Waits for the end. Kills the child after `timeoutSeconds`, or as soon as `killWhen`
    // (asked every 20 ms) answers true.
    ChildEnd Wait(double timeoutSeconds, const std::function<bool()>& killWhen = {});
    ChildEnd Kill();       // SIGKILL, then the end
    ChildEnd Terminate();  // SIGTERM, then the end

private:
    ChildEnd Signal(int signal);
    void Reaped(int status, bool killed);
    void Release();

    pid_t pid_ = -1;
    int pidfd_ = -1;  // readable once the child ends, where the kernel has it
    int out_ = -1;
    std::string buffered_;
    std::optional<ChildEnd> end_;
};

// A program run to its end with its standard output and error in files.
struct ProgramResult {
    int exitCode = -1;    // -1 when it was killed or did not start
    bool killed = false;  // killed after the time limit or on the caller's condition
    std::string out, err;
};
// Runs `arguments` (see ChildProcess) with standard output into `outFile` and standard error
// into `errFile`, and reads both back. A program that cannot be started gives the reason as err.
ProgramResult RunToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& outFile,
                       const std::filesystem::path& errFile, double timeoutSeconds,
                       const std::function<bool()>& killWhen = {}, ChildOptions options = {});

}  // namespace solitaire::testsupport
