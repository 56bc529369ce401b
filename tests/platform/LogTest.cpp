/*
 * Checks the text of a log line and the filters it passes before it reaches the sink. The logger
 * is process-wide, so the fixture redirects its sink, frame counter and settings store for each
 * test and resets them afterwards.
 */
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solitaire {

namespace {
// A constant frame number makes the expected line predictable.
struct FixedFrame : IFrameCounter {
    uint64_t FrameNumber() const override { return 812; }
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Install(std::make_shared<MemorySettingsStore>());
        Logger::SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
        Logger::SetFrameCounter(&frame);
    }
    // The sink captures the fixture and the frame counter points into it, so both must be unhooked
    // before the fixture is destroyed.
    void TearDown() override {
        Logger::SetSink(nullptr);
        Logger::SetFrameCounter(nullptr);
        Logger::SetSettings(LoggerSettings{});
        Settings::Install(nullptr);
    }
    FixedFrame frame;
    std::vector<std::string> lines;
};
}

TEST_F(LogTest, LineFormat) {
    EXPECT_EQ(Logger::FormatLine("14:02:11", 812, LogGroups::Gameplay, "hello"), "### [14:02:11]-812-[Gameplay]: hello");
    Logger::Info(LogGroups::System, "started");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 5), "### [");
    // The time of day changes from run to run, so only the text around it is compared.
    EXPECT_NE(lines[0].find("]-812-[System]: started"), std::string::npos);
}

TEST_F(LogTest, GroupsLevelsAndTheIgnoreSwitch) {
    // The fields are the on switch, the mask of groups and the level; a line must pass all three.
    Logger::SetSettings({true, LogGroups::Gameplay | LogGroups::UI, LogLevel::Errors});
    Logger::Error(LogGroups::Gameplay, "kept");
    Logger::Info(LogGroups::Gameplay, "level filtered");
    Logger::Error(LogGroups::Advertising, "group filtered");
    EXPECT_EQ(lines.size(), 1u);

    Logger::SetSettings({false, LogGroups::All, LogLevel::All});
    Logger::Error(LogGroups::Gameplay, "disabled");
    EXPECT_EQ(lines.size(), 1u);

    // This stored value overrides even the switched-off logger set above, so the count goes from 1
    // to 2.
    Settings::Instance().SetInt("IgnoreLoggerSettings", 1);
    Logger::Info(LogGroups::Advertising, "forced");
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace solitaire
