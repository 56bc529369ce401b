// The program as a player uses it: the new-game dialog names the deal being played, its keypad
// takes a deal number by taps, refuses a number out of range with a message and deals the
// winnable deal of a number in range; in portrait and in landscape. The pictures of the dialog
// and the keypad are kept in the work folder of a failed run, to look at.
#include "engine/Solitaire.h"
#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* DialogPanel = "UI Panel/Navigation/GameOptionsScript/Panel/";
constexpr const char* PadPanel = "UI Panel/Navigation/DealNumberPad/Panel/";

std::string TapOn(const std::vector<json>& dump, const std::string& path) {
    const json* object = e2e::FindByPath(dump, path);
    if (!object) {
        ADD_FAILURE() << "nothing at " << path;
        return "";
    }
    return e2e::TapAt(*object);
}

std::string TextAt(const std::vector<json>& dump, const std::string& path) {
    const json* object = e2e::FindByPath(dump, path);
    return object ? object->value("text", "") : "<nothing at " + path + ">";
}

// The cards of every column and of the stock as the table shows them, bottom to top: each card
// of a pile hangs under the one below it ("…/Tableau #2/Element/next/Element/current/Card(…)").
std::map<std::string, std::vector<std::string>> TableFromDump(const std::vector<json>& dump) {
    std::map<std::string, std::map<size_t, std::string>> byDepth;
    for (const json& object : dump) {
        const std::string name = object.value("name", "");
        if (name.rfind("Card(", 0) != 0) continue;
        const std::string path = object.value("path", "");
        for (std::string pile : {"Waste", "Tableau #0", "Tableau #1", "Tableau #2", "Tableau #3", "Tableau #4",
                                 "Tableau #5", "Tableau #6"}) {
            const size_t at = path.find("/" + pile + "/");
            if (at == std::string::npos) continue;
            size_t depth = 0;
            for (size_t p = path.find("/next/", at); p != std::string::npos; p = path.find("/next/", p + 1)) ++depth;
            byDepth[pile][depth] = name;
        }
    }
    std::map<std::string, std::vector<std::string>> table;
    for (auto& [pile, cards] : byDepth)
        for (auto& [depth, name] : cards) table[pile].push_back(name);
    return table;
}

// The same table dealt by the engine from the winnable deal of `seed`.
std::map<std::string, std::vector<std::string>> DealtTable(int32_t seed) {
    Solitaire game(std::make_shared<Deck>(Solitaire::GenerateSolvableDeck(seed)));
    game.DealCards();
    std::map<std::string, std::vector<std::string>> table;
    auto add = [&](const std::string& pile, const Stack& stack) {
        for (const Card& c : stack.FaceDown) table[pile].push_back("Card" + c.ToString());
        for (const Card& c : stack.FaceUp) table[pile].push_back("Card" + c.ToString());
    };
    add("Waste", *game.Waste);
    for (int i = 0; i < 7; ++i) add("Tableau #" + std::to_string(i), *game.Tableau[i]);
    return table;
}

class DealNumberRunTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built";
        work = fs::temp_directory_path() /
               ("solitaire-deal-number-" + std::to_string(::getpid()) + (GetParam() ? "-landscape" : "-portrait"));
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(work);
    }
    // Every step replays the script so far on a fresh data folder (the same seed deals the same
    // first game), so that the next tap can aim at what the last dump showed.
    std::vector<json> Play(const std::string& script) {
        fs::remove_all(work / "data");
        e2e::ProgramResult run = e2e::RunProgram(work, work / "data", script + "dump\nquit\n", {"--seed", "4242"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return e2e::LastDump(run.out);
    }
    std::string Shot(const std::string& name) {
        return "screenshot " + (work / (name + (GetParam() ? "_landscape.png" : "_portrait.png"))).string() + "\n";
    }
    fs::path work;
};

TEST_P(DealNumberRunTest, TheKeypadOfTheNewGameDialogDealsTheWinnableDealOfATypedNumber) {
    const bool landscape = GetParam();
    const std::string bar = std::string("UI Panel/Game UI/Bottom panel ") + (landscape ? "landscape" : "portrait") +
                            "/Bottom bar/NewGame";
    std::string script = landscape ? "resize 960 540\nwait 3\n" : "wait 3\n";
    const std::vector<json> table = Play(script);

    script += TapOn(table, bar) + "wait 1\n";
    const std::vector<json> dialog = Play(script + Shot("dialog"));
    const std::string caption = TextAt(dialog, std::string(DialogPanel) + "DealCaption");
    ASSERT_EQ(caption.rfind("Deal #", 0), 0u) << caption;  // the first start's winnable deal
    EXPECT_GT(std::stoll(caption.substr(6)), 999) << "a seed of the whole range, not a millisecond";
    EXPECT_TRUE(e2e::ShowsText(dialog, "Solitaire - Winnable Deck " + caption.substr(5)));  // the deal's number

    script += TapOn(dialog, std::string(DialogPanel) + "PlayDealNumber") + "wait 1\n";
    const std::vector<json> pad = Play(script + Shot("keypad"));
    auto key = [&](const std::string& name) { return TapOn(pad, std::string(PadPanel) + name); };
    EXPECT_EQ(TextAt(pad, std::string(PadPanel) + "Entry/Text"), "1 to 2147483647");

    // Out of the range: the message, and the pad stays.
    std::string wrong = script;
    for (char digit : std::string("2147483648")) wrong += key(std::string("Key") + digit);
    wrong += key("OK") + "wait 0.5\n";
    const std::vector<json> refused = Play(wrong + Shot("keypad_message"));
    EXPECT_EQ(TextAt(refused, std::string(PadPanel) + "Message"), "Enter a number from 1 to 2147483647");
    EXPECT_EQ(TextAt(refused, std::string(PadPanel) + "Entry/Text"), "2147483648");

    // In the range, mended with the delete key: the deal of that number.
    for (char digit : std::string("1234567890")) script += key(std::string("Key") + digit);
    script += key("Delete") + key("OK") + "wait 3\n";
    script += TapOn(table, bar) + "wait 1\n";
    const std::vector<json> dealt = Play(script);
    EXPECT_EQ(TextAt(dealt, std::string(DialogPanel) + "DealCaption"), "Deal #123456789");
    EXPECT_EQ(TableFromDump(dealt), DealtTable(123456789));
    EXPECT_TRUE(e2e::ShowsText(dealt, "Solitaire - Winnable Deck #123456789"));  // the status line names it too
}

INSTANTIATE_TEST_SUITE_P(Orientations, DealNumberRunTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Landscape" : "Portrait");
                         });

}  // namespace

}  // namespace solitaire
