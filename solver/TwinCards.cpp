#include "solver/TwinCards.h"

#include <array>

namespace solitaire::solver {

namespace {

// Where each face-up card of the columns lies (column -1: not face up in a column).
struct FaceUpCards {
    std::array<int8_t, kCardCount> column;
    std::array<uint8_t, kCardCount> height{};

    explicit FaceUpCards(const Position& position) {
        column.fill(-1);
        for (int c = 0; c < Position::kColumns; ++c)
            for (int h = position.columns[c].down; h < position.columns[c].size; ++h) {
                column[position.columns[c].cards[h]] = static_cast<int8_t>(c);
                height[position.columns[c].cards[h]] = static_cast<uint8_t>(h);
            }
    }
    bool Paired(CardIndex card) const { return column[card] >= 0 && column[TwinOf(card)] >= 0; }
};

bool GoesHome(const Position& position, CardIndex card) { return position.foundation[SuitOf(card)] == RankOf(card) - 1; }

uint64_t FaceUpMask(const Position& position) {
    uint64_t up = 0;
    for (const Column& column : position.columns)
        for (int h = column.down; h < column.size; ++h) up |= uint64_t(1) << column.cards[h];
    return up;
}

// The diamonds and clubs face up with their twin (the heart 13 cards, the spade 39 cards below
// them in the mask).
uint64_t SecondsOfPairs(uint64_t up) {
    constexpr uint64_t kRanks = (uint64_t(1) << kRanksPerSuit) - 1;
    constexpr uint64_t kDiamonds = kRanks << (2 * kRanksPerSuit), kClubs = kRanks << (3 * kRanksPerSuit);
    return (up & kDiamonds & (up << kRanksPerSuit)) | (up & kClubs & (up << (3 * kRanksPerSuit)));
}

}  // namespace

uint64_t TwinsAlikeKey(const Position& position) {
    // Each pair is written as its heart or spade.
    const uint64_t renamed = SecondsOfPairs(FaceUpMask(position));
    if (renamed == 0) return position.Key();
    uint64_t tableau = 0;
    for (int c = 0; c < Position::kColumns; ++c) {
        const Column& column = position.columns[c];
        if (column.size == 0) continue;
        uint64_t key = position.ColumnKey(c);
        for (int h = column.down; h < column.size; ++h) {
            const CardIndex card = column.cards[h];
            if ((renamed >> card) & 1) key ^= kZobrist.columnCard[card][h] ^ kZobrist.columnCard[TwinOf(card)][h];
        }
        tableau ^= MixColumn(key);
    }
    return position.Key() ^ position.TableauKey() ^ tableau;
}

uint64_t TwinsAlikeSearchKey(Position position) {
    std::vector<AppliedMove> done;
    ApplyAutoMoves(position, done);
    return TwinsAlikeKey(position);
}

void AddTwinMoves(const Position& position, std::vector<SearchMove>& out) {
    if (SecondsOfPairs(FaceUpMask(position)) == 0) return;
    const FaceUpCards up(position);
    auto add = [&](MoveKind kind, int from, int root, int to) {
        SearchMove move;
        move.kind = kind;
        move.from = static_cast<uint8_t>(from);
        move.root = static_cast<uint8_t>(root);
        move.to = static_cast<uint8_t>(to);
        out.push_back(move);
    };
    int firstEmpty = -1;
    for (int c = 0; c < Position::kColumns && firstEmpty < 0; ++c)
        if (position.columns[c].size == 0) firstEmpty = c;
    for (int c = 0; c < Position::kColumns; ++c) {
        const Column& column = position.columns[c];
        if (column.Up() == 0) continue;
        const CardIndex twinOfTop = TwinOf(column.Top());
        if (up.Paired(twinOfTop) && GoesHome(position, twinOfTop))
            add(MoveKind::TwinToFoundation, c, up.height[twinOfTop], up.column[twinOfTop]);
        // A run leaving a face-up card whose twin could go home from its place (GenerateMoves
        // has the run moves that leave a card that goes home itself).
        for (int h = column.down + 1; h < column.size; ++h) {
            const CardIndex exposed = column.cards[h - 1], root = column.cards[h];
            // (An ace goes onto nothing, a two holds nothing.)
            if (RankOf(root) < 2 || !up.Paired(exposed) || GoesHome(position, exposed) || !GoesHome(position, TwinOf(exposed)))
                continue;
            if (RankOf(root) == kRanksPerSuit) {
                if (firstEmpty >= 0) add(MoveKind::ColumnToColumn, c, h, firstEmpty);
                continue;
            }
            for (int t = 0; t < Position::kColumns; ++t) {
                const Column& host = position.columns[t];
                if (t == c || host.Up() == 0) continue;
                if (RankOf(host.Top()) == RankOf(root) + 1 && IsRed(host.Top()) != IsRed(root)) add(MoveKind::ColumnToColumn, c, h, t);
            }
        }
    }
}

}  // namespace solitaire::solver
