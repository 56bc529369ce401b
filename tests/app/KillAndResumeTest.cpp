// A whole winnable deal played to the win with the process killed once in the middle: the child
// plays part of the game and dies without any clean-up; the next start resumes the stored game
// and the rest is played to the win screen.
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "table/CardScript.h"
#include "table/StackScript.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
constexpr const char* ChildFolderVariable = "SOLITAIRE_KILL_CHILD_DIR";
constexpr int MovesBeforeTheKill = 25;

struct Game : HeadlessGame {
    explicit Game(const fs::path& dataDir) { Launch(dataDir); }
    ~Game() { Stop(); }
    SolitaireSessionScript& Session() { return *app->session; }

    // One step of the hint's choice, the way a player's touches would do it. False when the
    // hint has nothing to offer.
    bool PlayOneStep() {
        SolitaireSessionScript& s = Session();
        ActionList hint = s.game()->Hint();
        if (hint.empty()) return false;
        if (auto* move = dynamic_cast<Move*>(hint[0].get())) {
            auto info = move->GetMoveInfo();
            s.MoveCardToStack(*s.GetCardObject(info.card), *s.GetStackObject(*info.stack));
        } else if (s.game()->Waste->FaceDown.empty()) {
            s.OnStackClicked(s.WasteStack()->Owner());
        } else {
            s.OnCardClicked(s.GetCardObject(s.game()->Waste->FaceDown.back())->Owner());
        }
        host->Advance(0.3);
        return true;
    }
};

// Run only as the child of the test below.
TEST(KillAndResumeChild, PlayPartOfTheGameAndDie) {
    const char* folder = std::getenv(ChildFolderVariable);
    if (!folder) GTEST_SKIP() << "runs as the child of KillAndResumeTest";
    Game game{fs::path(folder)};
    game.app->StartGameWithDeck(Solitaire::GenerateSolvableDeck(13), "new_game", nullptr);
    game.host->Advance(2.5);
    while (game.Session().game()->MoveCount < MovesBeforeTheKill)
        if (!game.PlayOneStep()) break;
    game.host->Advance(0.5);
    // The writer thread runs on the real clock: on a busy machine its last pass may still be to come.
    // The kill is meant to find every step written, so it waits for the writer (at most ten seconds).
    Connection::Instance().WaitForScheduledWork(std::chrono::seconds(10));
    std::ofstream(fs::path(folder) / "moves.txt") << game.Session().game()->MoveCount;
    std::raise(SIGKILL);  // no clean-up of any kind
}

TEST(KillAndResumeTest, AWinnableGameSurvivesAKillAndIsPlayedToTheWin) {
    if (!std::getenv("SOLITAIRE_KILL_TEST")) GTEST_SKIP() << "the kill-and-resume game runs on its own (label slow)";
    fs::path folder = fs::temp_directory_path() / ("solitaire-kill-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    testsupport::ChildOptions options;
    options.environment = {std::string(ChildFolderVariable) + "=" + folder.string(), "SDL_VIDEODRIVER=dummy",
                           "SDL_AUDIODRIVER=dummy"};
    options.output = folder / "child.log";
    options.errorsToOutput = true;
    testsupport::ChildProcess child(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=KillAndResumeChild.PlayPartOfTheGameAndDie"},
        options);
    testsupport::ChildEnd end = child.Wait(150);
    ASSERT_FALSE(end.killed) << "the child did not end in time";
    ASSERT_EQ(end.signal, SIGKILL) << "the child was not killed: exit code " << end.exitCode;
    int movesAtTheKill = 0;
    std::ifstream(folder / "moves.txt") >> movesAtTheKill;
    ASSERT_GE(movesAtTheKill, MovesBeforeTheKill);

    {
        Game game{folder};
        SolitaireSessionScript& s = game.Session();
        EXPECT_FALSE(s.DealAnimationRunning());  // resumed, not dealt
        EXPECT_TRUE(s.game()->Deck->isWinnable);
        EXPECT_EQ(s.game()->MoveCount, movesAtTheKill);
        bool autocompleted = false;
        for (int step = 0; step < 400 && !s.GameOver(); ++step) {
            if (s.autocompleteBatch()) {
                s.OnAutocompleteClick();
                autocompleted = true;
                break;
            }
            ASSERT_TRUE(game.PlayOneStep()) << "no hint at step " << step;
        }
        game.host->Advance(16.0);  // autocomplete, the bouncing cards (10 s), the win screen
        EXPECT_TRUE(autocompleted);
        EXPECT_TRUE(s.game()->Won);
        const auto& stack = game.app->Navigation->Stack();
        ASSERT_FALSE(stack.empty());
        EXPECT_NE(dynamic_cast<screens::WinScript*>(stack.back()), nullptr);
    }
    fs::remove_all(folder);
}

}  // namespace

}  // namespace solitaire
