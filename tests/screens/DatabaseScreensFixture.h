/*
 * Each test gets a temporary folder named after the process id and the test, so test processes
 * running side by side do not share a database. The base constructor has already built the
 * navigation stack; this one points the Connection singleton at the folder, installs settings held
 * in memory, registers two more screens and pushes a GameScreen as the root. A test then sets the
 * date, stores finished games and pushes the screen it examines.
 */
#pragma once
// The navigation fixture with a database of the test's own, a fixed date and the calendar and
// statistics screens registered.
#include "NavigationFixture.h"
#include "daily/DailyChallenge.h"
#include "persistence/Connection.h"
#include "persistence/GameRecords.h"
#include "platform/DateTime.h"
#include "platform/SettingsStore.h"
#include "screens/DailyChallengeScreenScript.h"
#include "screens/StatsScreenScript.h"
#include "tests/support/FinishedGameRecord.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>

namespace solitaire::screenstest {

struct DatabaseScreensTest : navtest::NavigationTest {
    std::filesystem::path folder;

    DatabaseScreensTest() {
        folder = std::filesystem::temp_directory_path() /
                 fmt::format("screens-db-{}-{}", ::getpid(),
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that died could carry old games into
        // this test.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Connection::Instance().SetPersistentDataPath(folder.string());
        Settings::Install(std::make_shared<MemorySettingsStore>());
        screens::DailyChallengeScreenScript::Register(factory);
        screens::StatsScreenScript::Register(factory);
        nav->Push<navtest::GameScreen>(false);
    }
    ~DatabaseScreensTest() override {
        // Scheduled work may still be using the database, so it has to end before the folder is
        // removed.
        Connection::Instance().WaitForScheduledWork();
        DateTime::SetNowForTesting(std::nullopt);
        screens::DailyChallengeScreenScript::Hooks() = {};
        std::filesystem::remove_all(folder);
    }

    // Noon UTC is the same calendar day in nearly every zone.
    static void SetToday(DateTime::Date d) { DateTime::SetNowForTesting(DateTime::FromUtc(d.year, d.month, d.day, 12)); }

    static Entities::Game Record(const char* kind, bool won, int duration, int moves = 100, int score = 0, int undos = 0,
                                 int winStreak = 0, int64_t gameId = 0) {
        return testsupport::FinishedGameRecord(kind, won, duration, moves, score, undos, winStreak, gameId);
    }
    static void Store(Entities::Game g) { GameRecords::Save(g); }
};

}  // namespace solitaire::screenstest
