#include "platform/JsonInput.h"

#include <string>

namespace solitaire::JsonInput {

std::optional<size_t> FindTooDeep(std::string_view text, int maxDepth) {
    // The parser stops at the first character that cannot continue a JSON text, so for every
    // prefix it accepts, strings start and end where this scan sees them start and end.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;  // the escaped character cannot end the string
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

nlohmann::json::parse_error TooDeepError(size_t offset, int maxDepth) {
    // Byte positions of the parser's own errors count from 1.
    return nlohmann::json::parse_error::create(
        101, offset + 1, "nesting deeper than " + std::to_string(maxDepth) + " levels", nullptr);
}

}  // namespace solitaire::JsonInput
