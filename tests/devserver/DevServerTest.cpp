/*
 * Exercises the endpoints of the local back end as a game client would, and its control endpoints
 * as a test would. A typical test starts a server, sets a rule or gets a token from Install, makes
 * calls, and reads back with Received what the server stored. Each test has its own process, and
 * without a database file its tables start empty, so rows can be checked by exact count and
 * position.
 */
#include "DevServerFixture.h"

#include <chrono>
#include <fstream>

namespace solitaire {

TEST_F(DevServerTest, ListensOnLoopbackOnlyOnAChosenOrGivenPort) {
    Start();
    EXPECT_GT(server->Port(), 0);
    EXPECT_EQ(Call("GET", "/api/remote_config").status, 200);
    httplib::Client other("127.0.0.2", server->Port());
    other.set_connection_timeout(2, 0);
    EXPECT_FALSE(other.Get("/api/remote_config"));

    int given = server->Port();
    // The first server has to be gone before its port can be given to the second.
    server.reset();
    Start({"--port", std::to_string(given)});
    EXPECT_EQ(server->Port(), given);
}

TEST_F(DevServerTest, SessionsGiveOneUserIdPerDeviceAndStatsAreStored) {
    Start();
    auto first = Post("/api/sessions.json", {{"session", {{"device_id", "dev-A"}, {"app_id", "x"}}}});
    auto again = Post("/api/sessions.json", {{"session", {{"device_id", "dev-A"}}}});
    auto other = Post("/api/sessions.json", {{"session", {{"device_id", "dev-B"}}}});
    ASSERT_EQ(first.status, 200);
    EXPECT_FALSE(first.body["orv_user_id"].get<std::string>().empty());
    EXPECT_EQ(first.body["orv_user_id"], again.body["orv_user_id"]);
    EXPECT_NE(first.body["orv_user_id"], other.body["orv_user_id"]);
    // Each request adds a row, also the repeated one from dev-A, though only two user ids were
    // handed out.
    EXPECT_EQ(Received("sessions").size(), 3u);

    json stats = json::array({{{"message", "PlayCard"}, {"session_id", 3}, {"created_at", "t1"}},
                              {{"message", "Won"}, {"session_id", 3}, {"created_at", "t2"}}});
    EXPECT_EQ(Post("/api/stats.json", {{"stats", stats}}).status, 200);
    auto rows = Received("stats");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["message"], "PlayCard");
    EXPECT_EQ(rows[1]["session_id"], 3);
    EXPECT_EQ(rows[1]["source"], "analytics");
    // The entry is kept whole as it was sent, beside the fields copied out of it.
    EXPECT_EQ(rows[1]["body"], stats[1]);
}

TEST_F(DevServerTest, MalformedBodiesAreRefusedWith400) {
    Start();
    httplib::Client client("127.0.0.1", server->Port());
    // Sent as raw text, because Post can only send a body that is valid JSON.
    auto r = client.Post("/api/stats.json", "{not json", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(Post("/api/stats.json", {{"stats", "no list"}}).status, 400);
    EXPECT_EQ(Post("/api/sessions.json", json::object()).status, 400);
    // 99 lies below 100, the lowest HTTP status.
    EXPECT_EQ(Post("/control/status", {{"status", 99}}).status, 400);
    // A rule for zero calls is refused; a count of -1 is the way to ask for one without end.
    EXPECT_EQ(Post("/control/status", {{"count", 0}}).status, 400);
    EXPECT_EQ(Call("GET", "/control/received/secrets").status, 404);
}

TEST_F(DevServerTest, RemoteConfigurationComesFromTheFileAndCanBeReplaced) {
    json config = {{"analytics_batching_delay", 250}, {"analytics_binary_queue_force_flush", false}};
    Start({"--remote-config", ConfigFile(config).string()});
    // The same settings appear under "config" here and under "settings" in the answer to init.
    EXPECT_EQ(Call("GET", "/api/remote_config").body, json({{"config", config}}));
    std::string token = Install();
    EXPECT_EQ(Post("/api/v1/init", {{"token", token}}).body["settings"], config);

    json replaced = {{"a", 1}};
    EXPECT_EQ(Call("PUT", "/control/remote-config", replaced).status, 200);
    EXPECT_EQ(Call("GET", "/api/remote_config").body["config"], replaced);
}

TEST_F(DevServerTest, AnUnreadableRemoteConfigurationFileStopsTheStart) {
    auto file = folder / "bad.json";
    std::ofstream(file) << "[1, 2";
    // The array in the file is never closed. The server then ends without its "listening on" line,
    // which makes the DevServerProcess constructor throw.
    EXPECT_THROW(Start({"--remote-config", file.string()}), std::runtime_error);
}

TEST_F(DevServerTest, InstallInitAndEventsCheckTheToken) {
    Start();
    EXPECT_EQ(Post("/api/v1/install", {{"app_id", "app"}}).body["code"], 1001);
    std::string token = Install();
    EXPECT_EQ(token.size(), 48u);
    // Tokens go by install_id: asking again with install-1 returns the same one, and install-2
    // gets another.
    EXPECT_EQ(Install(), token);  // the same installation keeps its token
    EXPECT_NE(Install("install-2"), token);

    auto init = Post("/api/v1/init", {{"token", token}, {"session_id", 4}});
    ASSERT_EQ(init.status, 200);
    EXPECT_EQ(init.body["user"]["external_id"], "ext-install-1");
    EXPECT_EQ(init.body["data_regulations"]["gdpr"], false);
    EXPECT_EQ(init.body["debug"]["enabled"], false);
    EXPECT_EQ(Received("inits")[0]["session_id"], 4);

    json events = json::array({{{"name", "Resume"}, {"session_id", 4}}});
    EXPECT_EQ(Post("/api/v1/events/log", {{"token", token}, {"wifi", true}, {"events", events}}).status, 200);
    EXPECT_EQ(Received("stats")[0]["source"], "gameserver");
    EXPECT_EQ(Received("stats")[0]["message"], "Resume");

    // An unknown string, a null and a number get the same answer, so a token of the wrong type
    // counts as a bad token and not as a malformed body.
    for (const json& badToken : {json("nope"), json(nullptr), json(5)}) {
        for (auto path : {"/api/v1/init", "/api/v1/events/log"}) {
            auto a = Post(path, {{"token", badToken}, {"events", json::array()}});
            EXPECT_EQ(a.status, 422) << path;
            EXPECT_EQ(a.body["code"], 2000) << path;
        }
    }

    Post("/control/invalidate-tokens");
    EXPECT_EQ(Post("/api/v1/init", {{"token", token}}).body["code"], 2000);
    // The install_id is unchanged, yet the token is new: invalidating also ends the rule that an
    // installation keeps its token.
    std::string fresh = Install();
    EXPECT_NE(fresh, token);
    EXPECT_EQ(Post("/api/v1/init", {{"token", fresh}}).status, 200);
}

TEST_F(DevServerTest, StatusRulesAnswerTheNextCallsThenStop) {
    Start();
    // The count of 2 is used up by matching calls only. The call to remote_config in between takes
    // nothing from it, so the second stats call still gets 503 and the third 200.
    Post("/control/status", {{"path", "/api/stats.json"}, {"status", 503}, {"count", 2}, {"body", "{\"x\":1}"}});
    json body = {{"stats", json::array()}};
    EXPECT_EQ(Post("/api/stats.json", body).status, 503);
    EXPECT_EQ(Call("GET", "/api/remote_config").status, 200);  // other paths untouched
    EXPECT_EQ(Post("/api/stats.json", body).status, 503);
    EXPECT_EQ(Post("/api/stats.json", body).status, 200);

    std::string token = Install();
    // With a code and no status the answer is 422 with code and message as its body. With no count
    // the rule serves one call, so the next init succeeds.
    Post("/control/status", {{"path", "/api/v1/init"}, {"code", 3001}, {"message", "update"}});
    auto init = Post("/api/v1/init", {{"token", token}});
    EXPECT_EQ(init.status, 422);
    EXPECT_EQ(init.body, json({{"code", 3001}, {"message", "update"}}));
    EXPECT_EQ(Post("/api/v1/init", {{"token", token}}).status, 200);

    Post("/control/status", {{"path", "*"}, {"status", 401}, {"count", -1}});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("/api/sessions.json", {{"session", json::object()}}).status, 401);
    // The two rules above are used up and gone from the list; the endless one remains. Control
    // endpoints are outside the "*" rule, or neither this call nor the reset would get through.
    EXPECT_EQ(Call("GET", "/control/rules").body.size(), 1u);
    Post("/control/reset");
    EXPECT_EQ(Post("/api/sessions.json", {{"session", json::object()}}).status, 200);

    auto requests = Received("requests");
    // The log holds calls answered by a rule as well, but not control calls: the first row is the
    // stats call, though a control call came before it.
    EXPECT_EQ(requests[0]["status"], 503);
    EXPECT_EQ(requests[0]["path"], "/api/stats.json");
}

TEST_F(DevServerTest, DelayAndDropRules) {
    Start();
    Post("/control/delay", {{"path", "/api/remote_config"}, {"ms", 300}});
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Call("GET", "/api/remote_config").status, 200);
    // Only the lower bound is checked, since a busy machine can make the call longer but not
    // shorter.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));

    Post("/control/drop", {{"path", "/api/stats.json"}, {"count", 1}});
    // Status 0 is the fixture's mark for a connection that closed without an answer.
    EXPECT_EQ(Post("/api/stats.json", {{"stats", json::array({{{"message", "lost"}}})}}).status, 0);
    EXPECT_TRUE(Received("stats").empty());  // a dropped call stores nothing
    EXPECT_EQ(Post("/api/stats.json", {{"stats", json::array()}}).status, 200);
}

TEST_F(DevServerTest, WhatArrivedSurvivesARestartWithADatabaseFile) {
    auto db = (folder / "dev.sqlite").string();
    Start({"--db", db});
    std::string token = Install();
    Post("/api/stats.json", {{"stats", json::array({{{"message", "kept"}}})}});
    // Waits for the first process to end, so that the second opens the file with everything
    // written.
    server.reset();
    Start({"--db", db});
    EXPECT_EQ(Received("stats")[0]["message"], "kept");
    // The token was issued before the restart, so installations are kept in the file along with
    // the stats.
    EXPECT_EQ(Post("/api/v1/init", {{"token", token}}).status, 200);
    Post("/control/clear");
    EXPECT_TRUE(Received("stats").empty());
}

}  // namespace solitaire
