#pragma once
// Shared by the persistence tests: a temporary data folder pointed at by the database, games
// wired to the real manager, a seeded random player and a text form of a game's whole state.
#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/PersistenceManager.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace solitaire::testsupport {

inline std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / fmt::format("persistence-{}-{}", ::getpid(), name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = FreshFolder(std::string(info->test_suite_name()) + "-" + info->name());
        Connection::Instance().SetPersistentDataPath(folder.string());
        Settings::Install(std::make_shared<MemorySettingsStore>());
    }
    void TearDown() override {
        Connection::Instance().WaitForScheduledWork();
        std::filesystem::remove_all(folder);
    }
    static void Sync() { Connection::Instance().WaitForScheduledWork(); }
    std::filesystem::path folder;
};

inline std::unique_ptr<Solitaire> NewGame(int32_t seed, bool dealThree = false, bool persisted = true) {
    auto deck = std::make_shared<Deck>(Deck::GetRandomDeck(seed));
    std::unique_ptr<Solitaire> game = dealThree ? std::unique_ptr<Solitaire>(new DealThreeSolitaire(deck))
                                                : std::make_unique<Solitaire>(deck);
    game->DealCards();
    if (persisted) game->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    return game;
}

// Piles, counters, scoring and history, enough to tell any two states of a game apart.
inline std::string StateText(Solitaire& game) {
    std::string text = fmt::format("{}|{}|t{} s{} {} m{} u{} h{} f{} w{}|", game.KindName(), game.Deck->SerializeToString(),
                                   game.SecondsOfGameTime, game.Score, game.ScoreTypeName(), game.MoveCount,
                                   game.UndoCount, game.HintsCount, game.FoundationStreak, game.WastePileFlipCount);
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        auto record = game.StackAt(i).Entity();
        text += fmt::format("{}[{}/{}]", record->Uid, record->FaceDown, record->FaceUp);
    }
    text += "|";
    for (auto& batch : game.History) {
        for (auto& action : batch->Entity()->Actions)
            text += fmt::format("{}:{}:{}>{}:{}:{};", action->Kind, action->Card, action->SourceStack,
                                action->DestinationStack, action->FlipCount, action->ScoreReward);
        text += "/";
    }
    return text;
}

// One step of a seeded random player: mostly legal card moves (foundations preferred), else a
// draw or a recycle, now and then an undo or a tick of the clock. Returns false when stuck.
inline bool RandomStep(Solitaire& game) {
    struct Candidate {
        Card card;
        Stack* target;
        bool toFoundation;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        Stack& source = game.StackAt(i);
        if (source.FaceUp.empty()) continue;
        size_t first = (game.IsTableau(source)) ? 0 : source.FaceUp.size() - 1;
        for (size_t c = first; c < source.FaceUp.size(); ++c) {
            const Card& card = source.FaceUp[c];
            auto run = source.GetSubStack(card);
            if (!run) continue;
            for (int j = 0; j < Solitaire::kStackCount; ++j) {
                Stack& target = game.StackAt(j);
                if (&target == &source || !game.CanMergeStacks(*run, target)) continue;
                // A king moving from one empty-based column to another gains nothing.
                if (game.IsTableau(source) && game.IsTableau(target) && source.FaceDown.empty() && c == 0) continue;
                candidates.push_back({card, &target, game.IsFoundation(target)});
            }
        }
    }
    int roll = Random::Index(100);
    if (roll < 4 && !game.History.empty()) {
        game.Undo();
        return true;
    }
    if (roll < 10) {
        game.TickSecond();
        return true;
    }
    for (auto& c : candidates)
        if (c.toFoundation && roll < 80) {
            game.MoveCardOntoStack(c.card, *c.target);
            return true;
        }
    if (!candidates.empty() && roll < 70) {
        auto& c = candidates[size_t(Random::Index(int(candidates.size())))];
        game.MoveCardOntoStack(c.card, *c.target);
        return true;
    }
    if (!game.Waste->FaceDown.empty() || game.CanRotateStack()) {
        if (game.Waste->FaceDown.empty()) game.RotateWasteStack();
        else game.DealCardsFromWasteStack();
        return true;
    }
    if (!candidates.empty()) {
        game.MoveCardOntoStack(candidates[0].card, *candidates[0].target);
        return true;
    }
    return false;
}

}  // namespace solitaire::testsupport
