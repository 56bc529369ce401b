// The program's pictures of fixed tables against committed pictures, pixel for pixel: a dealt
// table in portrait, in landscape and left-handed, the longest column there can be on phones,
// tablets and windows of both shapes, and the win screen. After an intended change of the picture,
// regenerate them with SOLITAIRE_UPDATE_GOLDEN=1 and look at them before committing.
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;

namespace {

// Builds with other code generation (sanitizers) round the table's shaded background a little
// differently; a changed picture moves far more than that.
constexpr int kChannelTolerance = 16;

struct GoldenCase {
    const char* name;
    const char* settings;  // settings.json written into the fresh data folder before the start
    const char* script;    // ends with a screenshot to shot.png
    bool longestColumn = false;  // the stored game has the longest column there can be
};
// Test names show the case's name rather than its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// Compares the program's picture with the committed one, or replaces that one when asked.
void CompareWithGolden(const fs::path& actual, const std::string& name) {
    const fs::path expected = e2e::SourceDir() / "tests" / "e2e" / "golden" / (name + ".png");
    ASSERT_TRUE(fs::exists(actual)) << actual << " was not written";
    if (std::getenv("SOLITAIRE_UPDATE_GOLDEN")) {
        fs::create_directories(expected.parent_path());
        fs::copy_file(actual, expected, fs::copy_options::overwrite_existing);
        return;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " missing: run with SOLITAIRE_UPDATE_GOLDEN=1";
    EXPECT_EQ(testsupport::DifferentPixels(expected, actual, kChannelTolerance), 0)
        << name << " differs from " << expected << "; the new picture is kept in " << actual;
}

fs::path WorkFolder(const std::string& name) {
    fs::path work = fs::temp_directory_path() / ("solitaire-e2e-golden-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(work);
    fs::create_directories(work / "data");
    return work;
}

// The program's first start always deals a new game from the clock; a stored game makes the
// table the same on every run (the program resumes it).
constexpr int kDealSeed = 4242;
const std::vector<std::string> kSeed = {"--seed", "4242"};

class GoldenScreensTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built";
        work = WorkFolder(GetParam().name);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(work);
    }
    fs::path work;
};

TEST_P(GoldenScreensTest, DealtTableMatchesTheGoldenPicture) {
    const GoldenCase& c = GetParam();
    if (*c.settings) std::ofstream(work / "data" / "settings.json") << c.settings;
    if (c.longestColumn)
        e2e::StoreLongestColumn(work / "data");
    else
        e2e::StoreWinnableDeal(work / "data", kDealSeed);
    const fs::path actual = work / "shot.png";
    std::string script = c.script;
    script.replace(script.find("shot.png"), 8, actual.string());
    auto run = e2e::RunProgram(work, work / "data", script, kSeed);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    CompareWithGolden(actual, c.name);
}

// The four kings tapped onto their foundations; the bouncing cards are over after ten seconds.
TEST(GoldenWinScreenTest, WinScreenMatchesTheGoldenPicture) {
    ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built";
    fs::path work = WorkFolder("win");
    e2e::StoreKingsLeft(work / "data");
    auto look = e2e::RunProgram(work, work / "data", "wait 1\ndump\nquit\n", kSeed);
    ASSERT_EQ(look.exitCode, 0) << look.err;
    auto dump = e2e::LastDump(look.out);
    std::string script = "wait 1\n";
    for (const char* suit : {"Spades", "Hearts", "Diamonds", "Clubs"}) {
        const auto* king = e2e::FindByName(dump, std::string("Card(King of ") + suit + ")");
        ASSERT_TRUE(king) << "no king of " << suit << " on the table";
        script += "tap " + std::to_string((*king)["screenX"].get<double>()) + " " +
                  std::to_string((*king)["screenY"].get<double>()) + "\nwait 0.4\n";
    }
    const fs::path actual = work / "shot.png";
    script += "wait 11\nscreenshot " + actual.string() + "\ndump\nquit\n";
    auto run = e2e::RunProgram(work, work / "data", script, kSeed);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(e2e::ShowsText(e2e::LastDump(run.out), "You won!"));
    CompareWithGolden(actual, "win_screen");
    if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

// The deal animation and the start-up logo are over after three seconds. The longest column
// cannot be won; the solver's notice would lie over it.
constexpr const char* kNoSolver = "{\"SolverHints\": 0}\n";
INSTANTIATE_TEST_SUITE_P(
    Table, GoldenScreensTest,
    ::testing::Values(GoldenCase{"dealt_portrait", "", "wait 3\nscreenshot shot.png\nquit\n"},
                      GoldenCase{"dealt_landscape", "", "resize 960 540\nwait 3\nscreenshot shot.png\nquit\n"},
                      GoldenCase{"dealt_left_handed", "{\"LeftHandMode\": 1}\n", "wait 3\nscreenshot shot.png\nquit\n"},
                      // Phones, tablets and windows of both shapes, with the longest column.
                      GoldenCase{"longest_390x844", kNoSolver, "resize 390 844\nwait 3\nscreenshot shot.png\nquit\n", true},
                      GoldenCase{"longest_768x1024", kNoSolver, "resize 768 1024\nwait 3\nscreenshot shot.png\nquit\n", true},
                      GoldenCase{"longest_844x390", kNoSolver, "resize 844 390\nwait 3\nscreenshot shot.png\nquit\n", true},
                      GoldenCase{"longest_1280x800", kNoSolver, "resize 1280 800\nwait 3\nscreenshot shot.png\nquit\n", true},
                      GoldenCase{"dealt_844x390", "", "resize 844 390\nwait 3\nscreenshot shot.png\nquit\n"},
                      GoldenCase{"dealt_1920x1080", "", "resize 1920 1080\nwait 3\nscreenshot shot.png\nquit\n"},
                      GoldenCase{"dealt_left_handed_960x540", "{\"LeftHandMode\": 1}\n",
                                 "resize 960 540\nwait 3\nscreenshot shot.png\nquit\n"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace solitaire
