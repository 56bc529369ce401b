#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/TaskRunner.h"
#include "tests/support/TestServer.h"
#include "platform/Log.h"
#include "services/AddressText.h"
#include "services/HttpServiceClient.h"
#include "tests/support/NestedJson.h"

namespace solitaire {

using namespace network;

namespace {

struct ErrorResponse : ResponseMessage {
    int64_t code = 0;
    std::string message;
    void FromJson(const nlohmann::json& body) override {
        Wire::Read(body, "code", code);
        Wire::Read(body, "message", message);
    }
};

struct NamedRequest : RequestMessage {
    std::optional<std::string> name;
    std::string text;
    WireJson ToJson() const override { return {{"name", Wire::Nullable(name)}, {"text", text}}; }
};


class HttpServiceClientTest : public ::testing::Test {
protected:
    rt::Scheduler scheduler;
    TestServer server;

    std::shared_ptr<Outcome<ErrorResponse>> Send(HttpServiceClient& client, const std::string& path, HttpMethod m,
                                                 const RequestMessage& request = RequestMessage{}) {
        return RunTask(scheduler, client.SendAsync<ErrorResponse>(path, m, request));
    }
};

TEST_F(HttpServiceClientTest, VerbTexts) {
    EXPECT_EQ(ToHttpVerb(HttpMethod::GET), "GET");
    EXPECT_EQ(ToHttpVerb(HttpMethod::POST), "POST");
    EXPECT_EQ(ToHttpVerb(HttpMethod::PUT), "PUT");
    EXPECT_EQ(ToHttpVerb(HttpMethod::DELETE), "DELETE");
    EXPECT_EQ(ToHttpVerb(HttpMethod(42)), "");
}

TEST_F(HttpServiceClientTest, WithoutBaseAddressNothingIsSentAndTheAnswerIsFailed) {
    LogCapture log;
    HttpServiceClient client(std::nullopt, false, true);
    auto out = Send(client, "/api/stats.json", HttpMethod::POST);
    ASSERT_TRUE(out->value);
    EXPECT_EQ(out->value->StatusCode, StatusCode::Failed);
    EXPECT_EQ(out->value->HttpStatusCode, 0);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(HttpServiceClientTest, BaseAddressAndPathAreJoinedByOneSlash) {
    HttpServiceClient client(server.Url() + "/", false);
    EXPECT_EQ(client.AddressFor("/api/stats.json"), server.Url() + "/api/stats.json");
    EXPECT_EQ(HttpServiceClient("//" + server.Url() + "//").AddressFor("/x"), server.Url() + "/x");
    auto out = Send(client, "/api/stats.json", HttpMethod::POST);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/api/stats.json");
    EXPECT_EQ(out->value->StatusCode, StatusCode::Completed);
    EXPECT_EQ(out->value->HttpStatusCode, 200);
}

TEST_F(HttpServiceClientTest, PostCarriesCompactUtf8JsonWithContentType) {
    HttpServiceClient client(server.Url(), false);
    NamedRequest request;
    request.text = "K\u2660 \"q\" \u00e9";
    Send(client, "/p", HttpMethod::POST, request);
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto requests = server.Requests();
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, "{\"name\":null,\"text\":\"K\xE2\x99\xA0 \\\"q\\\" \xC3\xA9\"}");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(r.body.size()));
    EXPECT_FALSE(r.HasHeader("Transfer-Encoding"));
}

TEST_F(HttpServiceClientTest, ChunkedTransferSendsTheSameBodyInChunks) {
    HttpServiceClient client(server.Url(), true);
    NamedRequest request;
    request.name = "n";
    Send(client, "/p", HttpMethod::PUT, request);
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto requests = server.Requests();
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.Header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(r.body, "{\"name\":\"n\",\"text\":\"\"}");
}

TEST_F(HttpServiceClientTest, GetAndDeleteCarryNoBodyAndNoContentType) {
    HttpServiceClient client(server.Url(), false);
    NamedRequest request;
    Send(client, "/g", HttpMethod::GET, request);
    Send(client, "/d", HttpMethod::DELETE, request);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[1].method, "DELETE");
    for (auto& r : requests) {
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.HasHeader("Content-Type"));
    }
}

TEST_F(HttpServiceClientTest, StatusRules) {
    struct Case {
        int status;
        std::string body;
        int64_t code;
        std::string message;
    };
    const Case cases[] = {
        {422, R"({"code":3001,"message":"update"})", 3001, "update"},     // 4xx bodies are parsed
        {499, R"({"code":5,"message":"m","extra":[1]})", 5, "m"},         // unknown keys ignored
        {200, R"({"message":null})", 0, ""},                               // null leaves the default
        {503, R"({"code":9,"message":"down"})", 0, ""},                    // 500 and up: not parsed
        {500, "not json", 0, ""},
        {200, "", 0, ""},                                                   // empty body: defaults
    };
    HttpServiceClient client(server.Url(), false);
    for (const auto& c : cases) {
        server.Respond([&](const RecordedRequest&) { return Reply{c.status, c.body}; });
        auto out = Send(client, "/s", HttpMethod::POST);
        ASSERT_TRUE(out->value) << c.status << " " << c.body;
        EXPECT_EQ(out->value->StatusCode, StatusCode::Completed);
        EXPECT_EQ(out->value->HttpStatusCode, c.status);
        EXPECT_EQ(out->value->code, c.code);
        EXPECT_EQ(out->value->message, c.message);
    }
}

TEST_F(HttpServiceClientTest, UnreadableBodiesRaiseToTheCaller) {
    HttpServiceClient client(server.Url(), false);
    for (std::string body : {"not json", "[1,2]", R"({"code":"text"})"}) {
        server.Respond([&](const RecordedRequest&) { return Reply{200, body}; });
        auto out = Send(client, "/s", HttpMethod::POST);
        ASSERT_TRUE(out->done);
        EXPECT_FALSE(out->value) << body;
        EXPECT_THROW(std::rethrow_exception(out->error), ResponseParseError) << body;
    }
    server.Respond([](const RecordedRequest&) { return Reply{200, R"({"token":"s3cret-cut-)"}; });
    auto out = Send(client, "/s", HttpMethod::POST);
    try {
        std::rethrow_exception(out->error);
    } catch (const ResponseParseError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
}

TEST_F(HttpServiceClientTest, AnswersNestedDeeperThanTheLimitRaiseLikeMalformedOnes) {
    LogCapture log;
    HttpServiceClient client(server.Url(), false, true);  // the traces read the answer too
    struct Case {
        std::string body;
        bool readable;
    };
    for (const auto& c : {Case{NestedObjects(64), true}, Case{NestedObjects(65), false},
                          Case{ObjectWithDeepMember("code", 200000), false}}) {
        server.Respond([&](const RecordedRequest&) { return Reply{200, c.body}; });
        auto out = Send(client, "/s", HttpMethod::POST);
        ASSERT_TRUE(out->done);
        SCOPED_TRACE(c.body.size());
        if (c.readable) {
            ASSERT_TRUE(out->value);
            EXPECT_TRUE(Answered(*out->value, 200));
        } else {
            EXPECT_FALSE(out->value);
            EXPECT_THROW(std::rethrow_exception(out->error), ResponseParseError);
        }
    }
    EXPECT_TRUE(log.Contains("bytes nested deeper than 64 levels>"));
}

TEST(AddressText, APasswordInTheAddressIsMaskedAndNothingElse) {
    struct Case {
        const char* address;
        const char* shown;
    };
    for (const auto& c : {
             Case{"https://user:s3cret@example.com/api", "https://user:<redacted>@example.com/api"},
             Case{"http://user:p@ss:w@rd@127.0.0.1:8080", "http://user:<redacted>@127.0.0.1:8080"},
             Case{"https://user@example.com/", "https://user@example.com/"},
             Case{"https://example.com/a@b?c=d:e@f", "https://example.com/a@b?c=d:e@f"},
             Case{"https://example.com:8443/x", "https://example.com:8443/x"},
             Case{"not an address", "not an address"},
         }) {
        EXPECT_EQ(MaskedAddress(c.address), c.shown) << c.address;
    }
}

TEST_F(HttpServiceClientTest, TracesMaskAPasswordInTheServerAddress) {
    LogCapture log;
    std::string address = "http://dev:pa55word@127.0.0.1:" + std::to_string(server.Port());
    HttpServiceClient client(address, false, true);
    Send(client, "/api/stats.json", HttpMethod::POST);
    ASSERT_EQ(server.Requests().size(), 1u);
    std::string shown = "http://dev:<redacted>@127.0.0.1:" + std::to_string(server.Port()) + "/api/stats.json";
    EXPECT_TRUE(log.Contains("=== Request POST \"" + shown + "\""));
    EXPECT_TRUE(log.Contains("=== Response POST \"" + shown + "\" 200"));
    EXPECT_FALSE(log.Contains("pa55word"));
}

TEST_F(HttpServiceClientTest, NetworkErrorIsFailedAndLogged) {
    LogCapture log;
    int port;
    {
        TestServer closed;  // a port that was just free, now closed again
        port = closed.Port();
    }
    HttpServiceClient client("http://127.0.0.1:" + std::to_string(port), false, true);
    auto out = Send(client, "/s", HttpMethod::POST);
    ASSERT_TRUE(out->value);
    EXPECT_EQ(out->value->StatusCode, StatusCode::Failed);
    EXPECT_EQ(out->value->HttpStatusCode, 0);
    EXPECT_TRUE(log.Contains("webRequest failed with error code: 0"));
    EXPECT_TRUE(log.Contains("isDone: True isError: True"));
}

TEST_F(HttpServiceClientTest, AnswerCutOffAfterItsStatusIsFailedNotASuccess) {
    server.Respond([](const RecordedRequest&) { return Reply{200, "", true}; });
    HttpServiceClient client(server.Url(), false);
    auto out = Send(client, "/s", HttpMethod::POST);
    ASSERT_TRUE(out->value);
    EXPECT_EQ(out->value->StatusCode, StatusCode::Failed);
    EXPECT_EQ(out->value->HttpStatusCode, 200);
    EXPECT_FALSE(Answered(*out->value, 200));
}

TEST_F(HttpServiceClientTest, UnserialisableRequestFailsWithoutSending) {
    LogCapture log;
    HttpServiceClient client(server.Url(), false, true);
    NamedRequest request;
    request.text = "\xff\xfe bad utf-8";
    auto out = Send(client, "/s", HttpMethod::POST, request);
    EXPECT_EQ(out->value->StatusCode, StatusCode::Failed);
    EXPECT_EQ(out->value->HttpStatusCode, 0);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(log.Contains("=== Exception during json serialization"));
}

TEST_F(HttpServiceClientTest, TracesShowRequestAndResponseButNeverTheToken) {
    LogCapture log;
    server.Respond([](const RecordedRequest&) { return Reply{200, R"({"token":"s3cret-answer"})"}; });
    struct TokenRequest : RequestMessage {
        WireJson ToJson() const override { return {{"token", "s3cret-request"}, {"wifi", true}}; }
    };
    HttpServiceClient client(server.Url(), false, true);
    Send(client, "/api/v1/init", HttpMethod::POST, TokenRequest{});
    EXPECT_TRUE(log.Contains("=== Request POST \"" + server.Url() + "/api/v1/init\"\n"));
    EXPECT_TRUE(log.Contains("=== Response POST \"" + server.Url() + "/api/v1/init\" 200 isDone: True isError: False\n"));
    EXPECT_TRUE(log.Contains("\"wifi\":true"));
    EXPECT_FALSE(log.Contains("s3cret"));
    EXPECT_EQ(server.Requests()[0].body, R"({"token":"s3cret-request","wifi":true})");
}

TEST_F(HttpServiceClientTest, SeveralCallsInFlightOnOneClient) {
    HttpServiceClient client(server.Url(), false);
    server.Respond([](const RecordedRequest& r) { return Reply{200, "{\"message\":\"" + r.path + "\"}"}; });
    std::vector<std::shared_ptr<Outcome<ErrorResponse>>> outs;
    for (int i = 0; i < 5; ++i)
        outs.push_back(StartTask(scheduler, client.SendAsync<ErrorResponse>("/n" + std::to_string(i), HttpMethod::POST, RequestMessage{})));
    ASSERT_TRUE(RunUntil(scheduler, [&] {
        for (auto& o : outs)
            if (!o->done) return false;
        return true;
    }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(outs[i]->value->message, "/n" + std::to_string(i));
}

TEST_F(HttpServiceClientTest, StoppingTheAwaitingTaskCancelsTheTransfer) {
    HttpServiceClient client(server.Url(), false);
    auto body = [](HttpServiceClient& c) -> rt::Task<void> {
        co_await c.SendAsync<ErrorResponse>("/slow", HttpMethod::POST, RequestMessage{});
    };
    auto handle = scheduler.Start(body(client));
    EXPECT_EQ(HttpTransport::Instance().InFlight(), 1u);
    handle.Stop();
    EXPECT_EQ(HttpTransport::Instance().InFlight(), 0u);
}

}  // namespace

}  // namespace solitaire
