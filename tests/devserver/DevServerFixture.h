/*
 * Gives each test a scratch folder and, once it calls Start, a server process to talk to over
 * HTTP. Requests go through CallText, which turns the reply into a status and parsed JSON; Call,
 * Post, Received and Install build on it. Start has to come before any of them, because they ask
 * the server for its port.
 */
#pragma once
// The local back end started for one test, with helpers for its endpoints.
#include "tests/support/DevServerProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace solitaire {

using nlohmann::json;

struct Answer {
    int status = 0;  // 0: no answer (connection failed or dropped)
    json body;
};

class DevServerTest : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::unique_ptr<DevServerProcess> server;

    void SetUp() override {
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("solitaire-devserver-" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The server is stopped first, since it may still have a database file open in the folder.
        server.reset();
        std::filesystem::remove_all(folder);
    }

    // The new process is started before the old one is destroyed. A test that reuses a port or
    // database file therefore resets the server itself first.
    void Start(std::vector<std::string> args = {}) { server = std::make_unique<DevServerProcess>(std::move(args)); }

    std::filesystem::path ConfigFile(const json& config) {
        auto file = folder / "remote.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a server reads it.
        std::ofstream(file) << config.dump();
        return file;
    }

    Answer Call(const std::string& method, const std::string& path, const json& body = json::object(),
                const httplib::Headers& headers = {}) {
        return CallText(method, path, body.dump(), headers);
    }
    // Sends the text as it is, so a body can be padded or malformed. A method other than GET or
    // PUT goes out as POST, and GET ignores the body.
    Answer CallText(const std::string& method, const std::string& path, const std::string& body,
                    const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", server->Port());
        client.set_read_timeout(10, 0);
        httplib::Result r = method == "GET"   ? client.Get(path, headers)
                            : method == "PUT" ? client.Put(path, headers, body, "application/json")
                                              : client.Post(path, headers, body, "application/json");
        Answer a;
        if (!r) return a;
        a.status = r->status;
        // An empty reply becomes null and text that is not JSON a discarded value; neither throws
        // here.
        a.body = r->body.empty() ? json() : json::parse(r->body, nullptr, false);
        return a;
    }
    Answer Post(const std::string& path, const json& body = json::object()) { return Call("POST", path, body); }
    json Received(const std::string& table) { return Call("GET", "/control/received/" + table).body; }

    std::string Install(const std::string& installId = "install-1") {
        auto a = Post("/api/v1/install", {{"app_id", "app"}, {"install_id", installId}, {"external_id", "ext-" + installId},
                                          {"installed_at", "2026-12-23T02:00:00.0000000Z"}});
        EXPECT_EQ(a.status, 200);
        return a.body.value("token", "");
    }
};

}  // namespace solitaire
