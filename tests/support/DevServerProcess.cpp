/*
 * Starts the server program and learns its port from its output, using ChildProcess with its
 * default pipe.
 */
#include "tests/support/DevServerProcess.h"

#include "tests/support/Paths.h"

#include <stdexcept>

namespace solitaire {

namespace {
std::vector<std::string> Arguments(std::vector<std::string> extra) {
    std::vector<std::string> args = {testsupport::Program("solitaire-devserver").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}
}  // namespace

DevServerProcess::DevServerProcess(std::vector<std::string> extraArguments)
    : process_(Arguments(std::move(extraArguments))) {
    // The first line is "listening on 127.0.0.1:<port>"; end of output means it failed.
    const std::string prefix = "listening on 127.0.0.1:";
    // WaitForLine accepts the text anywhere in a line, so the check below also insists that the
    // line begins with it. An empty line, from a timeout or the end of output, fails that check
    // too.
    std::string line = process_.WaitForLine(prefix, 60);
    if (line.rfind(prefix, 0) != 0) {
        process_.Kill();
        throw std::runtime_error("devserver did not start: '" + line + "'");
    }
    port_ = std::stoi(line.substr(prefix.size()));
}

}  // namespace solitaire
