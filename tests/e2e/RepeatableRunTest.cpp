// A run with --seed on a fresh data folder deals the same first game every time, so that
// scripted runs and their pictures can be repeated.
#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;

namespace {

// The cards of the table, by name and place, as the dump shows them.
std::vector<std::string> CardPlaces(const std::string& out) {
    std::vector<std::string> places;
    for (const auto& object : e2e::LastDump(out)) {
        std::string name = object.value("name", "");
        if (name.rfind("Card(", 0) != 0) continue;  // card objects are named "Card(Two of Clubs)"
        places.push_back(object.value("path", "") + "@" + object.value("screenX", nlohmann::json()).dump() + "," +
                         object.value("screenY", nlohmann::json()).dump());
    }
    return places;
}

TEST(RepeatableRunTest, TheSameSeedDealsTheSameFirstGame) {
    fs::path dir = fs::temp_directory_path() / ("solitaire-repeatable-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = "wait 3\ndump\nquit\n";
    std::vector<std::vector<std::string>> deals;
    for (const char* data : {"first", "second"}) {
        e2e::ProgramResult run = e2e::RunProgram(dir, dir / data, script, {"--seed", "4242"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        deals.push_back(CardPlaces(run.out));
    }
    ASSERT_FALSE(deals[0].empty()) << "no card objects in the dump";
    EXPECT_EQ(deals[0], deals[1]);
    fs::remove_all(dir);
}

}  // namespace

}  // namespace solitaire
