// The local back end against clients that misbehave: bodies too large or nested too deep,
// clients that send slowly, web pages that try its control endpoints.
#include "DevServerFixture.h"
#include "RawConnection.h"
#include "tests/support/NestedJson.h"

#include <poll.h>

#include <chrono>
#include <future>

namespace solitaire {

using namespace std::chrono_literals;

namespace {
constexpr size_t BodyLimit = 16 * 1024 * 1024;

std::string PostHead(const std::string& path, const std::string& lengthHeader) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + lengthHeader +
           "\r\n\r\n";
}

// A stats body of exactly `size` bytes: a small object padded with spaces.
std::string StatsBodyOfSize(size_t size) {
    std::string body = R"({"stats":[]})";
    body.resize(size, ' ');
    return body;
}

std::vector<json> RowsFor(const json& rows, const std::string& path) {
    std::vector<json> out;
    for (const auto& row : rows)
        if (row["path"] == path) out.push_back(row);
    return out;
}
}  // namespace

TEST_F(DevServerTest, BodiesOverTheLimitAreRefusedUnreadAndLeaveNoBodyInTheLog) {
    Start();
    {
        // The declared length is refused before a byte of the body is sent.
        RawConnection c(server->Port());
        ASSERT_TRUE(c.Send(PostHead("/api/stats.json", "Content-Length: " + std::to_string(BodyLimit + 1))));
        auto answer = c.ReadUntilClosed(10s);
        ASSERT_TRUE(answer) << "the server waited for the body";
        EXPECT_EQ(answer->rfind("HTTP/1.1 413", 0), 0u) << *answer;
    }
    {
        // A chunked body is cut off where it passes the limit.
        RawConnection c(server->Port());
        ASSERT_TRUE(c.Send(PostHead("/api/stats.json", "Transfer-Encoding: chunked")));
        std::string body = StatsBodyOfSize(BodyLimit + 1);
        const size_t chunk = 1 << 20;
        bool sent = true;
        for (size_t at = 0; at < body.size() && sent; at += chunk) {
            std::string_view part = std::string_view(body).substr(at, chunk);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", part.size());
            sent = c.Send(size) && c.Send(part) && c.Send("\r\n");
        }
        if (sent) c.Send("0\r\n\r\n");
        auto answer = c.ReadUntilClosed(10s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->rfind("HTTP/1.1 413", 0), 0u) << answer->substr(0, 200);
    }
    // Exactly the limit is read.
    EXPECT_EQ(CallText("POST", "/api/stats.json", StatsBodyOfSize(BodyLimit)).status, 200);

    auto rows = RowsFor(Received("requests"), "/api/stats.json");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["status"], 413);
    EXPECT_EQ(rows[0]["body"], "");
    EXPECT_EQ(rows[1]["status"], 413);
    EXPECT_EQ(rows[1]["body"], "");
    EXPECT_EQ(rows[2]["status"], 200);
}

TEST_F(DevServerTest, BodiesNestedDeeperThanTheLimitAreRefusedAndTheServerGoesOn) {
    Start();
    struct Case {
        size_t depth;
        int status;
    };
    for (auto c : {Case{64, 200}, Case{65, 400}, Case{200000, 400}}) {
        SCOPED_TRACE(c.depth);
        // {"stats": [[...]]}: the object is the first level.
        EXPECT_EQ(CallText("POST", "/api/stats.json", ObjectWithDeepMember("stats", c.depth)).status, c.status);
        EXPECT_EQ(CallText("PUT", "/control/remote-config", ObjectWithDeepMember("k", c.depth)).status, c.status);
        EXPECT_EQ(CallText("POST", "/control/delay", ObjectWithDeepMember("unknown", c.depth)).status, c.status);
        Post("/control/reset");
    }
    // Refused bodies stay readable in the log, as text.
    auto rows = RowsFor(Received("requests"), "/api/stats.json");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]["body"].is_object());
    EXPECT_TRUE(rows[2]["body"].is_string());
    EXPECT_EQ(Call("GET", "/api/remote_config").status, 200);
}

TEST_F(DevServerTest, SlowClientsAreCutOffAndDoNotHoldUpTheOthers) {
    // Each request must arrive whole within a second; the clients below send a byte of their
    // headers every quarter second, which no per-read time-out would ever catch.
    Start({"--request-timeout", "1"});
    constexpr size_t SlowClients = 14;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (size_t i = 0; i < SlowClients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->Port()));
        ASSERT_TRUE(slow.back()->Send("POST /api/stats.json HTTP/1.1\r\nX-Slow: "));
    }
    auto normal =
        std::async(std::launch::async, [this] { return Post("/api/stats.json", {{"stats", json::array()}}).status; });

    std::vector<bool> cut(SlowClients, false);
    size_t left = SlowClients;
    auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (left > 0 && std::chrono::steady_clock::now() < giveUp) {
        // Waits a quarter second, or less when the server answers one of them.
        std::vector<pollfd> fds;
        for (size_t i = 0; i < SlowClients; ++i)
            if (!cut[i]) fds.push_back({slow[i]->Fd(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), 250);
        for (size_t i = 0; i < SlowClients; ++i) {
            if (cut[i]) continue;
            if (slow[i]->ServerSpoke() || !slow[i]->Send("x")) {
                cut[i] = true;
                --left;
            }
        }
    }
    EXPECT_EQ(left, 0u) << "slow clients still held by the server after 20 s";
    EXPECT_EQ(normal.get(), 200);
}

TEST_F(DevServerTest, ControlRequestsFromAForeignOriginAreRefused) {
    Start();
    struct Case {
        const char* origin;  // nullptr: no Origin header
        int status;
    };
    const Case cases[] = {
        {nullptr, 200},
        {"http://127.0.0.1:8000", 200},
        {"http://localhost", 200},
        {"https://localhost:3000", 200},
        {"http://[::1]:5173", 200},
        {"https://evil.example", 403},
        {"http://127.0.0.1.evil.example", 403},
        {"http://localhost.evil.example:80", 403},
        {"null", 403},
        {"file://", 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin ? c.origin : "(none)");
        httplib::Headers headers;
        if (c.origin) headers.emplace("Origin", c.origin);
        EXPECT_EQ(Call("POST", "/control/drop", {{"path", "/api/stats.json"}, {"count", 1}}, headers).status, c.status);
        EXPECT_EQ(Call("GET", "/control/rules", json(), headers).status, c.status);
        Post("/control/reset");
    }
    // A refused rule was never added: the next call is answered.
    httplib::Headers foreign{{"Origin", "https://evil.example"}};
    EXPECT_EQ(Call("POST", "/control/drop", {{"path", "*"}, {"count", -1}}, foreign).status, 403);
    EXPECT_EQ(Post("/control/shutdown", json::object()).status, 200);
}

TEST_F(DevServerTest, ADropClosesTheConnectionWithoutAnswerOrAfterTheStatusLine) {
    Start();
    std::string body = R"({"stats":[]})";
    std::string request = PostHead("/api/stats.json", "Content-Length: " + std::to_string(body.size())) + body;
    for (bool afterHeaders : {false, true}) {
        SCOPED_TRACE(afterHeaders);
        ASSERT_EQ(Post("/control/drop", {{"path", "/api/stats.json"}, {"afterHeaders", afterHeaders}}).status, 200);
        RawConnection c(server->Port());
        ASSERT_TRUE(c.Send(request));
        auto answer = c.ReadUntilClosed(10s);
        ASSERT_TRUE(answer);
        if (afterHeaders) EXPECT_EQ(answer->rfind("HTTP/1.1 200", 0), 0u) << *answer;
        else EXPECT_EQ(*answer, "");
    }
    auto rows = RowsFor(Received("requests"), "/api/stats.json");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["status"], 0);
    EXPECT_EQ(rows[0]["body"], json::parse(body));
}

}  // namespace solitaire
