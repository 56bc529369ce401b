#pragma once
// Games written into a data folder's database before the program starts, so that a run begins
// from a known table: the program resumes the stored game.
#include <filesystem>
#include <memory>

namespace solitaire {
class Solitaire;
}

namespace solitaire::e2e {

// The game stored in a data folder, rebuilt as the program would resume it, or null.
std::unique_ptr<Solitaire> ReadStoredGame(const std::filesystem::path& dataDir);

// A winnable deal of the engine's generator for `seed` (not 0), dealt and not yet played.
void StoreWinnableDeal(const std::filesystem::path& dataDir, int seed);
// A game one tap per suit from the end: the foundations hold ace to queen, the four kings lie
// face up on the first four columns.
void StoreKingsLeft(const std::filesystem::path& dataDir);
// The longest column there can be: six face-down cards under a run from king to ace in the last
// column, the other columns as dealt, the rest in the stock.
void StoreLongestColumn(const std::filesystem::path& dataDir);
// Column 0 holds the ace of clubs face up on the five of spades face down, column 1 the six of
// diamonds; every other card lies in the stock. A tap sends the ace home and uncovers the
// five, which a tap then puts on the six.
void StoreAceOverFive(const std::filesystem::path& dataDir);

// Random deal 1 in draw one with Vegas scoring (no recycle), with the first 42 steps of the
// solver's solution played and kept in the undo history: still winnable, but a draw from the
// stock now loses it.
void StoreOneDrawFromLosing(const std::filesystem::path& dataDir);
inline constexpr int kStepsBeforeTheLosingDraw = 44;

}  // namespace solitaire::e2e
