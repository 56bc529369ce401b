#pragma once
// JSON texts nested to a chosen depth, for the tests of every reader of outside input.
#include <cstddef>
#include <string>

namespace solitaire {

// `depth` arrays inside each other around a number: Arrays(2) is "[[1]]".
inline std::string NestedArrays(size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// `depth` objects inside each other: Objects(2) is {"k":{"k":1}}.
inline std::string NestedObjects(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"k\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

// An object whose member `key` holds a value nested so that the whole text is `depth` deep.
inline std::string ObjectWithDeepMember(const std::string& key, size_t depth) {
    return "{\"" + key + "\":" + NestedArrays(depth - 1) + "}";
}

}  // namespace solitaire
