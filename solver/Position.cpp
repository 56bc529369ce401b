/*
 * Builds a solver position from a deck or a running game, then changes it in place while keeping
 * its hash in step. Building writes the piles directly, checks that the 52 cards are there once
 * each, and ends with RebuildKeys. After that the moves and their undos go through small steps
 * that XOR single card keys in or out of a column's key or the talon's, and RefreshShare carries a
 * changed column into the tableau key. The moves do not test whether they are legal, and an undo
 * relies on the values its caller kept from the move.
 */
#include "solver/Position.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Solitaire.h"

namespace solitaire::solver {

Rules Rules::For(bool dealThree, ScoreType scoring, int recyclesMade) {
    // The same limits as CanRotateStack of the two variants.
    Rules rules;
    rules.drawCount = dealThree ? 3 : 1;
    if (scoring == ScoreType::Standard)
        rules.recyclesLeft = kUnlimited;
    else
        rules.recyclesLeft = dealThree ? std::max(0, 2 - recyclesMade) : 0;
    return rules;
}

namespace {

// Collects the cards of a table, refusing any card outside the 52 or seen twice.
class CardLedger {
public:
    // The card is checked before IndexOf, so that only a real card's index is used as the bit to
    // shift. Both refusals throw before the ledger changes.
    CardIndex Take(const Card& card) {
        if (!IsPlayingCard(card)) throw std::invalid_argument("The solver knows no card " + card.ToString());
        CardIndex index = IndexOf(card);
        if (seen_ & (uint64_t(1) << index))
            throw std::invalid_argument("The card " + card.ToString() + " lies on the table twice");
        seen_ |= uint64_t(1) << index;
        ++count_;
        return index;
    }
    // Take lets no card in twice, so a count of 52 proves that none is missing.
    void RequireAll() const {
        if (count_ != kCardCount)
            throw std::invalid_argument("A table needs the 52 cards, this one holds " + std::to_string(count_));
    }

private:
    uint64_t seen_ = 0;
    int count_ = 0;
};

void ApplyRules(Position& position, const Rules& rules) {
    if (rules.drawCount != 1 && rules.drawCount != 3) throw std::invalid_argument("Draw one or draw three only");
    position.drawCount = static_cast<uint8_t>(rules.drawCount);
    // Key uses a limited recycle count as an index into the recycle keys, so the clamp keeps it
    // inside that table; -1 passes through as unlimited.
    position.recyclesLeft = static_cast<int8_t>(std::clamp(rules.recyclesLeft, -1, kRecycleKeyCount - 1));
}

void LayColumn(Position& position, CardLedger& ledger, int column, const CardList& down, const CardList& up) {
    // Checked before any card is written, as the column is a fixed array and the loops below do
    // not test its bounds.
    if (down.size() + up.size() > static_cast<size_t>(kColumnCapacity))
        throw std::invalid_argument("A column holds more cards than any game builds");
    Column& c = position.columns[column];
    for (const Card& card : down) c.cards[c.size++] = ledger.Take(card);
    for (const Card& card : up) c.cards[c.size++] = ledger.Take(card);
    c.down = static_cast<uint8_t>(down.size());
}

}  // namespace

Position Position::FromDeck(const Deck& deck, const Rules& rules) {
    if (deck.Cards.size() != static_cast<size_t>(kCardCount))
        throw std::invalid_argument("A deck needs the 52 cards, this one holds " + std::to_string(deck.Cards.size()));
    Position position;
    ApplyRules(position, rules);
    CardLedger ledger;
    // Dealt as DealCards does: column i takes the next i + 1 cards, the last one face up; the
    // rest is the stock with the deck's last card on top, drawn first.
    size_t next = 0;
    for (int column = 0; column < kColumns; ++column) {
        Column& c = position.columns[column];
        // Column 0 takes deck card 0, column 1 takes cards 1 and 2, and so on; the seven columns
        // use 28 cards, leaving next at 28.
        for (int k = 0; k <= column; ++k) c.cards[c.size++] = ledger.Take(deck.Cards[next++]);
        c.down = static_cast<uint8_t>(column);
    }
    // Walks from card 51 down to card 28, so the card drawn first lands at talon index 0. The
    // pointer stays 0: the waste starts empty.
    for (size_t i = deck.Cards.size(); i-- > next;) position.talon[position.talonSize++] = ledger.Take(deck.Cards[i]);
    ledger.RequireAll();
    position.RebuildKeys();
    return position;
}

Position Position::FromGame(const Solitaire& game) {
    Position position;
    ApplyRules(position, Rules::For(game.IsDealThree(), game.scoreType, game.WastePileFlipCount));
    CardLedger ledger;
    for (int pile = 0; pile < Solitaire::kFoundationCount; ++pile) {
        const Stack& f = *game.Foundations[pile];
        if (!f.FaceDown.empty()) throw std::invalid_argument("A foundation holds a face-down card");
        if (f.FaceUp.empty()) continue;
        for (size_t k = 0; k < f.FaceUp.size(); ++k) {
            CardIndex card = ledger.Take(f.FaceUp[k]);
            // Card k must have rank k + 1 and the suit of the pile's first card. Take has already
            // vetted that first card at k = 0, before IndexOf is asked for it here.
            if (RankOf(card) != static_cast<int>(k) + 1 || SuitOf(card) != SuitOf(IndexOf(f.FaceUp[0])))
                throw std::invalid_argument("The foundation " + f.Uid + " is not built ace upward in one suit");
        }
        int suit = SuitOf(IndexOf(f.FaceUp[0]));
        if (position.foundationPile[suit] >= 0)
            throw std::invalid_argument("Two foundations hold the same suit");  // unreachable: cards are unique
        position.foundationPile[suit] = static_cast<int8_t>(pile);
        position.foundation[suit] = static_cast<uint8_t>(f.FaceUp.size());
    }
    for (int column = 0; column < kColumns; ++column)
        LayColumn(position, ledger, column, game.Tableau[column]->FaceDown, game.Tableau[column]->FaceUp);
    const Stack& waste = *game.Waste;
    if (waste.FaceDown.size() + waste.FaceUp.size() > static_cast<size_t>(kTalonCapacity))
        throw std::invalid_argument("The stock holds more cards than a deck");
    for (const Card& card : waste.FaceUp) position.talon[position.talonSize++] = ledger.Take(card);
    // Set between the two loops: what has been added so far is the waste, and what follows is the
    // stock.
    position.pointer = position.talonSize;
    // The engine keeps the stock's next card at the back of FaceDown, so it is read in reverse to
    // get drawing order.
    for (auto it = waste.FaceDown.rbegin(); it != waste.FaceDown.rend(); ++it)
        position.talon[position.talonSize++] = ledger.Take(*it);
    ledger.RequireAll();
    position.RebuildKeys();
    return position;
}

int Position::OnFoundations() const {
    return foundation[0] + foundation[1] + foundation[2] + foundation[3];
}

uint64_t Position::Key() const {
    // With any number of recycles, every waste size of the cycle 0, d, 2d, ..., talon size
    // reaches every other by draws and recycles: those are one position.
    int pointerSlot = pointer;
    // With draw three and 8 talon cards, pointers 0, 3, 6 and 8 share one slot, while pointer 4,
    // left by playing a waste card, keeps its own. The shared slot lies one past the largest real
    // pointer, so the two kinds cannot meet.
    if (recyclesLeft == Rules::kUnlimited && (pointer % drawCount == 0 || pointer == talonSize))
        pointerSlot = kTalonCapacity + 1;
    // The foundations need no key of their own: a card in neither the columns nor the talon is on
    // its foundation. The draw count is not hashed, so compare keys only within one draw mode.
    uint64_t key = tableauKey_ ^ talonKey_ ^ kZobrist.pointer[pointerSlot];
    if (recyclesLeft != Rules::kUnlimited) key ^= kZobrist.recycles[recyclesLeft];
    return key;
}

bool Position::SameCards(const Position& other) const {
    for (int c = 0; c < kColumns; ++c) {
        const Column &a = columns[c], &b = other.columns[c];
        // Only the first `size` cards count; the slots above may still hold cards that have left.
        // Columns are compared place by place, so two positions with equal keys can differ here.
        if (a.size != b.size || a.down != b.down || !std::equal(a.cards.begin(), a.cards.begin() + a.size, b.cards.begin()))
            return false;
    }
    return talonSize == other.talonSize && pointer == other.pointer && foundation == other.foundation &&
           recyclesLeft == other.recyclesLeft && drawCount == other.drawCount &&
           std::equal(talon.begin(), talon.begin() + talonSize, other.talon.begin());
}

// Needed after any direct write to the columns or the talon, since the incremental updates assume
// that the stored keys match the cards.
void Position::RebuildKeys() {
    tableauKey_ = 0;
    for (int c = 0; c < kColumns; ++c) {
        const Column& column = columns[c];
        uint64_t key = kZobrist.columnDown[column.down];
        for (int h = 0; h < column.size; ++h) key ^= kZobrist.columnCard[column.cards[h]][h];
        columnKey_[c] = key;
        // RefreshShare XORs the old share out, so it must start at 0, like tableauKey_, for a
        // rebuild not to mix in stale values.
        columnShare_[c] = 0;
        RefreshShare(c);
    }
    talonKey_ = 0;
    for (int i = 0; i < talonSize; ++i) talonKey_ ^= kZobrist.talonCard[talon[i]];
}

// ---- Primitive steps ----

void Position::RefreshShare(int column) {
    // An empty column adds nothing, so any number of them leaves the key alone.
    uint64_t share = columns[column].size == 0 ? 0 : MixColumn(columnKey_[column]);
    // XOR with the old share removes it and XOR with the new one adds it, so the other six columns
    // need no rehashing.
    tableauKey_ ^= columnShare_[column] ^ share;
    columnShare_[column] = share;
}

// Updates only the column's own key; the caller must end with RefreshShare, once all its changes
// to the column are made. The card is hashed with its height, which is the size before the
// increment.
void Position::PushOnColumn(int column, CardIndex card) {
    Column& c = columns[column];
    columnKey_[column] ^= kZobrist.columnCard[card][c.size];
    c.cards[c.size++] = card;
}

CardIndex Position::PopFromColumn(int column) {
    Column& c = columns[column];
    CardIndex card = c.cards[--c.size];
    // The size has already dropped, so it is now the height the card was hashed with when pushed.
    columnKey_[column] ^= kZobrist.columnCard[card][c.size];
    return card;
}

void Position::SetDown(int column, int down) {
    Column& c = columns[column];
    columnKey_[column] ^= kZobrist.columnDown[c.down] ^ kZobrist.columnDown[down];
    c.down = static_cast<uint8_t>(down);
}

// A column of 5 with 3 face down that loses its 2 open cards has size 3 and down 3, so down
// becomes 2 and the new top is open. Losing just one card leaves size 4 above down 3, and nothing
// turns.
bool Position::FlipIfUncovered(int column) {
    const Column& c = columns[column];
    if (c.size == 0 || c.down < c.size) return false;
    SetDown(column, c.down - 1);
    return true;
}

void Position::UnflipTop(int column) { SetDown(column, columns[column].down + 1); }

CardIndex Position::RemoveFromTalon(int index) {
    CardIndex card = talon[index];
    // Closes the gap and keeps the drawing order. The pointer is left to the caller.
    std::copy(talon.begin() + index + 1, talon.begin() + talonSize, talon.begin() + index);
    --talonSize;
    talonKey_ ^= kZobrist.talonCard[card];
    return card;
}

void Position::InsertIntoTalon(int index, CardIndex card) {
    // The ranges overlap and shift upward, so the copy runs from the back; a forward copy would
    // overwrite cards not yet moved. There is room because this puts back a card that was taken
    // out.
    std::copy_backward(talon.begin() + index, talon.begin() + talonSize, talon.begin() + talonSize + 1);
    talon[index] = card;
    ++talonSize;
    talonKey_ ^= kZobrist.talonCard[card];
}

// ---- Changes ----

bool Position::MoveRun(int from, int root, int to) {
    // The two columns must differ, as the loop reads one while the other grows. Moving from root 4
    // of a 6-card column onto a 3-card one takes heights 4 and 5 to heights 3 and 4.
    Column &a = columns[from], &b = columns[to];
    for (int h = root; h < a.size; ++h) {
        CardIndex card = a.cards[h];
        columnKey_[from] ^= kZobrist.columnCard[card][h];
        columnKey_[to] ^= kZobrist.columnCard[card][b.size];
        b.cards[b.size++] = card;
    }
    // The size must shrink before the flip test, which compares it with the face-down count.
    a.size = static_cast<uint8_t>(root);
    bool flipped = FlipIfUncovered(from);
    RefreshShare(from);
    RefreshShare(to);
    return flipped;
}

void Position::UndoMoveRun(int from, int to, int count, bool flipped) {
    if (flipped) UnflipTop(from);
    Column &a = columns[from], &b = columns[to];
    // The join is not recorded in the column, so count must be the number of cards moved: size 5
    // and count 2 give heights 3 and 4.
    int start = b.size - count;
    for (int h = start; h < b.size; ++h) {
        CardIndex card = b.cards[h];
        columnKey_[to] ^= kZobrist.columnCard[card][h];
        columnKey_[from] ^= kZobrist.columnCard[card][a.size];
        a.cards[a.size++] = card;
    }
    b.size = static_cast<uint8_t>(start);
    RefreshShare(from);
    RefreshShare(to);
}

// Returns only the flip, so a caller that will undo the move must note the top card first.
bool Position::ColumnToFoundation(int from) {
    CardIndex card = PopFromColumn(from);
    ++foundation[SuitOf(card)];
    bool flipped = FlipIfUncovered(from);
    RefreshShare(from);
    return flipped;
}

void Position::UndoColumnToFoundation(int from, CardIndex card, bool flipped) {
    if (flipped) UnflipTop(from);
    --foundation[SuitOf(card)];
    PushOnColumn(from, card);
    RefreshShare(from);
}

void Position::FoundationToColumn(int suit, int to) {
    // The card is made from the rank before the decrement: a foundation at 5 gives up its 5 and
    // stands at 4. The suit must have at least one card there.
    PushOnColumn(to, CardOf(suit, foundation[suit]--));
    RefreshShare(to);
}

void Position::UndoFoundationToColumn(int suit, int to) {
    // The popped card can be dropped, since raising the suit's count by one restores that same
    // card.
    PopFromColumn(to);
    ++foundation[suit];
    RefreshShare(to);
}

CardIndex Position::TalonToColumn(int index, int to) {
    CardIndex card = RemoveFromTalon(index);
    // After the removal, index 5 means that cards 0 to 4 are the waste and the card that followed
    // is now next in the stock.
    pointer = static_cast<uint8_t>(index);
    PushOnColumn(to, card);
    RefreshShare(to);
    return card;
}

CardIndex Position::TalonToFoundation(int index) {
    CardIndex card = RemoveFromTalon(index);
    pointer = static_cast<uint8_t>(index);
    ++foundation[SuitOf(card)];
    return card;
}

// The old pointer must come from the caller, because the move overwrote it and the index does not
// reveal it.
void Position::UndoTalonToColumn(int index, int to, int oldPointer) {
    InsertIntoTalon(index, PopFromColumn(to));
    pointer = static_cast<uint8_t>(oldPointer);
    RefreshShare(to);
}

void Position::UndoTalonToFoundation(int index, CardIndex card, int oldPointer) {
    --foundation[SuitOf(card)];
    InsertIntoTalon(index, card);
    pointer = static_cast<uint8_t>(oldPointer);
}

void Position::SwapCards(int columnA, int heightA, int columnB, int heightB) {
    CardIndex& a = columns[columnA].cards[heightA];
    CardIndex& b = columns[columnB].cards[heightB];
    // Both keys are updated before the swap, while a and b still refer to the old cards. The
    // face-down counts stay, so each card takes on the facing of its new place.
    columnKey_[columnA] ^= kZobrist.columnCard[a][heightA] ^ kZobrist.columnCard[b][heightA];
    columnKey_[columnB] ^= kZobrist.columnCard[b][heightB] ^ kZobrist.columnCard[a][heightB];
    std::swap(a, b);
    RefreshShare(columnA);
    RefreshShare(columnB);
}

}  // namespace solitaire::solver
