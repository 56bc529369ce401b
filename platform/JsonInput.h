#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

// The JSON reader for every text that comes from outside the program: server answers,
// requests to the local back end, files in the data and configuration folders.
//
// Nesting is limited because copying, comparing, printing and walking a JSON tree recurse
// once per level: without a limit the text would choose how deep the stack goes, and a
// configuration nested 200,000 deep ends the process. Deeper text is refused exactly like
// malformed text, so every caller's handling of a damaged input applies to it unchanged.
namespace solitaire::JsonInput {

// Objects and arrays nested up to this many levels are read; one more is refused.
inline constexpr int MaxDepth = 64;

// The offset of the first "[" or "{" that would open a container deeper than maxDepth, or
// none. Brackets inside strings do not count.
std::optional<size_t> FindTooDeep(std::string_view text, int maxDepth = MaxDepth);

// The error Parse throws for text nested too deep (a parse error, as for malformed text).
nlohmann::json::parse_error TooDeepError(size_t offset, int maxDepth);

// Throws nlohmann::json::parse_error for malformed text and for text nested too deep.
template <typename JsonType = nlohmann::json>
JsonType Parse(std::string_view text, int maxDepth = MaxDepth) {
    if (auto offset = FindTooDeep(text, maxDepth)) throw TooDeepError(*offset, maxDepth);
    return JsonType::parse(text);
}

// None for malformed text and for text nested too deep; never throws a parse error.
template <typename JsonType = nlohmann::json>
std::optional<JsonType> TryParse(std::string_view text, int maxDepth = MaxDepth) {
    if (FindTooDeep(text, maxDepth)) return std::nullopt;
    JsonType value = JsonType::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace solitaire::JsonInput
