// Plays the core through the solitaire-driver program, as an outside tool would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Solitaire.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Paths.h"

namespace solitaire {

using nlohmann::json;

namespace {

// Feeds the lines to the driver and returns its answer lines.
std::vector<std::string> RunDriver(const std::vector<std::string>& lines) {
    // Tests may run in parallel: each gets files of its own.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Works only while a test is running: with no current test, gtest returns null here. The
    // process id separates two runs of the same test at the same time.
    std::string base = ::testing::TempDir() + "/driver_" + info->name() + "_" + std::to_string(getpid());
    std::string in = base + ".in", out = base + ".out";
    {
        // The inner block closes the stream, so all the lines are in the file before the driver
        // starts on it.
        std::ofstream file(in);
        for (auto& l : lines) file << l << '\n';
    }
    testsupport::ChildOptions options;
    options.input = in;
    // The exit code must be 0 even when some of the lines were bad. EXPECT, unlike ASSERT, lets
    // the function go on to read the answers and remove both files.
    EXPECT_EQ(testsupport::RunToEnd({testsupport::Program("solitaire-driver").string()}, out, "/dev/null", 60, {}, options)
                  .exitCode,
              0);
    std::ifstream file(out);
    std::vector<std::string> answers;
    std::string line;
    while (std::getline(file, line)) answers.push_back(line);
    std::remove(in.c_str());
    std::remove(out.c_str());
    return answers;
}

// Parses the answers as JSON; a line that is not JSON throws and fails the test.
std::vector<json> Answers(const std::vector<std::string>& lines) {
    std::vector<json> out;
    for (auto& l : RunDriver(lines)) out.push_back(json::parse(l));
    // One answer for each command, in the same order: the tests rely on answers[i] belonging to
    // lines[i].
    EXPECT_EQ(out.size(), lines.size());
    return out;
}


// dump() without an indent escapes line breaks inside strings, so a command never spreads over two
// input lines.
std::string Line(const json& j) { return j.dump(); }

// A deck whose columns hold low runs that go home one after the other, clearing every
// column; the stock holds the rest.
std::string ClearingDeck() {
    // Cards are rank:suit, with 14 for the ace. The first 28 fall into groups of one to seven, a
    // group for each column, its last card on top. Suit 0, for example, goes home from the ace to
    // the 7 out of column 6, then 8, 9 and 10 out of column 2. The remaining 24 are the stock.
    return "6:2,8:1,7:1,10:0,9:0,8:0,4:3,3:3,2:3,14:3,5:2,4:2,3:2,2:2,14:2,6:1,5:1,4:1,3:1,2:1,14:1,"
           "7:0,6:0,5:0,4:0,3:0,2:0,14:0,"
           "11:0,12:0,13:0,9:1,10:1,11:1,12:1,13:1,7:2,8:2,9:2,10:2,11:2,12:2,13:2,"
           "5:3,6:3,7:3,8:3,9:3,10:3,11:3,12:3,13:3;random[0]";
}

}  // namespace

TEST(Driver, NewGameStateAndDeckCommands) {
    // The expected text comes from the engine linked into this test, so the driver's answer is
    // compared with the core itself.
    std::string deck = Deck::GetRandomDeck(5).SerializeToString();
    auto answers = Answers({
        Line({{"cmd", "randomDeck"}, {"seed", 5}}),
        Line({{"cmd", "solvableDeck"}, {"seed", 9}}),
        Line({{"cmd", "new"}, {"deck", deck}, {"drawThree", true}, {"vegas", true}, {"cumulative", true},
              {"cumulativeScore", 100}}),
        Line({{"cmd", "state"}}),
    });
    EXPECT_EQ(answers[0]["deck"], deck);
    // No game has been started at this point, so the state is null.
    EXPECT_EQ(answers[0]["state"], nullptr);
    EXPECT_EQ(answers[1]["deck"], Solitaire::GenerateSolvableDeck(9).SerializeToString());
    const json& state = answers[3]["state"];
    for (const char* uid : {"Foundation #0", "Foundation #3", "Waste", "Tableau #0", "Tableau #6"}) {
        // Must stop the test here: operator[] on a const json needs the key to exist.
        ASSERT_TRUE(state.contains(uid)) << uid;
        EXPECT_TRUE(state[uid]["down"].is_array());
        EXPECT_TRUE(state[uid]["up"].is_array());
    }
    EXPECT_EQ(state["Tableau #6"]["down"].size(), 6u);
    // 52 cards less the 28 dealt to the columns.
    EXPECT_EQ(state["Waste"]["down"].size(), 24u);
    // Cuts out the card between the last comma before the semicolon and the semicolon:
    // "...,12:3,13:3;random[0]" would give "13:3". The end of the stock's list is thus the last
    // card in the deck text.
    EXPECT_EQ(state["Waste"]["down"].back(), deck.substr(deck.rfind(',', deck.find(';')) + 1, deck.find(';') - deck.rfind(',', deck.find(';')) - 1));
    // The 100 carried over less 52 for the new Vegas deal; both score fields show the same 48.
    EXPECT_EQ(state["score"], 48);
    EXPECT_EQ(state["cumulativeScore"], 48);
    EXPECT_EQ(state["canRotate"], true);
    EXPECT_EQ(state["autocomplete"], nullptr);
    for (const char* key : {"seconds", "moves", "undos", "hints", "foundationStreak", "wasteFlips"})
        EXPECT_EQ(state[key], 0) << key;
    EXPECT_EQ(state["won"], false);
    EXPECT_EQ(state["watchOnly"], false);
    // An answer lists the events of its own command, so nothing from the deal before it appears
    // here.
    EXPECT_EQ(answers[3]["events"], json::array());
}

TEST(Driver, MovesDrawsUndoTicksAndHints) {
    std::string deck = Deck::GetRandomDeck(5).SerializeToString();
    // Seed 5 deals the 4 of clubs on top of column 6 and the 5 of hearts on column 1.
    auto answers = Answers({
        Line({{"cmd", "new"}, {"deck", deck}}),
        Line({{"cmd", "hint"}}),
        Line({{"cmd", "move"}, {"card", "4:3"}, {"to", "Waste"}}),
        Line({{"cmd", "move"}, {"card", "4:3"}, {"to", "Tableau #6"}}),
        Line({{"cmd", "move"}, {"card", "2:3"}, {"to", "Tableau #1"}}),  // face down
        Line({{"cmd", "move"}, {"card", "4:3"}, {"to", "Tableau #1"}}),
        Line({{"cmd", "draw"}}),
        Line({{"cmd", "tick"}, {"seconds", 10}}),
        Line({{"cmd", "rotate"}}),
        Line({{"cmd", "undo"}}),
    });
    EXPECT_EQ(answers[1]["hint"], json::parse(R"([{"kind":"Move","card":"4:3","to":"Tableau #1","offset":0,"reward":0}])"));
    // Asking for a hint is itself counted.
    EXPECT_EQ(answers[1]["state"]["hints"], 1);
    EXPECT_EQ(answers[2]["result"], "refused");
    EXPECT_EQ(answers[3]["result"], "refused");
    EXPECT_EQ(answers[4]["result"], "refused");
    // A refused move leaves no events behind.
    EXPECT_EQ(answers[4]["events"], json::array());
    EXPECT_EQ(answers[5]["result"], "moved");
    const json& events = answers[5]["events"];
    // Guards events[0] and events.back() below.
    ASSERT_GE(events.size(), 3u);
    // The arguments are the card, then the stack it went to, then the one it left.
    EXPECT_EQ(events[0], json::parse(R"({"name":"OnCardMoved","args":["4:3","Tableau #1","Tableau #6"]})"));
    // Moving the 4 uncovers a card in column 6. Its flip may stand anywhere among the events, so
    // the whole list is searched.
    bool flipped = false;
    for (auto& e : events) flipped = flipped || (e["name"] == "OnCardFlipped" && e["args"] == json::array({"Tableau #6", 1}));
    EXPECT_TRUE(flipped);
    EXPECT_EQ(events.back()["name"], "OnAutocompleteAvailable");
    EXPECT_EQ(answers[5]["state"]["score"], 5);
    EXPECT_EQ(answers[5]["state"]["Tableau #1"]["up"], json::array({"5:1", "4:3"}));

    EXPECT_EQ(answers[6]["state"]["Waste"]["up"].size(), 1u);
    EXPECT_EQ(answers[7]["state"]["seconds"], 10);
    // A draw and a tick of ten seconds lie between this and the 5 points above.
    EXPECT_EQ(answers[7]["state"]["score"], 3);
    EXPECT_EQ(answers[8]["result"], false);  // the stock still holds cards
    // The undo takes back the draw, although a tick and a failed rotate came after it: neither is
    // a step to undo.
    EXPECT_EQ(answers[9]["state"]["Waste"]["up"].size(), 0u);
    EXPECT_EQ(answers[9]["state"]["undos"], 1);
    // The move, the draw and the undo count; the refused moves and the failed rotate do not.
    EXPECT_EQ(answers[9]["state"]["moves"], 3);
}

TEST(Driver, AutocompletePlaysTheOfferAndWins) {
    std::vector<std::string> lines = {Line({{"cmd", "new"}, {"deck", ClearingDeck()}})};
    // The highest rank of each suit in ClearingDeck's columns: 10 + 8 + 6 + 4 = 28 cards, the
    // whole tableau. Change the two together.
    const struct {
        int suit, top, foundation;
    } runs[] = {{0, 10, 0}, {1, 8, 1}, {2, 6, 2}, {3, 4, 3}};
    for (auto& r : runs) {
        lines.push_back(Line({{"cmd", "move"}, {"card", "14:" + std::to_string(r.suit)}, {"to", "Foundation #" + std::to_string(r.foundation)}}));
        for (int d = 2; d <= r.top; ++d)
            lines.push_back(Line({{"cmd", "move"}, {"card", std::to_string(d) + ":" + std::to_string(r.suit)},
                                  {"to", "Foundation #" + std::to_string(r.foundation)}}));
    }
    lines.push_back(Line({{"cmd", "autocomplete"}}));
    // Sent twice on purpose: the second finds no offer left.
    lines.push_back(Line({{"cmd", "autocomplete"}}));
    auto answers = Answers(lines);
    // Answer 0 is the new game and the last two are the autocompletes, which leaves the 28 moves,
    // 1 to 28.
    for (size_t i = 1; i + 2 < answers.size(); ++i) ASSERT_EQ(answers[i]["result"], "moved") << lines[i];
    // The answer to the last move, the one that empties the columns.
    const json& offered = answers[answers.size() - 3]["state"]["autocomplete"];
    ASSERT_TRUE(offered.is_array());
    EXPECT_FALSE(offered.empty());
    // With the columns empty the remaining cards are all in the stock, so the offer has to begin
    // by turning one over.
    EXPECT_EQ(offered[0]["kind"], "Flip");
    EXPECT_EQ(offered[0]["stack"], "Waste");

    const json& played = answers[answers.size() - 2];
    EXPECT_EQ(played["state"]["won"], true);
    EXPECT_EQ(played["state"]["watchOnly"], true);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(played["state"]["Foundation #" + std::to_string(f)]["up"].size(), 13u);
    int wins = 0;
    for (auto& e : played["events"]) wins += e["name"] == "OnGameWon";
    EXPECT_EQ(wins, 1);
    // Watch-only mode is switched on before the first card of the offer moves.
    EXPECT_EQ(played["events"][0], json::parse(R"({"name":"OnWatchOnlyChanged","args":[true]})"));
    EXPECT_TRUE(answers.back().contains("error"));  // the offer was played already
}

TEST(Driver, BadLinesGetAnErrorAndTheDriverGoesOn) {
    // Written as raw text, since Line() can produce neither broken JSON nor bytes that are not
    // UTF-8. The order matters: "state" and "draw" must come before any game exists, and the lines
    // after the good "new" are wrong only for that two-card game.
    std::vector<std::string> lines = {
        "not json",
        "",
        "[1,2]",
        R"({"cmd":"fly"})",
        R"({"cmd":42})",
        R"({"cmd":"state"})",
        R"({"cmd":"draw"})",
        R"({"cmd":"new","deck":"14:0,,13:0"})",
        R"({"cmd":"new"})",
        R"({"cmd":"randomDeck","seed":"x"})",
        R"({"cmd":"randomDeck","seed":99999999999})",
        R"({"cmd":"new","deck":"14:0,13:0","vegas":"yes"})",
        R"({"cmd":"new","deck":"14:0,13:0"})",
        R"({"cmd":"move","card":"12:0","to":"Tableau #1"})",
        R"({"cmd":"move","card":"14:0","to":"Tableau #9"})",
        R"({"cmd":"move","card":"14:0"})",
        R"({"cmd":"tick","seconds":-1})",
        R"({"cmd":"autocomplete"})",
        "{\"cmd\":\"move\",\"card\":\"\xff\xfe\",\"to\":\"Waste\"}",
        R"({"cmd":"move","card":"14:0","to":"Foundation #0"})",
    };
    auto raw = RunDriver(lines);
    // The empty line needs an answer too.
    ASSERT_EQ(raw.size(), lines.size());
    for (size_t i = 0; i + 1 < raw.size(); ++i) {
        // Tied to the position in the list above: a line added before the good "new" shifts this
        // number.
        if (i == 12) continue;  // the good "new"
        // Parsing also shows that the answer to the bytes that are not UTF-8 is itself valid JSON.
        json answer = json::parse(raw[i]);
        EXPECT_TRUE(answer.contains("error") && answer["error"].is_string()) << lines[i] << " -> " << raw[i];
    }
    // The game begun at index 12 is still playable after the six bad lines that follow it.
    EXPECT_EQ(json::parse(raw.back())["result"], "moved");
}

TEST(Driver, RedoPlaysTheUndoneStepAgain) {
    std::string deck = Deck::GetRandomDeck(5).SerializeToString();
    auto answers = Answers({
        Line({{"cmd", "new"}, {"deck", deck}}),
        Line({{"cmd", "redo"}}),  // nothing undone yet
        Line({{"cmd", "move"}, {"card", "4:3"}, {"to", "Tableau #1"}}),
        Line({{"cmd", "undo"}}),
        Line({{"cmd", "redo"}}),
    });
    // Nothing to redo is a plain false, not an error.
    EXPECT_EQ(answers[1]["result"], false);
    EXPECT_EQ(answers[1]["state"]["redoable"], 0);
    EXPECT_EQ(answers[3]["state"]["redoable"], 1);
    EXPECT_EQ(answers[3]["state"]["Tableau #1"]["up"], json::array({"5:1"}));
    EXPECT_EQ(answers[4]["result"], true);
    EXPECT_EQ(answers[4]["state"]["Tableau #1"]["up"], json::array({"5:1", "4:3"}));
    EXPECT_EQ(answers[4]["state"]["redoable"], 0);
    // The move, its undo and the redo each add one, while the redo leaves the undo count at 1.
    EXPECT_EQ(answers[4]["state"]["moves"], 3);
    EXPECT_EQ(answers[4]["state"]["undos"], 1);
}

}  // namespace solitaire

namespace solitaire {

namespace {

// The solver tool's JSON line for a deal.
json SolveJson(const std::string& arguments) {
    const std::string out = ::testing::TempDir() + "/driver_solve_" + std::to_string(getpid()) + ".out";
    // The arguments stay unquoted so that the shell splits them into words; the output path is
    // quoted as a single word.
    const std::string command = testsupport::Program("solitaire-solve").string() + " " + arguments + " > '" + out + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(out);
    std::string line;
    std::getline(file, line);
    std::remove(out.c_str());
    return json::parse(line);
}

}  // namespace

// The deal a player gets, asked of the driver, and the solver tool's actions for it replayed
// through the driver's own commands to the win.
TEST(Driver, TheCertifiedDealAndTheSolversActionsReplayToTheWin) {
    // Seed 17 in draw three: the generator's own deal cannot be won, the game deals another.
    auto answers = Answers({Line({{"cmd", "certifiedDeck"}, {"seed", 17}, {"drawThree", true}}),
                            Line({{"cmd", "solvableDeck"}, {"seed", 17}}), Line({{"cmd", "certifiedDeck"}, {"seed", 0}})});
    const std::string deck = answers[0]["deck"];
    // The seed has to be one whose own deal is passed over, or the search for another deal goes
    // untested.
    EXPECT_NE(deck, answers[1]["deck"]) << "seed 17 is certified as the generator dealt it";
    EXPECT_GT(answers[0]["candidate"], 0);
    EXPECT_TRUE(answers[2].contains("error"));

    const json solved = SolveJson("--seed 17 --certified --draw-three --json");
    // The actions fit one deal only, so replaying them on another would mean nothing.
    ASSERT_EQ(solved["deck"], deck);
    ASSERT_EQ(solved["actions"].size(), solved["moves"].size());
    std::vector<std::string> lines{Line({{"cmd", "new"}, {"deck", deck}, {"drawThree", true}})};
    // Every action that is neither "Move" nor "Draw" is sent as a rotate.
    for (const json& action : solved["actions"]) {
        if (action["kind"] == "Move")
            lines.push_back(Line({{"cmd", "move"}, {"card", action["card"]}, {"to", action["to"]}}));
        else
            lines.push_back(Line({{"cmd", action["kind"] == "Draw" ? "draw" : "rotate"}}));
    }
    auto replayed = Answers(lines);
    // An answer without a result counts as an empty text, and a true or false never equals
    // "refused". This finds the first refused move; the win below vouches for the whole sequence.
    for (size_t i = 1; i < replayed.size(); ++i)
        ASSERT_NE(replayed[i].value("result", json("")), "refused") << lines[i];
    EXPECT_EQ(replayed.back()["state"]["won"], true);
}

}  // namespace solitaire
