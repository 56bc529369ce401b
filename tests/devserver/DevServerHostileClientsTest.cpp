// The local back end while many clients misbehave at once: hundreds of idle connections, slow
// senders, several large bodies together. A normal request is still answered, memory for
// bodies has one budget, the received rows come as a stream, and SIGTERM ends the server.
#include "DevServerFixture.h"
#include "RawConnection.h"

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <future>
#include <thread>

namespace solitaire {

using namespace std::chrono_literals;

namespace {
std::string PostHead(const std::string& path, size_t length) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n";
}

// The status of the answer on a raw connection, 0 when none came within `limit`.
int StatusOf(RawConnection& c, std::chrono::milliseconds limit) {
    auto text = c.ReadUntilClosed(limit);
    if (!text || text->size() < 12 || text->rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(text->substr(9, 3));
}

// A normal request, given a few seconds: the server must not be waiting for the others.
int Probe(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(3, 0);
    client.set_read_timeout(3, 0);
    auto r = client.Get("/api/remote_config");
    return r ? r->status : 0;
}

struct Hostiles {
    std::vector<std::unique_ptr<RawConnection>> idle, slow;
    Hostiles(int port, size_t idleCount, size_t slowCount) {
        for (size_t i = 0; i < idleCount; ++i) idle.push_back(std::make_unique<RawConnection>(port));
        for (size_t i = 0; i < slowCount; ++i) {
            slow.push_back(std::make_unique<RawConnection>(port));
            slow.back()->Send("POST /api/stats.json HTTP/1.1\r\nX-Slow: ");
        }
    }
};
}  // namespace

TEST_F(DevServerTest, IdleAndSlowClientsDoNotHoldUpANormalRequest) {
    Start();
    Hostiles hostiles(server->Port(), 300, 64);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Probe(server->Port()), 200);
        for (auto& c : hostiles.slow) c->Send("x");  // still trickling
    }
    size_t stillOpen = 0;
    for (auto& c : hostiles.idle) stillOpen += !c->ServerSpoke();
    EXPECT_GT(stillOpen, 250u) << "the idle clients were simply thrown out";
}

TEST_F(DevServerTest, LargeBodiesShareOneMemoryBudget) {
    // The budget made small, so that the bodies that fill it are quick to send: 4 MB.
    Start({"--bodies-in-flight", "4"});
    // Eight bodies of 1.5 MB, all held one byte short of their end: only as many as the budget
    // holds are read, the others are answered 503 at once.
    constexpr size_t Bodies = 8;
    const size_t size = 1536 * 1024;
    std::string body = R"({"stats":[]})";
    body.resize(size, ' ');
    std::vector<std::unique_ptr<RawConnection>> clients;
    std::vector<std::future<bool>> sent;
    for (size_t i = 0; i < Bodies; ++i) {
        clients.push_back(std::make_unique<RawConnection>(server->Port()));
        RawConnection* c = clients.back().get();
        sent.push_back(std::async(std::launch::async, [c, &body] {
            return c->Send(PostHead("/api/stats.json", body.size())) && c->Send(std::string_view(body).substr(0, body.size() - 1));
        }));
    }
    for (auto& s : sent) s.wait_for(20s);
    EXPECT_EQ(Probe(server->Port()), 200) << "a small request while the large ones are in flight";
    std::map<int, int> statuses;
    for (auto& c : clients) {
        c->Send(" ");
        ++statuses[StatusOf(*c, 10s)];
    }
    EXPECT_EQ(statuses[0], 0) << "every body is answered";
    EXPECT_GE(statuses[503], 6) << "at most two such bodies fit the budget at once";
    EXPECT_GE(statuses[200], 1);
    std::string seen;
    for (auto& [status, count] : statuses) seen += std::to_string(status) + " x" + std::to_string(count) + " ";
    EXPECT_EQ(statuses[200] + statuses[503], int(Bodies)) << seen;
}

TEST_F(DevServerTest, PostedArraysAreBoundedAndTheReceivedRowsComeAsAStream) {
    Start();
    json many = json::array();
    for (int i = 0; i < 10001; ++i) many.push_back({{"message", "E" + std::to_string(i)}});
    EXPECT_EQ(Post("/api/stats.json", {{"stats", many}}).status, 413);
    many.erase(many.begin());
    EXPECT_EQ(Post("/api/stats.json", {{"stats", many}}).status, 200);

    httplib::Client client("127.0.0.1", server->Port());
    auto r = client.Get("/control/received/stats");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Transfer-Encoding"), "chunked");
    json rows = json::parse(r->body);
    ASSERT_EQ(rows.size(), 10000u);
    for (size_t i = 0; i < rows.size(); i += 997) EXPECT_EQ(rows[i]["message"], "E" + std::to_string(i + 1));
    EXPECT_EQ(Received("inits"), json::array());
    EXPECT_EQ(Call("GET", "/control/received/nothing").status, 404);
}

TEST_F(DevServerTest, ControlRequestsForAForeignHostNameAreRefused) {
    Start();
    const std::string port = std::to_string(server->Port());
    struct Case {
        std::string host;
        int status;
    };
    const Case cases[] = {{"127.0.0.1:" + port, 200}, {"localhost:" + port, 200}, {"LOCALHOST", 200}, {"[::1]:" + port, 200},
                          {"evil.example", 403},      {"evil.example:" + port, 403}, {"127.0.0.1.evil.example", 403},
                          {"localhost:80x", 403}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        RawConnection raw(server->Port());
        raw.Send("GET /control/rules HTTP/1.1\r\nHost: " + c.host + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(StatusOf(raw, 5s), c.status);
    }
    RawConnection api(server->Port());
    api.Send("GET /api/remote_config HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(api, 5s), 200) << "the game's endpoints answer any name";
}

TEST_F(DevServerTest, SigtermEndsTheServerWhileClientsHoldIt) {
    // A minute for each request: the server must not wait for the requests in flight to end.
    Start({"--request-timeout", "60"});
    Hostiles hostiles(server->Port(), 100, 32);
    // A large body on its way, stopped half through.
    RawConnection large(server->Port());
    large.Send(PostHead("/api/stats.json", 15 * 1024 * 1024));
    large.Send(std::string(8 * 1024 * 1024, ' '));
    ASSERT_EQ(Probe(server->Port()), 200);
    ::kill(server->Process().Pid(), SIGTERM);
    auto end = server->Process().Wait(15);
    EXPECT_FALSE(end.killed) << "still running 15 s after SIGTERM";
    EXPECT_EQ(end.exitCode, 0);
}

}  // namespace solitaire
