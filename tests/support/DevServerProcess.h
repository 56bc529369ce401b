#pragma once
// Runs solitaire-devserver (from SOLITAIRE_BIN_DIR) for the length of a test: starts it on a
// port of its choosing, reads the port from its first line of output, and ends it (SIGTERM,
// then waits) when destroyed.
#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

namespace solitaire {

class DevServerProcess {
public:
    // Throws std::runtime_error when the server cannot be started or does not say where it listens.
    explicit DevServerProcess(std::vector<std::string> extraArguments = {});
    ~DevServerProcess() { Stop(); }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Ends the server (nothing happens when it has ended already).
    void Stop() { process_.Terminate(); }
    testsupport::ChildProcess& Process() { return process_; }

private:
    testsupport::ChildProcess process_;
    int port_ = 0;
};

}  // namespace solitaire
