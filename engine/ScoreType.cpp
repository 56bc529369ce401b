/*
 * Converts scoring modes to and from the names stored with a game; both functions must spell them
 * alike, or a name written by ToString fails when ScoreTypeFromName reads it back.
 */
#include "engine/ScoreType.h"

#include <stdexcept>
#include <string>

namespace solitaire {

const char* ToString(ScoreType type) {
    switch (type) {
        case ScoreType::None: return "None";
        case ScoreType::Standard: return "Standard";
        case ScoreType::Vegas: return "Vegas";
        case ScoreType::VegasCumulative: return "VegasCumulative";
    }
    // Reached by a value outside the enum, which gets a name instead of an error.
    return "Standard";
}

ScoreType ScoreTypeFromName(std::string_view name) {
    if (name.empty() || name == "Standard") return ScoreType::Standard;
    if (name == "None") return ScoreType::None;
    if (name == "Vegas") return ScoreType::Vegas;
    if (name == "VegasCumulative") return ScoreType::VegasCumulative;
    throw std::invalid_argument("Unknown scoring mode \"" + std::string(name) + "\"");
}

}  // namespace solitaire
