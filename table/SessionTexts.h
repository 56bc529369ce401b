#pragma once
#include <string>

// The counters' texts on the toolbar and the win screen.
namespace solitaire::SessionTexts {

// Six digits with leading zeros; a negative score keeps its minus sign in front: -000052.
std::string Score(int score);
// Minutes and seconds, two digits each at least; minutes widen past 99: 6005 s reads 100:05.
std::string Time(int seconds);
std::string Moves(int moves);

}  // namespace solitaire::SessionTexts
