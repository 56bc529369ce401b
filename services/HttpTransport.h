#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire::network {

// One HTTP exchange as the service client asks for it.
struct HttpRequest {
    std::string url;
    std::string verb;                     // "GET", "POST", "PUT", "DELETE"
    bool chunkedTransfer = false;
    std::optional<std::string> body;      // raw bytes; none for GET and DELETE
    std::vector<std::string> headers;     // "Name: value"
};

// What the HTTP layer reports once the exchange is over.
struct HttpResult {
    long responseCode = 0;                // 0 when no answer arrived
    bool isDone = false;
    bool isNetworkError = false;
    std::string body;
    std::string errorText;                // the transport's own description of a failure
};

// A cookie jar shared by the requests of one client, so that whatever session state a
// server's answers establish is sent back on the later requests to it.
class CookieJar;

// libcurl's multi interface, without a thread of its own: Poll() is called once per frame
// on the main thread and never blocks. Completion callbacks run inside Poll().
class HttpTransport {
public:
    using Completion = std::function<void(const HttpResult&)>;
    using RequestId = uint64_t;

    static HttpTransport& Instance();

    HttpTransport();
    ~HttpTransport();                     // cancels what is in flight without calling back
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Starts the exchange; the completion is called exactly once from a later Poll(),
    // unless the request is cancelled first.
    RequestId Send(const HttpRequest& request, std::shared_ptr<CookieJar> cookies, Completion onComplete);
    void Cancel(RequestId id);

    // Drives every exchange as far as it can go without waiting.
    void Poll();
    size_t InFlight() const;

    static std::shared_ptr<CookieJar> NewCookieJar();

    // Defaults of the HTTP layer; the service client sets no time-outs of its own.
    static constexpr long ConnectTimeoutSeconds = 30;
    static constexpr long StalledTransferSeconds = 60;
    static constexpr int64_t MaxResponseBytes = 16 * 1024 * 1024;

private:
    struct Exchange;
    void Finish(void* easy, int curlCode);

    void* multi_ = nullptr;
    std::map<RequestId, std::unique_ptr<Exchange>> exchanges_;
    RequestId lastId_ = 0;
};

}  // namespace solitaire::network
