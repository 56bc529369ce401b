/*
 * Runs the core of one game: builds and deals the piles, judges moves by the pile rules, carries
 * them out, detects the win and passes saves on. Construction sets up the piles and their index
 * before any record is made, since the rows are reached through that index. A player's move
 * collects a Move and the flips it causes in one Batch, then goes through history, move count,
 * save and win check in that order. The actions change the piles through TransferCards and the
 * Trigger methods, which raise the table's events after the change. The watch-only flag cuts off
 * saves, history and autocomplete checks, while win detection still runs.
 */
#include "engine/Solitaire.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Promise.h"
#include "platform/Saturating.h"

namespace solitaire {

namespace {

// One instance serves every game that has no real manager. Sharing is possible because a Dummy
// holds no state, and it keeps persistenceManager_ from being null.
std::shared_ptr<Manager> SharedDummy() {
    static const std::shared_ptr<Manager> dummy = std::make_shared<Manager::Dummy>();
    return dummy;
}

bool BuildsOnTableau(const Card& root, const Stack& destination) {
    // Only a king goes into an empty pile.
    if (destination.Size() == 0) return root.Denomination == Denomination::King;
    // A pile that holds cards but shows none takes nothing, not even a king: there is no face-up
    // card to build on.
    return !destination.FaceUp.empty() && root.CanBuildOn(destination.FaceUp.back());
}

}  // namespace

Solitaire::Solitaire(std::shared_ptr<const solitaire::Deck> deck, std::shared_ptr<GameState::Game> record, bool toWatch)
    : dealThree_(false), watchOnly_(toWatch) {
    Deck = std::move(deck);
    Construct(std::move(record), ScoringSetup{});
}

Solitaire::Solitaire(std::shared_ptr<const solitaire::Deck> deck, const ScoringSetup& scoring, bool toWatch)
    : dealThree_(false), watchOnly_(toWatch) {
    Deck = std::move(deck);
    Construct(nullptr, scoring);
}

// The empty tag type only selects this overload. dealThree_ has to be set before Construct runs,
// because SetupStacks picks the waste type by it and KindName writes it into the record.
Solitaire::Solitaire(std::shared_ptr<const solitaire::Deck> deck, std::shared_ptr<GameState::Game> record, bool toWatch,
                     const ScoringSetup& scoring, DealThreeVariant)
    : dealThree_(true), watchOnly_(toWatch) {
    Deck = std::move(deck);
    Construct(std::move(record), scoring);
}

Solitaire::~Solitaire() = default;

// Both kinds of start share this path. With a record it stops after the empty piles and the deck's
// values: no scoring is chosen and nothing is saved, so that empty piles cannot overwrite the
// stored ones. Without a record it goes on to choose the scoring and save.
void Solitaire::Construct(std::shared_ptr<GameState::Game> record, const ScoringSetup& scoring) {
    if (!Deck) throw std::invalid_argument("A game needs a deck");
    persistenceManager_ = SharedDummy();
    SetupStacks();
    RefreshIndexes();
    DeckSeed = Deck->deckSeed;
    DeckIsWinnable = Deck->isWinnable;
    if (record) {
        entity_ = std::move(record);
        return;
    }
    // A look-ahead game makes its record only when asked for it: it is never stored.
    if (!watchOnly_) CreateEntity();
    // Comes before the first save, because SaveGameState hands out Score when the scoring mode is
    // cumulative Vegas.
    ChooseScoring(scoring);
    SaveGameState();
    SaveStacksState();
}

void Solitaire::CreateEntity() {
    entity_ = std::make_shared<GameState::Game>();
    entity_->Deck = Deck->SerializeToString();
    entity_->Kind = KindName();
    // entity_ must be set by now: RefreshRecordStacks asks Entity() for the record, which would
    // call back into this method while entity_ is still null.
    RefreshRecordStacks(true);
}

const std::shared_ptr<GameState::Game>& Solitaire::Entity() {
    if (!entity_) CreateEntity();
    return entity_;
}

void Solitaire::SetupStacks() {
    for (int i = 0; i < kFoundationCount; ++i) {
        Foundations[i] = std::make_unique<Stack>();
        Foundations[i]->Uid = "Foundation #" + std::to_string(i);
    }
    Waste = dealThree_ ? std::make_unique<Stack::DealThree>() : std::make_unique<Stack>();
    Waste->Uid = "Waste";
    for (int i = 0; i < kTableauCount; ++i) {
        Tableau[i] = std::make_unique<Stack>();
        Tableau[i]->Uid = "Tableau #" + std::to_string(i);
    }
}

// ordered_ holds plain pointers into the piles' owners, so this has to run again whenever a pile
// object is replaced. Otherwise IndexOf, IsFoundation and IsTableau would compare with an old
// address. Positions are 0-3 for the foundations, 4 for the waste and 5-11 for the columns.
void Solitaire::RefreshIndexes() {
    for (int i = 0; i < kFoundationCount; ++i) ordered_[i] = Foundations[i].get();
    ordered_[kFoundationCount] = Waste.get();
    for (int i = 0; i < kTableauCount; ++i) ordered_[kFoundationCount + 1 + i] = Tableau[i].get();
}

// Rebuilds the record's pile list from refreshed rows, either columns or foundations first and the
// waste last in both cases. The rows themselves are kept, so their Ids survive the clearing of the
// list.
void Solitaire::RefreshRecordStacks(bool columnsFirst) {
    auto& stacks = Entity()->Stacks;
    stacks.clear();
    constexpr int firstColumn = kFoundationCount + 1;
    if (columnsFirst) {
        for (int i = 0; i < kTableauCount; ++i) stacks.push_back(PileEntity(firstColumn + i));
        for (int i = 0; i < kFoundationCount; ++i) stacks.push_back(PileEntity(i));
    } else {
        for (int i = 0; i < kFoundationCount; ++i) stacks.push_back(PileEntity(i));
        for (int i = 0; i < kTableauCount; ++i) stacks.push_back(PileEntity(firstColumn + i));
    }
    stacks.push_back(PileEntity(kFoundationCount));
}

const std::shared_ptr<GameState::Stack>& Solitaire::PileRecord(int index) {
    Stack& pile = StackAt(index);
    auto& row = pileRows_[index];
    // A pile set up (or put in place) since the row was made gets a row of its own, which
    // starts from the pile's record and becomes that record.
    if (!row || pile.Record().get() != static_cast<StackRecord*>(row.get())) {
        auto fresh = std::make_shared<GameState::Stack>();
        static_cast<StackRecord&>(*fresh) = *pile.Record();
        pile.KeepRecord(fresh);
        row = std::move(fresh);
    }
    return row;
}

std::shared_ptr<GameState::Stack> Solitaire::PileEntity(int index) {
    // The row has to become the pile's record first; only then does the pile's own Entity() call
    // write into this row and not into an earlier record.
    std::shared_ptr<GameState::Stack> row = PileRecord(index);
    StackAt(index).Entity();  // refreshes the row: it is the pile's record
    return row;
}

void Solitaire::DealCards() {
    const CardList& cards = Deck->Cards;
    size_t next = 0;
    for (int column = 0; column < kTableauCount; ++column) {
        // Column 0 takes 1 card and column 6 takes 7, so a 52-card deck puts 28 on the table and
        // leaves 24 for the waste. The minimum covers a short deck: with 8 cards the columns get
        // 1, 2, 3, 2, 0, 0 and 0, and the subtraction never goes below zero.
        size_t take = std::min<size_t>(column + 1, cards.size() - next);
        CardList part(cards.begin() + next, cards.begin() + next + take);
        next += take;
        Tableau[column]->Deal(part, true);
    }
    CardList rest(cards.begin() + next, cards.end());
    Waste->Deal(rest, false);
    SaveGameState();
    SaveStacksState();
}

Stack& Solitaire::GetStackByCard(const Card& card) {
    for (auto& s : Foundations)
        if (s->Contains(card)) return *s;
    for (auto& s : Tableau)
        if (s->Contains(card)) return *s;
    if (Waste->Contains(card)) return *Waste;
    throw std::out_of_range("The card " + card.ToString() + " lies in no pile");
}

Card Solitaire::GetCardById(std::string_view id) const { return (*Deck)[id]; }

Stack* Solitaire::FindStackById(std::string_view uid) const {
    // Waste, then foundations, then columns; a later pile of the same name wins.
    Stack* found = Waste->Uid == uid ? Waste.get() : nullptr;
    for (auto& s : Foundations)
        if (s->Uid == uid) found = s.get();
    for (auto& s : Tableau)
        if (s->Uid == uid) found = s.get();
    return found;
}

Stack& Solitaire::GetStackById(std::string_view uid) const {
    Stack* s = FindStackById(uid);
    if (!s) throw std::out_of_range("No pile is named \"" + std::string(uid) + "\"");
    return *s;
}

Stack& Solitaire::StackAt(int index) const {
    if (index < 0 || index >= kStackCount) throw std::out_of_range("No pile at position " + std::to_string(index));
    return *ordered_[index];
}

// Piles are told apart by address, not by Uid. A copy or a run cut out of a pile therefore gives
// -1, even if its name matches.
int Solitaire::IndexOf(const Stack& stack) const {
    for (int i = 0; i < kStackCount; ++i)
        if (ordered_[i] == &stack) return i;
    return -1;
}

bool Solitaire::IsFoundation(const Stack& stack) const {
    for (int i = 0; i < kFoundationCount; ++i)
        if (ordered_[i] == &stack) return true;
    return false;
}

bool Solitaire::IsTableau(const Stack& stack) const {
    for (int i = kFoundationCount + 1; i < kStackCount; ++i)
        if (ordered_[i] == &stack) return true;
    return false;
}

// ---- Rules ----

bool Solitaire::CanMergeStacks(const Stack& stack, const Stack& destination) const {
    if (stack.FaceUp.empty()) return false;
    // Only the lowest face-up card and the size decide; the order of the cards above it is taken
    // as given.
    return CanMergeRun(stack.FaceUp.front(), static_cast<size_t>(stack.Size()), destination);
}

bool Solitaire::CanMergeRun(const Card& root, size_t runSize, const Stack& destination) const {
    if (IsWaste(destination)) return false;
    if (IsFoundation(destination)) {
        if (runSize > 1) return false;
        if (destination.FaceUp.empty()) return root.Denomination == Denomination::Ace;
        const Card& top = destination.FaceUp.back();
        if (top.Suit != root.Suit) return false;
        // The second card is recognised by its Denomination, so the ace's Rank plays no part. From
        // the third card on, Rank must rise by exactly one.
        if (destination.FaceUp.size() == 1) return root.Denomination == Denomination::Two;
        return root.Rank() == top.Rank() + 1;
    }
    if (IsTableau(destination)) return BuildsOnTableau(root, destination);
    return false;
}

bool Solitaire::CanMergeWithUnifiedFoundationStack(const Stack& stack, const Stack& destination) const {
    if (stack.Size() != 1 || stack.FaceUp.empty() || !IsFoundation(destination)) return false;
    const Card& card = stack.FaceUp.front();
    if (destination.FaceUp.empty()) return card.Denomination == Denomination::Ace;
    if (card.Suit != destination.FaceUp.front().Suit) return false;
    if (destination.FaceUp.size() == 1) return card.Denomination == Denomination::Two;
    // An empty foundation counts as 0. With top ranks 5, 5, 6 and 7 the lowest is 5, so a card of
    // rank 6 may go up, while one of rank 8 is refused although it fits on the 7.
    int lowest = INT32_MAX;
    for (auto& f : Foundations) {
        int value = f->FaceUp.empty() ? 0 : f->FaceUp.back().Rank();
        lowest = std::min(lowest, value);
    }
    return card.Rank() == lowest + 1;
}

bool Solitaire::CanMergeWithFoundationOrWaste(const Stack& stack, const Stack& destination) const {
    if (stack.FaceUp.empty() || !(IsFoundation(destination) || IsWaste(destination))) return false;
    // Applies the column rule to a pile that is no column: would this run build on the pile's top
    // card if that card lay on the table?
    return BuildsOnTableau(stack.FaceUp.front(), destination);
}

// ---- Play ----

void Solitaire::MoveCardOntoStack(const Card& card, Stack& targetStack) {
    // Looked up before the move, because afterwards the card is found in the target pile.
    Stack& source = GetStackByCard(card);
    Promise("a move goes onto another pile", [&] { return &source != &targetStack; });
    Promise("a card leaves the waste or a foundation only from the top", [&] {
        return !(IsWaste(source) || IsFoundation(source)) || (!source.FaceUp.empty() && source.FaceUp.back() == card);
    });
    Promise("the moved run fits its target (CanMergeStacks)", [&] {
        auto run = source.GetSubStack(card);
        return run && CanMergeStacks(*run, targetStack);
    });
    auto batch = std::make_shared<Batch>();
    // Column to column and foundation to foundation score nothing.
    std::optional<RewardCode> code;
    if (IsFoundation(targetStack)) {
        if (IsWaste(source))
            code = RewardCode::WasteToFoundation;
        else if (IsTableau(source))
            code = RewardCode::TableauToFoundation;
    } else if (IsTableau(targetStack)) {
        if (IsWaste(source))
            code = RewardCode::WasteToTableau;
        else if (IsFoundation(source))
            code = RewardCode::FoundationToTableau;
    }
    auto move = std::make_shared<Move>(*this, card, targetStack, 0);
    move->ScoreReward = code ? GetReward(*code) : 0;
    move->Do();
    batch->Actions.push_back(std::move(move));
    // The flips go into the same batch as the move, so one history entry covers the move and the
    // card it uncovered. The waste is left out: its cards are not turned up as a result of a move.
    while (source.NeedsFlip() && !IsWaste(source)) {
        auto flip = std::make_shared<Flip>(*this, source);
        flip->ScoreReward = IsTableau(source) ? GetReward(RewardCode::TurnUpTableauCard) : 0;
        flip->Do();
        batch->Actions.push_back(std::move(flip));
    }
    // The history entry comes first, which also empties the redo list before the piles are saved.
    // The win check comes last, so that a win is reported with the winning move already in the
    // history and the piles saved.
    AddHistoryEntry(std::move(batch));
    TickMove();
    SaveStacksState();
    CheckGameStateChange(true);
}

void Solitaire::TransferCards(const Card& card, Stack& from, Stack& to) {
    int index = from.FaceUpIndex(card);
    // Thrown before anything changes, so a failed transfer leaves both piles as they were.
    if (index < 0)
        throw std::logic_error("The card " + card.ToString() + " does not lie face up on \"" + from.Uid + "\"");
    if (&from != &to) {  // a pile onto itself keeps its cards
        // The card and all those above it move together in their order. They are copied to the
        // target before being erased from the source.
        to.FaceUp.insert(to.FaceUp.end(), from.FaceUp.begin() + index, from.FaceUp.end());
        from.FaceUp.erase(from.FaceUp.begin() + index, from.FaceUp.end());
    }
    // Counts consecutive arrivals on the foundations: three cards sent up in a row give 3, and the
    // next move between columns sets it back to 0. So does a move from one foundation to another.
    FoundationStreak = IsFoundation(to) && !IsFoundation(from) ? Saturating::Increment(FoundationStreak) : 0;
    OnCardMoved(card, to, from);
    CheckAutocompleteAfterAction();
}

void Solitaire::TriggerCardFlipped(Stack& stack, int count) {
    stack.FlipCard(count);
    OnCardFlipped(stack, count);
    CheckAutocompleteAfterAction();
}

void Solitaire::TriggerCardUnFlipped(Stack& stack, int count) {
    stack.FlopCard(count);
    OnCardUnFlipped(stack, count);
    CheckAutocompleteAfterAction();
}

void Solitaire::TriggerStackRotated(Stack& stack) {
    stack.Rotate();
    OnStackRotated(stack);
    CheckAutocompleteAfterAction();
}

void Solitaire::TriggerStackUnRotated(Stack& stack) {
    stack.UnRotate();
    OnStackUnRotated(stack);
    CheckAutocompleteAfterAction();
}

void Solitaire::CheckAutocompleteAfterAction() {
    if (!watchOnly_) CheckAutocomplete();
}

void Solitaire::CheckGameStateChange(bool checkWin) {
    // Runs for watch-only games too, unlike the autocomplete check below.
    if (checkWin) CheckWin();
    if (!watchOnly_) CheckAutocomplete();
}

void Solitaire::CheckWin() {
    size_t onFoundations = 0;
    for (auto& f : Foundations) onFoundations += f->FaceUp.size();
    if (onFoundations == 52) TriggerGameWon();
}

void Solitaire::TriggerGameWon() {
    // A won game is recorded once: a later detection of the same win (cards may leave the
    // foundations after it) neither scores nor records nor announces it again.
    if (Won) return;
    // Summed in 64 bits and then clamped: a Score of 2147483600 with a bonus of 100 becomes
    // 2147483647 and does not overflow.
    int64_t withBonus = int64_t(Score) + GetReward(RewardCode::WinTimeBonus);
    Score = static_cast<int>(std::clamp<int64_t>(withBonus, INT32_MIN, INT32_MAX));
    // Set before the manager and the handlers are called, so that a win check made from within
    // them returns at once.
    Won = true;
    // There is no watch-only test here: a game with a real manager that is switched to watch-only
    // still reports its win, while a game holding the dummy gets nullptr and announces the win
    // without a record.
    auto record = persistenceManager_->OnGameWon(*this);
    OnGameWon(record);
}

void Solitaire::TriggerGameLost() {
    auto record = persistenceManager_->OnGameLost(*this);
    OnGameLost(record);
}

void Solitaire::SetWatchOnly(bool value) {
    // Switching saves nothing by itself. Pile changes made while the flag was on reach the manager
    // with the next save after it is cleared.
    watchOnly_ = value;
    OnWatchOnlyChanged(value);
}

// ---- Persistence ----

void Solitaire::ReplacePersistenceManager(std::shared_ptr<Manager> manager) {
    // Null puts the dummy back. The saves that follow give the new manager the present state at
    // once, without waiting for the next move.
    persistenceManager_ = manager ? std::move(manager) : SharedDummy();
    SaveGameState();
    // Tested here because this call goes straight to the manager, whereas the two saves around it
    // test the flag themselves.
    if (!watchOnly_) persistenceManager_->SaveRedoList(*this);
    SaveStacksState();
}

void Solitaire::SaveGameState() {
    if (watchOnly_) return;
    // Stands after the watch-only test, so that a look-ahead's score never replaces the player's
    // carried one.
    if (scoreType == ScoreType::VegasCumulative) OnCumulativeScoreChanged(Score);
    persistenceManager_->SaveGameState(*this);
}

void Solitaire::SaveStacksState() {
    if (watchOnly_) return;
    persistenceManager_->SaveStacksState(*this);
}

void Solitaire::AddHistoryEntry(std::shared_ptr<Batch> batch) {
    if (watchOnly_) return;
    // The pointer is copied, not moved, because batch is still used on the next line. The history
    // and the manager thus work on the same object, and its record stays with it.
    History.push_back(batch);
    persistenceManager_->AddHistoryEntry(*this, *batch);
    if (!redoing_) ClearRedoList();  // a step of the player's own: nothing is left to redo
}

}  // namespace solitaire
