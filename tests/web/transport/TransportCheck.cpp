// A page that drives the web build's HTTP transport (the browser's fetch) against the test's
// server and reports each answer as the service client sees it: the browser test
// (tests/web/browser_test.mjs) reads Module.transportResults and judges them. The server's
// address comes as the first argument; "refused" is an address where nothing listens.
#include "services/HttpTransport.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace solitaire {

using namespace network;

namespace {

// Set once, by the last Step, so its presence tells the reader of the page that the run is over.
EM_JS(void, transport_report, (const char* json), { Module.transportResults = JSON.parse(UTF8ToString(json)); });
EM_JS(void, transport_progress, (const char* json), { Module.transportProgress = JSON.parse(UTF8ToString(json)); });

// State shared by main, Step and the request callbacks through the global pointer below, since the
// plain function pointer given to the main loop carries no context.
struct Check {
    std::string base;
    std::string refused;
    nlohmann::json results = nlohmann::json::object();
    // Requests sent through Expect and not yet answered; Step makes its report when this falls to
    // zero.
    int pending = 0;
    bool cancelledCalledBack = false;
};
Check* check = nullptr;

// Counts the request before sending it, so the count holds even if the callback were to run inside
// Send. The name is captured by value because the callback may run after this call has returned.
void Expect(const std::string& name, HttpRequest request) {
    ++check->pending;
    HttpTransport::Instance().Send(request, HttpTransport::NewCookieJar(), [name](const HttpResult& result) {
        // A body above 200 bytes is reported by its size alone: 5000 bytes give the text "5000
        // bytes".
        check->results[name] = {{"code", result.responseCode},
                                {"done", result.isDone},
                                {"networkError", result.isNetworkError},
                                {"body", result.body.size() > 200 ? std::to_string(result.body.size()) + " bytes" : result.body},
                                {"error", result.errorText}};
        --check->pending;
        transport_progress(check->results.dump().c_str());
    });
}

void Step() {
    HttpTransport::Instance().Poll();
    if (check->pending > 0) return;
    check->results["cancelledCalledBack"] = check->cancelledCalledBack;
    check->results["inFlight"] = HttpTransport::Instance().InFlight();
    emscripten_cancel_main_loop();
    transport_report(check->results.dump().c_str());
}

}  // namespace

}  // namespace solitaire

using namespace solitaire;

int main(int argc, char** argv) {
    check = new Check;
    check->base = argc > 1 ? argv[1] : "";
    check->refused = argc > 2 ? argv[2] : "";

    Expect("get", HttpRequest{check->base + "/echo?x=1", "GET", false, std::nullopt, {}});
    Expect("post", HttpRequest{check->base + "/echo", "POST", true, std::string(R"({"a":1})"),
                               {"Content-Type: application/json", "X-Check: yes"}});
    Expect("notFound", HttpRequest{check->base + "/missing", "GET", false, std::nullopt, {}});
    Expect("serverError", HttpRequest{check->base + "/fail", "POST", false, std::string("{}"), {}});
    Expect("tooLarge", HttpRequest{check->base + "/large", "GET", false, std::nullopt, {}});
    Expect("refused", HttpRequest{check->refused + "/echo", "GET", false, std::nullopt, {}});
    // Not counted in pending: nothing waits for a cancelled request, and its callback only sets a
    // flag that goes into the report.
    auto cancelled = HttpTransport::Instance().Send(
        HttpRequest{check->base + "/echo?cancelled", "GET", false, std::nullopt, {}}, HttpTransport::NewCookieJar(),
        [](const HttpResult&) { check->cancelledCalledBack = true; });
    HttpTransport::Instance().Cancel(cancelled);

    // Zero frames per second means the browser's own animation frames. The last argument keeps
    // main from returning, so nothing placed after this call would run.
    emscripten_set_main_loop(&Step, 0, 1);
}
