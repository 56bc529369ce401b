// solitaire-driver: reads one JSON command per line from standard input and answers each
// with exactly one JSON line on standard output (see Driver.h for the commands' contract).
#include <iostream>
#include <string>

#include "persistence/Connection.h"
#include "platform/Log.h"
#include "tools/driver/Driver.h"

using namespace solitaire;

int main() {
    std::ios::sync_with_stdio(false);
    // Log lines go to standard error, so standard output carries answers only.
    Logger::SetSink([](LogLevel, const std::string& line) { std::cerr << line << '\n'; });
    Driver driver;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << driver.HandleLine(line) << '\n' << std::flush;
    }
    // The last command's writes are done while everything they use still exists.
    Connection::ShutdownIfRunning();
    return 0;
}
