#pragma once
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/Task.h"
#include "services/HttpTransport.h"
#include "services/ServiceMessages.h"

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace solitaire::network {

enum class HttpMethod { GET, POST, PUT, DELETE };

// "GET", "POST", "PUT", "DELETE"; any other value gives the empty text.
std::string ToHttpVerb(HttpMethod method);

// Raised to the awaiting caller when an answer's body cannot be read as the response type.
class ResponseParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service client as its callers see it: one operation, SendAsync.
class IServiceClient {
public:
    virtual ~IServiceClient() = default;

    // The awaited result is always a response object; a body that cannot be parsed makes
    // awaiting it throw ResponseParseError. Must be awaited inside an rt::Task. The request
    // is serialised before the call returns, so it need not outlive the call.
    template <ResponseMessageType TResponse>
    rt::Task<TResponse> SendAsync(std::string path, HttpMethod method, const RequestMessage& request) {
        return Decode<TResponse>(Send(path, method, request));
    }

    // What came back, before it is read as a response.
    struct RawAnswer {
        bool sent = false;  // false: nothing went out (no base address, or not serialisable)
        long code = 0;
        bool isNetworkError = false;
        std::string body;
    };

protected:
    virtual rt::Task<RawAnswer> Send(const std::string& path, HttpMethod method, const RequestMessage& request) = 0;

private:
    static nlohmann::json ParseBody(const std::string& body);

    template <ResponseMessageType TResponse>
    static rt::Task<TResponse> Decode(rt::Task<RawAnswer> exchange) {
        TResponse result;
        result.StatusCode = StatusCode::Failed;
        RawAnswer answer = co_await exchange;
        if (!answer.sent) co_return result;
        result.HttpStatusCode = int32_t(answer.code);
        if (answer.isNetworkError) co_return result;
        if (answer.body.empty() || answer.code >= 500) {
            result = TResponse{};
        } else {
            co_await rt::WaitRealSeconds(0.001);
            TResponse parsed;
            try {
                parsed.FromJson(ParseBody(answer.body));
            } catch (const ResponseParseError&) {
                throw;
            } catch (const std::exception& e) {
                throw ResponseParseError(std::string("response does not fit its type: ") + e.what());
            }
            result = std::move(parsed);
            co_await rt::WaitRealSeconds(0.001);
        }
        result.StatusCode = StatusCode::Completed;
        result.HttpStatusCode = int32_t(answer.code);
        co_return result;
    }
};

// JSON over HTTP to one back end. The client never retries and never interprets a body
// beyond parsing it; callers judge success from HttpStatusCode.
class HttpServiceClient : public IServiceClient {
public:
    // Without a base address the client sends nothing: every call answers Failed at once.
    explicit HttpServiceClient(std::optional<std::string> baseUri, bool chunkedTransfer = true,
                               bool logToConsole = false, HttpTransport& transport = HttpTransport::Instance());

    const std::optional<std::string>& BaseUri() const { return baseUri_; }
    bool LogToConsole = false;
    bool ChunkedTransfer = true;

    // The request address: base address without leading and trailing "/", then the path.
    std::string AddressFor(const std::string& path) const;

    // Values under these keys are masked in the traces (the game-server token is a secret).
    static const std::set<std::string>& SecretKeys();
    static std::string RedactForLog(const std::string& body);

protected:
    rt::Task<RawAnswer> Send(const std::string& path, HttpMethod method, const RequestMessage& request) override;

private:
    struct Prepared {
        bool send = false;
        std::string verb;
        std::string address;
        std::optional<std::string> body;  // attached for POST and PUT only
    };

    Prepared Prepare(const std::string& path, HttpMethod method, const RequestMessage& request) const;
    rt::Task<RawAnswer> Transfer(Prepared prepared);

    std::optional<std::string> baseUri_;
    HttpTransport& transport_;
    std::shared_ptr<CookieJar> cookies_;
};

}  // namespace solitaire::network
