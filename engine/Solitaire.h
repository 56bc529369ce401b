#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/Deck.h"
#include "cards/SeedClock.h"
#include "cards/Stack.h"
#include "engine/Action.h"
#include "engine/Batch.h"
#include "engine/FinishedGame.h"
#include "engine/Game.h"
#include "engine/GameState.h"
#include "engine/Manager.h"
#include "engine/RewardCode.h"
#include "engine/ScoreType.h"
#include "engine/ScoringSetup.h"
#include "platform/Event.h"

namespace solitaire {

// One game of Klondike, draw one: the twelve piles, the deal, the move rules, the player's
// entry points (MoveCardOntoStack, DealCardsFromWasteStack, RotateWasteStack, Undo, Hint,
// TickSecond), scoring, autocomplete, and the events through which the table follows every
// change. DealThreeSolitaire is the draw-three variant.
//
// Watch-only games (look-ahead copies, the table while it plays autocomplete) change their
// piles and raise their events, but store nothing, keep no history and run no autocomplete
// checks after actions.
//
// The model trusts its callers: MoveCardOntoStack does not re-check the rules (the debug
// builds check that promise and stop at a broken one). Asking for a card in no pile or an
// unknown pile name throws.
class Solitaire : public Game {
public:
    // A new game (no record: one is created, the game scores Standard), or the shell of a
    // stored one (record given: piles empty, counters untouched; Deserialize fills them).
    // Every game starts with a Manager::Dummy.
    Solitaire(std::shared_ptr<const solitaire::Deck> deck, std::shared_ptr<GameState::Game> record = nullptr,
              bool toWatch = false);
    // A new game scored as `scoring` says. A cumulative Vegas game opens at the carried score
    // less 52 and hands its score out through OnCumulativeScoreChanged on every save.
    Solitaire(std::shared_ptr<const solitaire::Deck> deck, const ScoringSetup& scoring, bool toWatch = false);
    ~Solitaire() override;
    Solitaire(const Solitaire&) = delete;
    Solitaire& operator=(const Solitaire&) = delete;

    // ---- Piles ----
    static constexpr int kFoundationCount = 4;
    static constexpr int kTableauCount = 7;
    std::array<std::unique_ptr<Stack>, kFoundationCount> Foundations;
    std::unique_ptr<Stack> Waste;
    std::array<std::unique_ptr<Stack>, kTableauCount> Tableau;

    bool IsDealThree() const { return dealThree_; }
    const char* KindName() const { return dealThree_ ? "DealThreeSolitaire" : "Solitaire"; }

    void SetupStacks();
    void RefreshIndexes();
    void DealCards();

    Stack& GetStackByCard(const Card& rootCard) override;
    Card GetCardById(std::string_view id) const;           // throws for a card not in the deck
    Stack& GetStackById(std::string_view uid) const;        // throws for an unknown name
    Stack* FindStackById(std::string_view uid) const;       // nullptr for an unknown name
    // The piles in the fixed order foundations 0-3, waste, columns 0-6, and the position of
    // a pile of this game in it (-1 for any other stack).
    Stack& StackAt(int index) const;
    int IndexOf(const Stack& stack) const;
    static constexpr int kStackCount = 12;

    bool IsFoundation(const Stack& stack) const;
    bool IsTableau(const Stack& stack) const;
    bool IsWaste(const Stack& stack) const { return &stack == Waste.get(); }

    // ---- Rules ----
    bool CanMergeStacks(const Stack& stack, const Stack& destination) const;
    bool CanMergeWithUnifiedFoundationStack(const Stack& stack, const Stack& destination) const;
    bool CanMergeWithFoundationOrWaste(const Stack& stack, const Stack& destination) const;
    // CanMergeStacks for the run of `runSize` cards rooted at `root`, without building it.
    bool CanMergeRun(const Card& root, size_t runSize, const Stack& destination) const;

    // ---- Play ----
    void MoveCardOntoStack(const Card& card, Stack& targetStack);
    void CheckGameStateChange(bool checkWin);
    void CheckWin();
    void TriggerGameWon();
    void TriggerGameLost() override;
    void SetWatchOnly(bool value);
    bool WatchOnly() const { return watchOnly_; }

    // ---- Persistence ----
    void ReplacePersistenceManager(std::shared_ptr<Manager> manager);
    Manager& PersistenceManager() const { return *persistenceManager_; }
    void SaveGameState();
    void SaveStacksState();
    // The game's record as it is (the manager copies the counters into it).
    const std::shared_ptr<GameState::Game>& Entity();
    std::string ScoreTypeName() const { return ToString(scoreType); }
    // What a manager copies when it saves: the counters and scoring mode into a game record,
    // and the twelve piles' refreshed records (foundations 0-3, columns 0-6, the waste).
    void WriteCounters(GameState::GameCounters& record) const;
    std::vector<std::shared_ptr<GameState::Stack>> StackEntities();
    // The counters and scoring mode back from a record; an unknown scoring name throws.
    void ReadCounters(const GameState::GameCounters& record);
    // The stored row of the pile at `index` (StackAt order): as it is, or refreshed from the
    // pile. A pile keeps its row for its whole life; a restored pile keeps the row it was read from.
    const std::shared_ptr<GameState::Stack>& PileRecord(int index);
    std::shared_ptr<GameState::Stack> PileEntity(int index);

    // ---- History ----
    std::vector<std::shared_ptr<Batch>> History;
    // The undone steps in the order they were undone: Redo plays the last one again. A step
    // of the player's own empties it.
    std::vector<std::shared_ptr<Batch>> RedoList;
    void AddHistoryEntry(std::shared_ptr<Batch> batch);
    void Undo();
    // Plays the last undone step again as the player made it: the move counts, its actions
    // earn what they earned (the undo's cost stays paid), a recycle counts its pass and follows
    // the recycling rule of the moment. False, with nothing changed, when there is nothing to
    // redo, the game is watch-only, or the scoring no longer allows the recycle.
    bool Redo();
    bool CanRedo() const { return !RedoList.empty() && !watchOnly_; }
    // Rebuilds a stored game (the variant by Kind). Malformed or inconsistent records throw.
    static std::unique_ptr<Solitaire> Deserialize(std::shared_ptr<GameState::Game> record);
    // A private watch-only copy: own deck, piles and history, a dummy manager.
    std::unique_ptr<Solitaire> Clone();

    // ---- Stock and waste ----
    void DealCardsFromWasteStack();
    virtual bool CanRotateStack() const;
    virtual bool RotateWasteStack();
    virtual void ShuffleWasteStack();
    Stack* CardCanBeAutoplayed(const Card& card);
    std::optional<ActionList> GetWasteStackActionsToWithdrawCard(const Card& card);

    // ---- Scoring and clock ----
    ScoreType scoreType = ScoreType::Standard;
    int Score = 0;
    int SecondsOfGameTime = 0;
    int MoveCount = 0;
    int UndoCount = 0;
    int HintsCount = 0;
    int FoundationStreak = 0;
    int WastePileFlipCount = 0;
    int DeckSeed = 0;
    bool DeckIsWinnable = false;

    virtual int GetReward(RewardCode actionCode) const;
    void TriggerScoreReward(int scoreReward);
    void TickSecond();
    void TickMove();
    void NotifyAboutScoreAndTime();

    // ---- Autocomplete ----
    void CheckAutocomplete();
    std::optional<ActionList> GetAutocompleteActions();

    // ---- Hints ----
    ActionList Hint();

    // ---- Winnable deals ----
    // Seed 0: a seed from the clock's millisecond.
    static solitaire::Deck GenerateSolvableDeck(int32_t seed, const SeedClock& clock = SeedClock::Local());
    static std::unique_ptr<Solitaire> GenerateSolvableGame(int32_t seed, const SeedClock& clock = SeedClock::Local());
    void ArrangeSolvableLayout();
    solitaire::Deck ConvertGameToDeck() const;

    // ---- Events (raised synchronously; raising with no handler costs next to nothing) ----
    Event<Stack&, int> OnCardFlipped;
    Event<Stack&, int> OnCardUnFlipped;
    Event<const Card&, Stack& /*destination*/, Stack& /*source*/> OnCardMoved;
    Event<Stack&> OnStackRotated;
    Event<Stack&> OnStackUnRotated;
    Event<int> OnGameScoreChanged;
    Event<int> OnGameTimeChanged;
    Event<int> OnMoveCountChanged;
    Event<bool> OnWatchOnlyChanged;
    Event<std::shared_ptr<Entities::Game>> OnGameWon;
    Event<std::shared_ptr<Entities::Game>> OnGameLost;
    // The offered sequence (bound to this game, not done), or nullptr when none.
    Event<std::shared_ptr<const ActionList>> OnAutocompleteAvailable;
    // Raised after OnMoveCountChanged by every counted move (the game analytics count them).
    Event<> OnMoveCountIncreased;
    // The carried Vegas score: raised with the score on every save of a cumulative Vegas game
    // that is not watch-only. The application stores it for the next game's ScoringSetup.
    Event<int> OnCumulativeScoreChanged;

    // ---- Used by the actions ----
    void TransferCards(const Card& card, Stack& from, Stack& to);
    void TriggerCardFlipped(Stack& stack, int count);
    void TriggerCardUnFlipped(Stack& stack, int count);
    void TriggerStackRotated(Stack& stack);
    void TriggerStackUnRotated(Stack& stack);

protected:
    struct DealThreeVariant {};
    Solitaire(std::shared_ptr<const solitaire::Deck> deck, std::shared_ptr<GameState::Game> record, bool toWatch,
              const ScoringSetup& scoring, DealThreeVariant);

private:
    void Construct(std::shared_ptr<GameState::Game> record, const ScoringSetup& scoring);
    void CreateEntity();
    void ChooseScoring(const ScoringSetup& scoring);
    void RefreshRecordStacks(bool columnsFirst);
    void CheckAutocompleteAfterAction();
    static std::unique_ptr<Solitaire> MakeShell(bool dealThree, std::shared_ptr<const solitaire::Deck> deck,
                                                std::shared_ptr<GameState::Game> record, bool toWatch);

    void RestoreRedoList(const GameState::Game& record);
    void ClearRedoList();

    bool dealThree_ = false;
    bool watchOnly_ = false;
    bool redoing_ = false;  // the step being added comes from the redo list
    std::shared_ptr<GameState::Game> entity_;
    std::shared_ptr<Manager> persistenceManager_;
    std::array<Stack*, kStackCount> ordered_{};  // foundations, waste, columns
    std::array<std::shared_ptr<GameState::Stack>, kStackCount> pileRows_{};  // in the same order
};

}  // namespace solitaire
