#pragma once
#include <cstdint>
#include <string_view>

namespace solitaire {

// Stored by name with the game in progress.
enum class ScoreType : int32_t { None = 0, Standard = 1, Vegas = 2, VegasCumulative = 3 };

const char* ToString(ScoreType type);
// The member of that name; an empty text is Standard; any other text throws std::invalid_argument.
ScoreType ScoreTypeFromName(std::string_view name);

}  // namespace solitaire
