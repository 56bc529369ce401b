/*
 * Turns a request object into one HTTP exchange and returns the raw answer to the awaiting task.
 * The work is split in two: Prepare settles address, verb and body while the caller's request
 * still exists, then the coroutine Transfer starts the exchange and polls the transport once per
 * frame until the completion has filled a shared record. Bodies pass through RedactForLog before
 * they are traced. ParseBody serves the header's Decode step and turns malformed text into
 * ResponseParseError.
 */
#include "services/HttpServiceClient.h"

#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "services/AddressText.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace solitaire::network {

namespace {
void Trace(const std::string& text) { Logger::Info(LogGroups::System, text); }

// The demangler allocates its result with malloc, hence std::free as the deleter. When demangling
// fails, the raw mangled name is returned.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Masks in place, descending through objects and arrays. Only a string directly under a secret key
// is replaced; any other value there is searched in turn, so {"token":{"token":"x"}} has its inner
// value masked. The recursion goes one call deeper per nesting level, so the caller limits the
// depth first.
void Redact(nlohmann::ordered_json& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (HttpServiceClient::SecretKeys().count(it.key()) && it->is_string()) *it = "<redacted>";
            else Redact(*it);
        }
    } else if (node.is_array()) {
        for (auto& child : node) Redact(child);
    }
}
}  // namespace

std::string ToHttpVerb(HttpMethod method) {
    switch (method) {
        case HttpMethod::GET: return "GET";
        case HttpMethod::POST: return "POST";
        case HttpMethod::PUT: return "PUT";
        case HttpMethod::DELETE: return "DELETE";
    }
    return "";
}

// Each client gets a cookie jar of its own, so session cookies are not shared between clients. The
// transport is held by reference and must outlive the client.
HttpServiceClient::HttpServiceClient(std::optional<std::string> baseUri, bool chunkedTransfer, bool logToConsole,
                                     HttpTransport& transport)
    : LogToConsole(logToConsole),
      ChunkedTransfer(chunkedTransfer),
      baseUri_(std::move(baseUri)),
      transport_(transport),
      cookies_(HttpTransport::NewCookieJar()) {}

const std::set<std::string>& HttpServiceClient::SecretKeys() {
    static const std::set<std::string> keys = {"token"};
    return keys;
}

std::string HttpServiceClient::RedactForLog(const std::string& body) {
    // Checked before anything else because Redact and dump both recurse once per nesting level; a
    // body that is too deep is traced by its size alone.
    if (JsonInput::FindTooDeep(body))
        return fmt::format("<{} bytes nested deeper than {} levels>", body.size(), JsonInput::MaxDepth);
    // The ordered variant keeps the keys in the order they came, so the trace reads like the body
    // itself.
    auto json = JsonInput::TryParse<nlohmann::ordered_json>(body);
    if (!json) return body;  // not JSON: nothing of ours to hide
    Redact(*json);
    try {
        return json->dump();
    } catch (const std::exception&) {
        return body;  // not valid UTF-8: shown as it came
    }
}

std::string HttpServiceClient::AddressFor(const std::string& path) const {
    std::string base = baseUri_.value_or("");
    size_t first = base.find_first_not_of('/');
    size_t last = base.find_last_not_of('/');
    base = first == std::string::npos ? std::string() : base.substr(first, last - first + 1);
    return base + path;
}

HttpServiceClient::Prepared HttpServiceClient::Prepare(const std::string& path, HttpMethod method,
                                                       const RequestMessage& request) const {
    Prepared prepared;
    // The send flag is still false here, which Transfer answers with sent == false and Decode with
    // Failed.
    if (!baseUri_) return prepared;
    prepared.address = AddressFor(path);
    prepared.verb = ToHttpVerb(method);
    std::string json;
    // A request that cannot be serialised is not thrown at the caller: it leaves with the send
    // flag false, like a missing base address.
    try {
        json = Wire::Dump(request.ToJson());
    } catch (const std::exception& e) {
        if (LogToConsole) {
            Trace("=== Exception during json serialization");
            Trace(fmt::format("{}: {}", TypeName(typeid(e)), e.what()));
        }
        return prepared;
    }
    if (LogToConsole)
        Trace(fmt::format("=== Request {} \"{}\"\n{}\n", prepared.verb, MaskedAddress(prepared.address),
                          RedactForLog(json)));
    // Moved only after the trace above has read it. GET and DELETE requests are serialised too, so
    // a failure there also stops them, but their text is not attached.
    if (method == HttpMethod::POST || method == HttpMethod::PUT) prepared.body = std::move(json);
    prepared.send = true;
    return prepared;
}

// Deliberately not a coroutine: Prepare runs before the call returns, so the request reference is
// not kept. Transfer takes its data by value and holds it in its own frame.
rt::Task<IServiceClient::RawAnswer> HttpServiceClient::Send(const std::string& path, HttpMethod method,
                                                             const RequestMessage& request) {
    return Transfer(Prepare(path, method, request));
}

rt::Task<IServiceClient::RawAnswer> HttpServiceClient::Transfer(Prepared prepared) {
    if (!prepared.send) co_return RawAnswer{};
    struct Shared {
        bool done = false;
        HttpResult result;
    };
    // Owned jointly by this coroutine, the completion and the guard, so the completion never
    // writes into a coroutine frame that is gone.
    auto shared = std::make_shared<Shared>();
    HttpRequest request;
    request.url = prepared.address;
    request.verb = prepared.verb;
    request.chunkedTransfer = ChunkedTransfer;
    if (prepared.body) {
        request.body = prepared.body;
        request.headers.push_back("Content-Type: application/json");
    }
    auto id = transport_.Send(request, cookies_, [shared](const HttpResult& r) {
        shared->result = r;
        shared->done = true;
    });
    // Cancels the transfer when the awaiting task is stopped before the answer arrives.
    struct CancelOnAbandon {
        HttpTransport& transport;
        HttpTransport::RequestId id;
        std::shared_ptr<Shared> shared;
        // Also runs on the normal way out; done is true by then and nothing is cancelled.
        ~CancelOnAbandon() {
            if (!shared->done) transport.Cancel(id);
        }
    } guard{transport_, id, shared};

    // The transport has no thread: the waiting exchange drives it once per frame.
    transport_.Poll();
    // The transport may be shared, so another task's Poll can finish this exchange as well; the
    // flag, not this task's own Poll, decides when the wait ends.
    while (!shared->done) {
        co_await rt::NextFrame();
        transport_.Poll();
    }
    const HttpResult& r = shared->result;
    if (LogToConsole) {
        Trace(fmt::format("=== Response {} \"{}\" {} isDone: {} isError: {}\n{}\n", prepared.verb,
                          MaskedAddress(prepared.address), r.responseCode, TrueFalse(r.isDone),
                          TrueFalse(r.isNetworkError), RedactForLog(r.body)));
        if (r.isNetworkError) Trace(fmt::format("webRequest failed with error code: {}", r.responseCode));
    }
    // An HTTP error status is still an answer: a 404 goes back with sent true and its code, and
    // isNetworkError stays false.
    co_return RawAnswer{true, r.responseCode, r.isNetworkError, r.body};
}

nlohmann::json IServiceClient::ParseBody(const std::string& body) {
    // The offset is reported counting from 1, so offset 0 reads as byte 1, in line with the
    // parser's own positions below.
    if (auto offset = JsonInput::FindTooDeep(body))
        throw ResponseParseError(fmt::format("response body nests deeper than {} levels (at byte {})",
                                             JsonInput::MaxDepth, *offset + 1));
    nlohmann::json json;
    try {
        json = JsonInput::Parse(body);
    } catch (const nlohmann::json::parse_error& e) {
        // Only the position: the parser's own message quotes the body, which may hold a token.
        throw ResponseParseError("response body is not JSON (error at byte " + std::to_string(e.byte) + ")");
    }
    // Valid JSON such as [] or null is refused too, so FromJson is handed objects only.
    if (!json.is_object()) throw ResponseParseError("response body is not a JSON object");
    return json;
}

}  // namespace solitaire::network
