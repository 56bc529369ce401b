// The solitaire program run as a player or a test would run it: headless scripts, golden
// screenshots, repeatability, clear script errors, and a window under a virtual X server.
#include "platform/sdl/SdlHandles.h"
#include "tests/support/Paths.h"
#include "tests/support/Pixels.h"
#include "tests/support/Sanitizer.h"

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;
using testsupport::SourceDir;
fs::path Program() { return testsupport::Program("solitaire"); }

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// A fresh working folder per test; removed afterwards.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Program())) << Program() << " is not built";
        dir = fs::temp_directory_path() / ("solitaire-program-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // The showcase screen unless `game`.
    RunResult Run(const std::string& arguments, const std::string& environment = "", bool game = false) {
        std::string command = "cd '" + dir.string() + "' && " + environment + " '" + Program().string() + "' " +
                              (game ? "" : "--showcase ") + arguments + " --data-dir '" + (dir / "data").string() + "' >'" +
                              (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        RunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(dir / "out.txt");
        result.err = ReadFile(dir / "err.txt");
        return result;
    }
    RunResult RunScript(const std::string& script, const std::string& name = "script.txt") {
        std::ofstream(dir / name) << script;
        return Run("--headless --script " + name);
    }
    fs::path dir;
};

SurfacePtr LoadPixels(const fs::path& path) {
    SurfacePtr loaded(IMG_Load(path.string().c_str()));
    if (!loaded) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// The showcase's screenshots match the committed pictures pixel for pixel. After an intended
// change of the picture, regenerate them with SOLITAIRE_UPDATE_GOLDEN=1 and look at them.
TEST_F(ProgramTest, ShowcaseMatchesTheGoldenPictures) {
    fs::path golden = SourceDir() / "tests" / "sdl" / "golden";
    RunResult run = RunScript(ReadFile(golden / "showcase.script"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    bool update = std::getenv("SOLITAIRE_UPDATE_GOLDEN") != nullptr;
    for (const std::string name : {"dealing.png", "popup.png"}) {
        fs::path expected = golden / ("showcase-" + name), actual = dir / name;
        ASSERT_TRUE(fs::exists(actual)) << name;
        if (update) {
            fs::copy_file(actual, expected, fs::copy_options::overwrite_existing);
            continue;
        }
        ASSERT_TRUE(fs::exists(expected)) << expected << " missing: run with SOLITAIRE_UPDATE_GOLDEN=1";
        EXPECT_EQ(testsupport::DifferentPixels(expected, actual), 0)
            << name << " differs from " << expected << "; the new picture is kept in " << actual;
    }
}

TEST_F(ProgramTest, TheSameRunGivesTheSamePicturesTwice) {
    const std::string script = "wait 0.45\ntap 270 822\nwait 0.15\nscreenshot a/shot.png\n";
    ASSERT_EQ(RunScript(script).exitCode, 0);
    fs::rename(dir / "a", dir / "first");
    RunResult second = RunScript(script);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    std::string first = ReadFile(dir / "first" / "shot.png");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadFile(dir / "a" / "shot.png")) << "the two screenshots differ byte for byte";
}

TEST_F(ProgramTest, DumpListsActiveObjectsAndTapsReachTheWidgets) {
    RunResult run = RunScript("wait 1.5\ndump\ntap 270 822\nframes 1\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::string> statuses;
    bool sawAce = false;
    while (std::getline(lines, line)) {
        nlohmann::json object = nlohmann::json::parse(line);  // every line is one JSON object
        ASSERT_TRUE(object.contains("name") && object.contains("x") && object.contains("screenY")) << line;
        if (object["name"] == "Card(A\u2660)") {
            sawAce = true;
            EXPECT_EQ(object["layer"], 0);
        }
        if (object["name"] == "Status") statuses.push_back(object["text"]);
    }
    EXPECT_TRUE(sawAce);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Deals: 1   Faces up", "Deals: 1   Faces down"}));
}

TEST_F(ProgramTest, ScriptMistakesAreReportedWithTheirLineBeforeAnythingRuns) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"wait 1\nscreenshot early.png\ntapp 3 4\n", "bad.txt: script line 3: unknown command \"tapp\""},
        {"frames -2\n", "script line 1: \"-2\" is not a whole number of at least 1 (frames N)"},
        {"key insert\n", "script line 1: key: unknown key \"insert\" (keys: back, 0 to 9, backspace, enter, space, left"},
        {"resize 99999 10\n", "script line 1: resize: at most 8192 x 8192 pixels"},
        {"frames 1\nwait 100000\n", "script line 2: wait: at most 3600 seconds at a time"},
        {"frames 9999999\n", "script line 1: frames: at most 216000 frames at a time"},
    };
    for (const Case& c : cases) {
        RunResult run = RunScript(c.script, "bad.txt");
        EXPECT_EQ(run.exitCode, 1) << c.script;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "early.png"));  // the bad line stopped the run before it began
}

// The real program played from the keyboard: seed 7 deals 2 of clubs alone in the second column and
// 3 of diamonds on top of the fifth; Enter there, three steps right and Space lay one on the other.
TEST_F(ProgramTest, KeyboardPlayMovesACard) {
    std::ofstream(dir / "keys.txt") << "wait 3\nkey right\nkey enter\nkey right\nkey right\nkey right\nkey space\n"
                                       "wait 1\nscreenshot keys.png\ndump\n";
    RunResult run = Run("--seed 7 --headless --script keys.txt", "", true);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::map<std::string, nlohmann::json> cards;
    while (std::getline(lines, line)) {
        nlohmann::json object = nlohmann::json::parse(line);
        cards[object["name"]] = object;
    }
    ASSERT_TRUE(cards.count("Card(Two of Clubs)") && cards.count("Card(Three of Diamonds)"));
    const auto& two = cards["Card(Two of Clubs)"];
    const auto& three = cards["Card(Three of Diamonds)"];
    EXPECT_NEAR(two["x"].get<double>(), three["x"].get<double>(), 1e-3) << "the 2 lies in the 3's column";
    EXPECT_LT(two["y"].get<double>(), three["y"].get<double>()) << "below it, fanned";
    EXPECT_TRUE(cards.count("Keyboard selection")) << "the selection frame is drawn";
    EXPECT_TRUE(fs::exists(dir / "keys.png"));
}

// A screenshot that cannot be written ends the run with the reason, instead of passing for
// written; a "#" inside a file name (or in quotes) is part of the name.
TEST_F(ProgramTest, ScreenshotsAreWrittenOrTheRunFailsSayingWhy) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
    RunResult full = RunScript("frames 1\nscreenshot /dev/full\nscreenshot after.png\n");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find("script line 2: screenshot: cannot write /dev/full: No space left on device"),
              std::string::npos)
        << full.err;
    EXPECT_FALSE(fs::exists(dir / "after.png"));

    RunResult named = RunScript("frames 1\nscreenshot shot#1.png  # the first\nscreenshot \"shot #2.png\"\n");
    ASSERT_EQ(named.exitCode, 0) << named.err;
    for (const char* name : {"shot#1.png", "shot #2.png"}) {
        SurfacePtr shot = LoadPixels(dir / name);
        ASSERT_TRUE(shot) << name;
        EXPECT_EQ(shot->w, 540);
    }
}

TEST_F(ProgramTest, ResizeAndScriptFromStandardInput) {
    std::ofstream(dir / "stdin.txt") << "resize 960 540\nframes 2\nscreenshot wide.png\nquit\nscreenshot never.png\n";
    RunResult run = Run("--headless < stdin.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SurfacePtr wide = LoadPixels(dir / "wide.png");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->w, 960);
    EXPECT_EQ(wide->h, 540);
    EXPECT_FALSE(fs::exists(dir / "never.png"));  // nothing runs after quit
}

TEST_F(ProgramTest, WithoutADisplayItSaysHowToRunHeadless) {
    RunResult run = Run("", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("solitaire --headless --script FILE"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, BadOptionsAreRefused) {
    EXPECT_NE(Run("--script missing.txt").exitCode, 0);  // a window script must exist too
    EXPECT_NE(Run("--headless --script missing.txt").exitCode, 0);
    EXPECT_NE(Run("--headless --seed many").exitCode, 0);
}

// A virtual X server for the program; the software renderer gives the same pixels as headless.
std::string VirtualDisplay() {
    return "env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy xvfb-run -a " +
           testsupport::KeepLibrariesLoaded();
}

bool HaveVirtualDisplay() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Screen positions of the cards in a dump, by name.
std::map<std::string, std::pair<double, double>> CardPlaces(const std::string& dump) {
    std::map<std::string, std::pair<double, double>> places;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        nlohmann::json object = nlohmann::json::parse(line);
        if (object["name"].get<std::string>().rfind("Card(", 0) == 0)
            places[object["name"]] = {object["screenX"].get<double>(), object["screenY"].get<double>()};
    }
    return places;
}

// Needs xvfb-run; takes a second or two.
TEST_F(ProgramTest, SlowWindowOpensUnderAVirtualDisplay) {
    if (!HaveVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    RunResult run = Run("--window-frames 20", VirtualDisplay());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Window opened: 540x960"), std::string::npos) << run.err;
}

// SIGTERM at a random moment while the window is being resized, the cards drawn again at each
// new size: every run ends as a quit does (exit code 0), and the sanitizer build finds nothing.
// Not labelled slow, so that the sanitizer build runs it too: a few runs of a few seconds.
TEST_F(ProgramTest, SigtermAtRandomMomentsAfterResizesEndsCleanly) {
    if (!HaveVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string resizes = "wait 0.4\n";
    for (const char* size : {"960 540", "700 700", "540 960", "1000 600", "600 1000", "960 540", "540 960"})
        resizes += std::string("resize ") + size + "\nwait 0.05\nkey h\nwait 0.05\n";
    std::ofstream(dir / "resizes.txt") << resizes << "wait 5\n";
    std::mt19937 random(2027);
    std::uniform_int_distribution<int> milliseconds(300, 1500);
    for (int run = 0; run < 4; ++run) {
        const int delay = milliseconds(random);
        SCOPED_TRACE("SIGTERM after " + std::to_string(delay) + " ms");
        // Inside the virtual display: start the game, wait, send SIGTERM, report how it ended.
        std::ofstream(dir / "stress.sh") << "'" << Program().string() << "' --seed " << run
                                         << " --script resizes.txt --data-dir data" << run << " 2>err.txt &\n"
                                         << "pid=$!\nsleep " << delay / 1000.0 << "\nkill -TERM $pid\nwait $pid\n"
                                         << "echo \"ended $?\" > end.txt\n";
        fs::remove(dir / "end.txt");
        const std::string command = "cd '" + dir.string() + "' && " + VirtualDisplay() + " sh stress.sh";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string end = ReadFile(dir / "end.txt");
        const std::string err = ReadFile(dir / "err.txt");
        EXPECT_EQ(end, "ended 0\n") << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err.substr(0, 4000);
        if (HasFailure()) break;
    }
}

// A window turned to landscape (or square) lays the table out for that shape, as headless
// `resize` does, instead of stretching the portrait picture.
TEST_F(ProgramTest, SlowTheWindowLaysTheTableOutForItsNewShape) {
    if (!HaveVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    for (auto [w, h] : {std::pair{960, 540}, std::pair{700, 700}}) {
        const std::string size = std::to_string(w) + " " + std::to_string(h);
        const std::string script = "wait 2.5\nresize " + size + "\nwait 0.3\nscreenshot shot.png\ndump\n";
        fs::remove_all(dir / "data");
        std::ofstream(dir / "window.txt") << script;
        RunResult window = Run("--seed 5 --script window.txt", VirtualDisplay(), true);
        ASSERT_EQ(window.exitCode, 0) << window.err;
        SurfacePtr shot = LoadPixels(dir / "shot.png");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->w, w);
        EXPECT_EQ(shot->h, h);

        fs::remove_all(dir / "data");
        std::ofstream(dir / "headless.txt") << script;
        RunResult headless = Run("--seed 5 --headless --script headless.txt", "", true);
        ASSERT_EQ(headless.exitCode, 0) << headless.err;
        auto expected = CardPlaces(headless.out);
        ASSERT_EQ(expected.size(), 52u);
        EXPECT_EQ(CardPlaces(window.out), expected) << size;
    }
}

// A window that sleeps while nothing moves still counts the game's time as it passes.
TEST_F(ProgramTest, SlowTheClockKeepsTimeInAnIdleWindow) {
    if (!HaveVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    // The first move (a card from the stock) starts the clock.
    std::ofstream(dir / "clock.txt") << "wait 2.5\ntap 495 105\nwait 8\ndump\n";
    auto timeText = [](const std::string& dump) {
        std::istringstream lines(dump);
        std::string line;
        while (std::getline(lines, line)) {
            nlohmann::json object = nlohmann::json::parse(line);
            if (object["name"] == "Time" && object["path"].get<std::string>().find("portrait") != std::string::npos)
                return object["text"].get<std::string>();
        }
        return std::string("none");
    };
    RunResult headless = Run("--seed 5 --headless --script clock.txt", "", true);
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    ASSERT_EQ(timeText(headless.out), "00:08");
    fs::remove_all(dir / "data");
    RunResult window = Run("--seed 5 --script clock.txt", VirtualDisplay(), true);
    ASSERT_EQ(window.exitCode, 0) << window.err;
    // The window's frames follow the real clock: its tick may fall either side of the dump.
    EXPECT_THAT(timeText(window.out), ::testing::AnyOf("00:07", "00:08", "00:09")) << window.err;
}

}  // namespace

}  // namespace solitaire
