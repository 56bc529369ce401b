/*
 * Runs HTTP exchanges on one libcurl multi handle, driven entirely by the thread that calls Poll.
 * Send sets up an easy handle and stores its Exchange under a new id; Poll moves the transfers on
 * and passes the finished ones to Finish, which takes the exchange out, frees it and then calls
 * the completion. Cancel and the destructor drop exchanges without a callback. libcurl keeps raw
 * pointers into an Exchange, so it must stay at one heap address until its easy handle has left
 * the multi handle.
 */
#include "services/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace solitaire::network {

// Wraps a curl share object that shares cookies and nothing else between easy handles. No lock
// callbacks are installed, so the handles using one jar must all run on the same thread.
class CookieJar {
public:
    CookieJar() : share_(curl_share_init()) {
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieJar() { curl_share_cleanup(share_); }
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;
    CURLSH* Handle() const { return share_; }

private:
    CURLSH* share_;
};

namespace {
// libcurl's global set-up has to come before its other calls. Both the transport's constructor and
// NewCookieJar call this, as either may be the first to use the library.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

struct HttpTransport::Exchange {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<CookieJar> cookies;   // kept alive while the handle uses it
    std::string requestBody;
    size_t bodyOffset = 0;
    std::string responseBody;
    bool tooLarge = false;
    Completion onComplete;

    // The easy handle goes first: it still refers to the header list and to the cookie share. The
    // cookies member is released after this body, so a jar is not cleaned up while this handle is
    // attached. The handle must already be out of the multi handle.
    ~Exchange() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    // Called for each piece of the body as it arrives. The limit is 16 * 1024 * 1024 = 16777216
    // bytes: a body of exactly that size passes, one more byte stops the transfer. The flag lets
    // Finish name the reason instead of curl's general write error.
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Exchange*>(user);
        size_t n = size * count;
        if (int64_t(self->responseBody.size() + n) > MaxResponseBytes) {
            self->tooLarge = true;
            return 0;  // aborts the transfer
        }
        self->responseBody.append(data, n);
        return n;
    }

    // Hands out the body piece by piece: 10 bytes through a 4-byte buffer go as 4, 4 and 2, and
    // the next call returns 0, which tells curl that the body is complete.
    static size_t Read(char* buffer, size_t size, size_t count, void* user) {
        auto* self = static_cast<Exchange*>(user);
        size_t n = std::min(size * count, self->requestBody.size() - self->bodyOffset);
        std::memcpy(buffer, self->requestBody.data() + self->bodyOffset, n);
        self->bodyOffset += n;
        return n;
    }
};

HttpTransport& HttpTransport::Instance() {
    static HttpTransport instance;
    return instance;
}

HttpTransport::HttpTransport() {
    GlobalInitOnce();
    multi_ = curl_multi_init();
}

// The order matters: easy handles leave the multi handle, then the exchanges free them, and the
// multi handle is cleaned up last.
HttpTransport::~HttpTransport() {
    for (auto& [id, exchange] : exchanges_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), exchange->easy);
    exchanges_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<CookieJar> HttpTransport::NewCookieJar() {
    GlobalInitOnce();
    return std::make_shared<CookieJar>();
}

HttpTransport::RequestId HttpTransport::Send(const HttpRequest& request, std::shared_ptr<CookieJar> cookies,
                                             Completion onComplete) {
    auto exchange = std::make_unique<Exchange>();
    exchange->id = ++lastId_;
    exchange->onComplete = std::move(onComplete);
    exchange->cookies = std::move(cookies);
    CURL* easy = curl_easy_init();
    exchange->easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    // Together with the next option: a transfer slower than 1 byte per second for 60 seconds
    // fails. There is no limit on total time, so a long download that keeps moving is left alone.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, StalledTransferSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, exchange.get());
    // This pointer is how Finish gets from a bare easy handle back to its Exchange.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, exchange.get());
    if (exchange->cookies) {
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // turns the cookie engine on, reads no file
        curl_easy_setopt(easy, CURLOPT_SHARE, exchange->cookies->Handle());
    }

    // No "Expect: 100-continue" round trip before a body.
    exchange->headers = curl_slist_append(exchange->headers, "Expect:");
    for (const auto& h : request.headers) exchange->headers = curl_slist_append(exchange->headers, h.c_str());

    if (request.verb == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.verb == "DELETE") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // CURLOPT_POST selects sending a body; for PUT only the verb in the request line is then
        // replaced.
        if (request.verb != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        // libcurl sends a request again, at once and unasked, when a reused connection dies
        // before any answer, and no option of it turns that off. The server may have acted on
        // the first copy, so a POST or PUT goes out once on a connection of its own, and a
        // dropped one reaches the caller as the failure it is.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    if (request.body && request.verb != "GET" && request.verb != "DELETE") {
        exchange->requestBody = *request.body;
        // Chunked: no length is announced, and curl frames whatever Read supplies.
        if (request.chunkedTransfer) {
            exchange->headers = curl_slist_append(exchange->headers, "Transfer-Encoding: chunked");
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Exchange::Read);
            curl_easy_setopt(easy, CURLOPT_READDATA, exchange.get());
        } else {
            // curl does not copy POSTFIELDS, so it must point at the exchange's own copy and not
            // at the caller's request. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(exchange->requestBody.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange->requestBody.data());
        }
    } else if (request.verb == "POST" || request.verb == "PUT") {
        // Without an explicit empty body curl would ask its default read callback, which reads
        // standard input.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    }
    // Set once the list is complete. curl keeps the pointer without copying, so the list lives
    // until the Exchange is destroyed.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, exchange->headers);

    // Read before the exchange is moved into the map.
    RequestId id = exchange->id;
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    exchanges_.emplace(id, std::move(exchange));
    return id;
}

// An id that is unknown or already finished is ignored, so a late cancel does nothing. The handle
// leaves the multi handle before erasing the entry frees it.
void HttpTransport::Cancel(RequestId id) {
    auto it = exchanges_.find(id);
    if (it == exchanges_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    exchanges_.erase(it);
}

size_t HttpTransport::InFlight() const { return exchanges_.size(); }

void HttpTransport::Poll() {
    if (exchanges_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    // Finish removes the easy handle, which invalidates msg; both of its fields are therefore read
    // as arguments before the call.
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, int(msg->data.result));
    }
}

void HttpTransport::Finish(void* easyHandle, int curlCode) {
    auto* easy = static_cast<CURL*>(easyHandle);
    Exchange* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
    auto it = raw ? exchanges_.find(raw->id) : exchanges_.end();
    if (it == exchanges_.end()) return;

    HttpResult result;
    result.isDone = true;
    // Asked while the easy handle still exists; the code stays 0 when no answer came.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    // Only a failed transfer counts as a network error. A status such as 500 comes with CURLE_OK
    // and is left for the caller to judge.
    if (curlCode != CURLE_OK) {
        result.isNetworkError = true;
        result.errorText = it->second->tooLarge ? "response body too large" : curl_easy_strerror(CURLcode(curlCode));
    }
    result.body = std::move(it->second->responseBody);

    // Taken out before calling back: the completion may start or cancel other exchanges.
    std::unique_ptr<Exchange> exchange = std::move(it->second);
    exchanges_.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    // Moved out because it would otherwise be destroyed with the exchange. The curl handle and the
    // jar reference are released before the callback, which then sees this exchange gone from
    // InFlight.
    Completion onComplete = std::move(exchange->onComplete);
    exchange.reset();
    if (onComplete) onComplete(result);
}

}  // namespace solitaire::network
