#include "tests/e2e/StoredGames.h"

#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/PersistenceManager.h"

#include <fmt/format.h>

namespace solitaire::e2e {
namespace {

void Store(const std::filesystem::path& dataDir, Solitaire& game) {
    Connection::Instance().SetPersistentDataPath(dataDir.string());
    game.ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    game.SaveGameState();
    game.SaveStacksState();
    Connection::Instance().WaitForScheduledWork();
}

}  // namespace

void StoreWinnableDeal(const std::filesystem::path& dataDir, int seed) {
    auto deck = std::make_shared<Deck>(Solitaire::GenerateSolvableDeck(seed));
    Solitaire game(deck);
    game.DealCards();
    Store(dataDir, game);
}

void StoreKingsLeft(const std::filesystem::path& dataDir) {
    auto record = std::make_shared<GameState::Game>();
    record->Kind = "Solitaire";
    record->Deck = Deck::GetRandomDeck(7).SerializeToString();
    record->ScoreType = "Standard";
    for (int suit = 0; suit < 4; ++suit) {
        auto foundation = std::make_shared<GameState::Stack>();
        foundation->Kind = "Stack";
        foundation->Uid = fmt::format("Foundation #{}", suit);
        foundation->FaceUp = fmt::format("14:{0},2:{0},3:{0},4:{0},5:{0},6:{0},7:{0},8:{0},9:{0},10:{0},11:{0},12:{0}", suit);
        record->Stacks.push_back(foundation);
    }
    for (int column = 0; column < 7; ++column) {
        auto tableau = std::make_shared<GameState::Stack>();
        tableau->Kind = "Stack";
        tableau->Uid = fmt::format("Tableau #{}", column);
        if (column < 4) tableau->FaceUp = fmt::format("13:{}", column);
        record->Stacks.push_back(tableau);
    }
    auto waste = std::make_shared<GameState::Stack>();
    waste->Kind = "Stack";
    waste->Uid = "Waste";
    record->Stacks.push_back(waste);
    auto game = Solitaire::Deserialize(record);
    Store(dataDir, *game);
}

}  // namespace solitaire::e2e
