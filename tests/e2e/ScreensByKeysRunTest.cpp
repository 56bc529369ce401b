// The screens through the real program, as a player with a keyboard and a wheel reaches them: the
// back key closes each screen opened from the settings, and then the settings, one at a time; a
// phone on its side scrolls the settings by wheel, keys and finger to their last row.
#include "tests/e2e/StoredDealRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solitaire {

namespace {

// `line` must bring its own newline: "key down\n" fourteen times makes fourteen script lines.
std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

// The screens of the navigation, bottom first.
std::vector<std::string> Screens(const std::vector<nlohmann::json>& dump) {
    std::vector<std::string> names;
    for (const auto& object : dump) {
        const std::string path = object["path"].get<std::string>();
        const std::string prefix = "UI Panel/Navigation/";
        // Only direct children of the navigation count: "UI Panel/Navigation/SettingsScript" gives
        // "SettingsScript", while a path with a further slash belongs to an object inside a screen
        // and is left out. The names keep the order of the dump, which the tests compare too.
        if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos)
            names.push_back(path.substr(prefix.size()));
    }
    return names;
}

class ScreensByKeysRunTest : public e2e::StoredDealRun {
protected:
    // The screens at each `dump` of the script.
    std::vector<std::vector<std::string>> ScreensAtEachDump(const std::string& script) {
        // PlayAll adds only `quit`, unlike Play, so the script must hold its own `dump` lines; the
        // result has one list for each of them, in script order.
        std::vector<std::vector<std::string>> screens;
        for (const auto& dump : PlayAll(script)) screens.push_back(Screens(dump));
        return screens;
    }
};

TEST_F(ScreensByKeysRunTest, TheBackKeyClosesEveryScreenOfTheSettingsOneAtATime) {
    const std::string start = "wait 2\n";
    // What comes back is a script, not a running program: `start` followed by the tap on the
    // settings button. Each later run starts the program afresh and replays it before its own
    // steps.
    const std::string openSettings = OpenSettings(Play(start), start);
    ASSERT_FALSE(openSettings.empty());
    auto settings = Play(openSettings);
    struct Case {
        const char* button;  // on the settings screen
        const char* screen;  // what it opens
    };
    const Case cases[] = {{"/Links/HowToPlay", "TutorialScript"},
                          {"/Links/Statistics", "StatsScreenScript"},
                          {"/Designs/CardBackground", "CardDesignPickerPopup"},
                          {"/Designs/TableBackground", "TableDesignPickerPopup"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const auto* button = e2e::FindByPathEnd(settings, c.button);
        ASSERT_NE(button, nullptr);
        const std::string back = "key back\nwait 1\ndump\n";
        // One run with three dumps: after the button, after the first back key and after the
        // second. Comparing whole lists fails the test when a key closes two screens at once, or
        // none.
        EXPECT_EQ(ScreensAtEachDump(openSettings + e2e::TapAt(*button) + "wait 1\ndump\n" + back + back),
                  (std::vector<std::vector<std::string>>{{"GameScreen", "SettingsScript", c.screen},
                                                         {"GameScreen", "SettingsScript"},
                                                         {"GameScreen"}}));
    }
    // On the table the back key asks before leaving; a second one answers "No".
    EXPECT_EQ(ScreensAtEachDump(start + "key back\nwait 1\ndump\nkey back\nwait 1\ndump\n"),
              (std::vector<std::vector<std::string>>{{"GameScreen", "SimplePopup"}, {"GameScreen"}}));
}

TEST_F(ScreensByKeysRunTest, OnAPhoneOnItsSideTheSettingsScrollToTheirLastRowByWheelKeysAndFinger) {
    // Wider than high, so the settings button is looked up on the landscape bar. The resize is
    // part of `start`, and so of every script below.
    const std::string start = "resize 844 390\nwait 2\n";
    const std::string openSettings = OpenSettings(Play(start), start, "landscape");
    ASSERT_FALSE(openSettings.empty());
    const std::string lastRow = "/Switches/Cumulative/Caption";
    auto settings = Play(openSettings);
    const auto* cumulative = e2e::FindByPathEnd(settings, lastRow);
    ASSERT_NE(cumulative, nullptr);
    // A missing "hidden" entry counts as visible. Without this check, a way of scrolling that does
    // nothing could still pass below.
    EXPECT_TRUE(cumulative->value("hidden", false)) << "the last row starts below the screen's edge";
    const auto* first = e2e::FindByPathEnd(settings, "/Switches/DealThree/Caption");
    ASSERT_NE(first, nullptr);
    const double x = (*first)["screenX"].get<double>(), y = (*first)["screenY"].get<double>();

    const std::string wheel = "wheel " + std::to_string(x) + " " + std::to_string(y) + " -3\nwait 0.5\n";
    // The finger goes from 300 by way of 250 to 150, so 150 up in all, with a frame between the
    // steps to make it a movement and not one jump.
    const std::string drag = "press " + std::to_string(x) + " 300\nframes 1\nmove " + std::to_string(x) +
                             " 250\nframes 1\nmove " + std::to_string(x) + " 150\nframes 1\nrelease " +
                             std::to_string(x) + " 150\nwait 1\n";
    const std::pair<const char*, std::string> ways[] = {{"the wheel", wheel},
                                                        {"the End key", "key end\nwait 0.5\n"},
                                                        {"the arrows", Repeat("key down\n", 14) + "wait 0.5\n"},
                                                        {"a finger", drag}};
    // Every way opens the settings in its own run, so none gains from the scrolling of the one
    // before.
    for (const auto& [way, script] : ways) {
        SCOPED_TRACE(way);
        auto scrolled = Play(openSettings + script);
        const auto* row = e2e::FindByPathEnd(scrolled, lastRow);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->value("hidden", false)) << "the last row is in view";
        EXPECT_LT((*row)["screenY"].get<double>(), 390);
        // A drag starts with a press; had it counted as a tap on a row, the list of screens could
        // differ here.
        EXPECT_EQ(Screens(scrolled), (std::vector<std::string>{"GameScreen", "SettingsScript"})) << "nothing was pressed";
    }
    // End comes first: the list opens at its top, so Home alone would prove nothing.
    auto back = Play(openSettings + "key end\nwait 0.5\nkey home\nwait 0.5\n");
    EXPECT_TRUE(e2e::FindByPathEnd(back, lastRow)->value("hidden", false)) << "Home goes back to the top";
    EXPECT_FALSE(e2e::FindByPathEnd(back, "/Switches/DealThree/Caption")->value("hidden", false));
}

}  // namespace

}  // namespace solitaire
