// The HTTP transport of the web build: the browser's fetch (emscripten_fetch, an asynchronous
// XMLHttpRequest) in place of libcurl, with the desktop's rules. Completions still run inside
// Poll(), on the main thread, never from the browser's callbacks directly. Time-outs: the desktop
// gives up when a connection is not made in ConnectTimeoutSeconds or when no byte arrives for
// StalledTransferSeconds; the browser does not tell when the connection is made, so an exchange
// fails when no answer (the response's status line and headers) arrived ConnectTimeoutSeconds
// after it was sent, or when no byte arrived for StalledTransferSeconds after that. The browser
// keeps cookies itself, per site, for every request of the page: a cookie jar has nothing to hold.
// A chunked request body is sent whole: a page's request cannot choose its transfer encoding.
#include "services/HttpTransport.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <vector>

namespace solitaire::network {

class CookieJar {};

namespace {
// What the browser's callbacks fill in for one exchange.
struct FetchState {
    virtual ~FetchState() = default;
    uint64_t id = 0;
    emscripten_fetch_t* fetch = nullptr;
    std::string url;
    std::string verb;
    std::string body;
    std::vector<std::string> headerStrings;  // names and values, kept alive while the request runs
    std::vector<const char*> headerPointers;
    HttpTransport::Completion onComplete;
    double sentAtMs = 0;
    double lastProgressMs = 0;
    bool answered = false;      // the status line and headers arrived
    bool browserDone = false;   // the browser reported the end (success or failure)
    bool finished = false;      // the result is known (from the browser or from this transport)
    HttpResult result;
};

// Emscripten's fetch goes on writing into a fetch record from the request's event handlers
// until the request is over, also after the record was closed: a request the transport gives
// up early (cancelled, timed out, too large) loses its handlers and is aborted before its record
// is closed.
EM_JS(void, solitaire_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});

FetchState* ExchangeOf(emscripten_fetch_t* fetch) { return static_cast<FetchState*>(fetch->userData); }

void OnReadyStateChange(emscripten_fetch_t* fetch) {
    auto* exchange = ExchangeOf(fetch);
    if (exchange && fetch->readyState >= 2) {
        exchange->answered = true;
        exchange->lastProgressMs = emscripten_get_now();
    }
}

void OnProgress(emscripten_fetch_t* fetch) {
    auto* exchange = ExchangeOf(fetch);
    if (!exchange || exchange->finished) return;
    exchange->answered = true;
    exchange->lastProgressMs = emscripten_get_now();
    if (int64_t(fetch->dataOffset + fetch->numBytes) > HttpTransport::MaxResponseBytes) {
        exchange->finished = true;
        exchange->result.isNetworkError = true;
        exchange->result.responseCode = fetch->status;
        exchange->result.errorText = "response body too large";
    }
}

void OnFinished(emscripten_fetch_t* fetch) {
    auto* exchange = ExchangeOf(fetch);
    if (!exchange) return;
    exchange->browserDone = true;
    if (exchange->finished) return;
    exchange->finished = true;
    HttpResult& result = exchange->result;
    // Status 0: no answer at all (no connection, refused by the page's origin rules).
    if (fetch->status == 0 || fetch->status == (unsigned short)-1) {
        // The browser tells no more (its status text is not set for a failure).
        result.isNetworkError = true;
        result.responseCode = 0;
        result.errorText = "no answer: the connection failed or the browser refused the request";
        return;
    }
    result.responseCode = fetch->status;
    if (int64_t(fetch->numBytes) > HttpTransport::MaxResponseBytes) {
        result.isNetworkError = true;
        result.errorText = "response body too large";
        return;
    }
    if (fetch->data && fetch->numBytes > 0) result.body.assign(fetch->data, size_t(fetch->numBytes));
}

// The transport is done with an exchange: the browser's request stops (when it still runs) and
// its record is closed; nothing calls back afterwards.
void LetGo(std::unique_ptr<FetchState> exchange) {
    emscripten_fetch_t* fetch = exchange->fetch;
    exchange->fetch = nullptr;
    if (!fetch) return;
    if (!exchange->browserDone) solitaire_fetch_abort(fetch->id);
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
}
}  // namespace

struct HttpTransport::Exchange : FetchState {};

HttpTransport& HttpTransport::Instance() {
    static HttpTransport instance;
    return instance;
}

HttpTransport::HttpTransport() {
    (void)multi_;  // the desktop's curl handle: the browser's fetch needs none
}

HttpTransport::~HttpTransport() {
    for (auto& [id, exchange] : exchanges_) LetGo(std::move(exchange));
    exchanges_.clear();
}

std::shared_ptr<CookieJar> HttpTransport::NewCookieJar() { return std::make_shared<CookieJar>(); }

HttpTransport::RequestId HttpTransport::Send(const HttpRequest& request, std::shared_ptr<CookieJar> cookies,
                                             Completion onComplete) {
    (void)cookies;  // the browser's own cookie store serves every request of the page
    auto exchange = std::make_unique<Exchange>();
    exchange->id = ++lastId_;
    exchange->onComplete = std::move(onComplete);
    exchange->url = request.url;
    exchange->verb = request.verb;
    if (request.body && request.verb != "GET" && request.verb != "DELETE") exchange->body = *request.body;
    for (const std::string& header : request.headers) {
        size_t colon = header.find(':');
        if (colon == std::string::npos) continue;
        std::string name = header.substr(0, colon);
        size_t start = header.find_first_not_of(' ', colon + 1);
        std::string value = start == std::string::npos ? std::string() : header.substr(start);
        if (name.empty() || value.empty()) continue;  // "Name:" removes a header in curl's terms
        exchange->headerStrings.push_back(std::move(name));
        exchange->headerStrings.push_back(std::move(value));
    }
    for (const std::string& s : exchange->headerStrings) exchange->headerPointers.push_back(s.c_str());
    exchange->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, exchange->verb.c_str(), sizeof(attr.requestMethod) - 1);
    // REPLACE: straight to the network. Without it the request first looks for a stored copy in
    // IndexedDB, asynchronously, and a request cancelled in that time is written to after its
    // record was closed.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.requestHeaders = exchange->headerPointers.data();
    if (!exchange->body.empty()) {
        attr.requestData = exchange->body.data();
        attr.requestDataSize = exchange->body.size();
    }
    attr.timeoutMSecs = 0;  // the time-outs are this transport's own, checked in Poll()
    attr.userData = static_cast<FetchState*>(exchange.get());
    attr.onsuccess = &OnFinished;
    attr.onerror = &OnFinished;
    attr.onprogress = &OnProgress;
    attr.onreadystatechange = &OnReadyStateChange;
    exchange->sentAtMs = emscripten_get_now();
    exchange->lastProgressMs = exchange->sentAtMs;
    Exchange* raw = exchange.get();
    RequestId id = exchange->id;
    exchanges_.emplace(id, std::move(exchange));
    raw->fetch = emscripten_fetch(&attr, raw->url.c_str());
    if (!raw->fetch && !raw->finished) {
        raw->finished = true;
        raw->result.isNetworkError = true;
        raw->result.errorText = "the browser refused the request";
    }
    return id;
}

void HttpTransport::Cancel(RequestId id) {
    auto it = exchanges_.find(id);
    if (it == exchanges_.end()) return;
    std::unique_ptr<Exchange> exchange = std::move(it->second);
    exchanges_.erase(it);
    LetGo(std::move(exchange));
}

size_t HttpTransport::InFlight() const { return exchanges_.size(); }

void HttpTransport::Poll() {
    if (exchanges_.empty()) return;
    const double now = emscripten_get_now();
    std::vector<Exchange*> done;
    for (auto& [id, exchange] : exchanges_) {
        if (!exchange->finished) {
            if (!exchange->answered && now - exchange->sentAtMs > ConnectTimeoutSeconds * 1000.0) {
                exchange->finished = true;
                exchange->result.isNetworkError = true;
                exchange->result.errorText = "no answer within " + std::to_string(ConnectTimeoutSeconds) + " s";
            } else if (exchange->answered && now - exchange->lastProgressMs > StalledTransferSeconds * 1000.0) {
                exchange->finished = true;
                exchange->result.isNetworkError = true;
                exchange->result.responseCode = exchange->fetch ? exchange->fetch->status : 0;
                exchange->result.errorText = "no data for " + std::to_string(StalledTransferSeconds) + " s";
            }
        }
        if (exchange->finished) done.push_back(exchange.get());
    }
    std::vector<RequestId> ids;
    for (Exchange* exchange : done) ids.push_back(exchange->id);
    for (RequestId id : ids) {
        auto it = exchanges_.find(id);
        // An earlier completion in this Poll() may have cancelled it.
        if (it != exchanges_.end()) Finish(it->second.get(), 0);
    }
}

// The desktop's signature: here the handle is the exchange itself and the code is unused.
void HttpTransport::Finish(void* handle, int) {
    auto it = exchanges_.find(static_cast<Exchange*>(handle)->id);
    if (it == exchanges_.end()) return;
    // Taken out before calling back: the completion may start or cancel other exchanges.
    std::unique_ptr<Exchange> exchange = std::move(it->second);
    exchanges_.erase(it);
    HttpResult result = std::move(exchange->result);
    result.isDone = true;
    Completion onComplete = std::move(exchange->onComplete);
    LetGo(std::move(exchange));
    if (onComplete) onComplete(result);
}

}  // namespace solitaire::network
