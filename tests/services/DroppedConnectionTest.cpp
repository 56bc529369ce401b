// The client against the local back end when the server closes a connection without
// answering: the caller learns of it, and the request has reached the server once.
#include <gtest/gtest.h>

#include "tests/support/TaskRunner.h"
#include "services/HttpServiceClient.h"
#include "tests/support/DevServerProcess.h"

#include <httplib.h>

namespace solitaire {

using namespace network;
using nlohmann::json;

namespace {
struct StatsRequest : RequestMessage {
    WireJson ToJson() const override { return {{"stats", WireJson::array()}}; }
};

class DroppedConnectionTest : public ::testing::Test {
protected:
    DevServerProcess devserver;
    rt::Scheduler scheduler;
    HttpServiceClient client{devserver.BaseUrl(), false};

    ResponseMessage Send(const std::string& path, HttpMethod method) {
        auto out = RunTask(scheduler, client.SendAsync<ResponseMessage>(path, method, StatsRequest{}));
        EXPECT_TRUE(out->done);
        return out->value.value_or(ResponseMessage{});
    }
    void Control(const std::string& path, const json& body) {
        httplib::Client control("127.0.0.1", devserver.Port());
        auto r = control.Post(path, body.dump(), "application/json");
        ASSERT_TRUE(r && r->status == 200);
    }
    // The request log: one row per call, with the client port of its connection.
    json Requests() {
        httplib::Client control("127.0.0.1", devserver.Port());
        auto r = control.Get("/control/received/requests");
        return r && r->status == 200 ? json::parse(r->body) : json::array();
    }
    std::vector<json> RequestsTo(const std::string& path) {
        std::vector<json> rows;
        for (auto& row : Requests())
            if (row["path"] == path) rows.push_back(row);
        return rows;
    }
};
}  // namespace

TEST_F(DroppedConnectionTest, APostDroppedOnAReusableConnectionIsSentOnceAndFailsWithStatusZero) {
    // A first exchange leaves a kept-alive connection behind for the next request.
    EXPECT_TRUE(Answered(Send("/api/remote_config", HttpMethod::GET), 200));
    Control("/control/drop", {{"path", "/api/stats.json"}, {"count", 1}});

    ResponseMessage dropped = Send("/api/stats.json", HttpMethod::POST);
    EXPECT_EQ(dropped.StatusCode, StatusCode::Failed);
    EXPECT_EQ(dropped.HttpStatusCode, 0);
    auto stats = RequestsTo("/api/stats.json");
    ASSERT_EQ(stats.size(), 1u) << "the POST went out again after the drop";
    EXPECT_EQ(stats[0]["status"], 0);

    // The caller decides on a retry, which then goes through.
    EXPECT_TRUE(Answered(Send("/api/stats.json", HttpMethod::POST), 200));
    EXPECT_EQ(RequestsTo("/api/stats.json").size(), 2u);
}

TEST_F(DroppedConnectionTest, GetsShareAConnectionAndEachPostHasItsOwn) {
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Answered(Send("/api/remote_config", HttpMethod::GET), 200));
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Answered(Send("/api/stats.json", HttpMethod::POST), 200));
    auto gets = RequestsTo("/api/remote_config");
    auto posts = RequestsTo("/api/stats.json");
    ASSERT_EQ(gets.size(), 2u);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(gets[0]["remote_port"], gets[1]["remote_port"]);
    EXPECT_NE(posts[0]["remote_port"], posts[1]["remote_port"]);
    EXPECT_NE(posts[0]["remote_port"], gets[1]["remote_port"]);
}

}  // namespace solitaire
