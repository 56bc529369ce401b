#pragma once
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace solitaire::network {

// What the caller learns besides the parsed body. Completed means an HTTP answer arrived;
// whether it was a success is judged from HttpStatusCode.
enum class StatusCode : int32_t { Completed = 0, Failed = 1, ServerError = 2 };

// Request bodies keep their keys in declaration order.
using WireJson = nlohmann::ordered_json;

// Base of every request body. A request writes only its wire members, each under its
// explicit key: nulls as null, nothing omitted for having its default value.
struct RequestMessage {
    virtual ~RequestMessage() = default;
    virtual WireJson ToJson() const { return WireJson::object(); }
};

// Base of every response. Both fields are filled by the client and never touch the wire.
struct ResponseMessage {
    virtual ~ResponseMessage() = default;
    // Reads the wire members: unknown keys are ignored, missing keys (and nulls) leave the
    // member at its default. A value of the wrong kind throws, which the client raises to
    // the awaiting caller as a parse failure.
    virtual void FromJson(const nlohmann::json& /*body*/) {}

    network::StatusCode StatusCode = network::StatusCode::Completed;
    int32_t HttpStatusCode = 0;
};

// An answer with this HTTP status arrived whole. A transfer cut off after its status line
// reports the status but StatusCode Failed: its body is not there, so it is not a success.
inline bool Answered(const ResponseMessage& response, int32_t httpStatus) {
    return response.StatusCode == StatusCode::Completed && response.HttpStatusCode == httpStatus;
}

template <typename T>
concept ResponseMessageType = std::derived_from<T, ResponseMessage> && std::default_initializable<T>;

// The member helpers every message uses, so that the conventions live in one place.
namespace Wire {
using Json = nlohmann::json;

inline WireJson Nullable(const std::optional<std::string>& value) { return value ? WireJson(*value) : WireJson(nullptr); }
inline WireJson Nullable(const std::optional<std::map<std::string, std::string>>& map) {
    if (!map) return nullptr;
    WireJson object = WireJson::object();
    for (const auto& [k, v] : *map) object[k] = v;
    return object;
}

// Reads key into member when it is present and not null.
template <typename T>
void Read(const Json& body, const char* key, T& member) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return;
    member = it->template get<T>();
}
inline void Read(const Json& body, const char* key, std::optional<std::string>& member) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return;
    member = it->get<std::string>();
}

// The serialised body: compact, UTF-8 without a byte-order mark. Throws on text that is
// not valid UTF-8.
inline std::string Dump(const WireJson& body) { return body.dump(); }
}  // namespace Wire

}  // namespace solitaire::network
