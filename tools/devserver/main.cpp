// solitaire-devserver: the local back end. Prints "listening on 127.0.0.1:<port>" once it
// accepts connections, so that a test can read the chosen port.
#include "tools/devserver/DevServer.h"

#include "platform/JsonInput.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <pthread.h>
#include <thread>

using namespace solitaire;

int main(int argc, char** argv) {
    CLI::App app{"Local analytics and game server for development and tests (127.0.0.1 only)"};
    int port = 0;
    std::string database = ":memory:";
    std::string remoteConfigFile;
    app.add_option("--port", port, "port to listen on; 0 chooses a free one")->check(CLI::Range(0, 65535));
    app.add_option("--db", database, "SQLite file that keeps what the server receives (default: in memory)");
    app.add_option("--remote-config", remoteConfigFile, "JSON object served as the remote configuration")
        ->check(CLI::ExistingFile);
    devserver::GuardedHttpServer::Limits limits;
    double requestTimeout = double(limits.requestTime.count()) / 1000.0;
    app.add_option("--request-timeout", requestTimeout,
                   "seconds a client has to send one whole request; a slower one is cut off")
        ->check(CLI::Range(0.05, 600.0));
    double bodiesMegabytes = double(limits.bodiesInFlightBytes) / (1024 * 1024);
    app.add_option("--bodies-in-flight", bodiesMegabytes,
                   "megabytes all request bodies being read or handled may take at once; past it 503")
        ->check(CLI::Range(1.0, 4096.0));
    CLI11_PARSE(app, argc, argv);
    limits.bodiesInFlightBytes = size_t(bodiesMegabytes * 1024 * 1024);
    limits.requestTime = std::chrono::milliseconds(std::llround(requestTimeout * 1000.0));

    nlohmann::json remoteConfig = nlohmann::json::object();
    if (!remoteConfigFile.empty()) {
        std::ifstream in(remoteConfigFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = JsonInput::TryParse(text.str());
        if (!parsed || !parsed->is_object()) {
            std::cerr << "solitaire-devserver: " << remoteConfigFile
                      << " does not hold a JSON object nested at most " << JsonInput::MaxDepth << " levels deep\n";
            return 2;
        }
        remoteConfig = std::move(*parsed);
    }

    // Termination signals are taken by one thread, which stops the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        devserver::DevServer server(database, remoteConfig, limits);
        int bound = server.Bind(port);
        if (bound <= 0) {
            std::cerr << "solitaire-devserver: cannot listen on 127.0.0.1:" << port << "\n";
            return 1;
        }
        std::atomic<bool> finished{false};
        std::thread stopper([&server, &finished, signals] {
            int received = 0;
            sigwait(&signals, &received);
            // A signal may come before the server runs, when a stop would do nothing: repeat
            // it until the serving loop has ended. Requests still being served stop reading at
            // once; whatever still holds the end up after a grace period is not waited for
            // (what was stored is in the database already).
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!finished) {
                if (received != 0 && std::chrono::steady_clock::now() >= giveUp) std::_Exit(0);
                server.Stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        std::cout << "listening on 127.0.0.1:" << bound << std::endl;
        bool served = server.Listen();
        finished = true;
        pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper if no signal came
        stopper.join();
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "solitaire-devserver: " << e.what() << "\n";
        return 1;
    }
}
