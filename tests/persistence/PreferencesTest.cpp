/*
 * Checks what the preferences return for missing, valid and refused settings, which key each value
 * is stored under, and when a change raises an event or a flush. The preferences are a
 * process-wide singleton that reads and writes through whichever settings store is installed. The
 * fixture therefore installs an empty in-memory store before each test and keeps a pointer to it.
 * Tests can then plant raw values past the setters, or look at what a setter really wrote.
 */
#include "persistence/Preferences.h"

#include "platform/SettingsStore.h"
#include "tests/support/LogCapture.h"

#include <functional>

#include <gtest/gtest.h>

namespace solitaire {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_shared<MemorySettingsStore>();
        Settings::Install(store);
        // Flags and design counts live in the singleton and would carry over from an earlier test,
        // so they are set again each time.
        Preferences::Instance().SetBuildFlags({});
        Preferences::Instance().SetDesignCounts({5, 4});
    }
    // The same object the preferences use, until a test installs another store.
    std::shared_ptr<MemorySettingsStore> store;
    Preferences& prefs = Preferences::Instance();
};

TEST_F(PreferencesTest, AFreshInstallationReadsTheDefaults) {
    // Nothing is stored yet, so these are pure defaults. They are not uniformly false or 0: undo,
    // sound, solver hints and autoplay start on, and the rating counter starts at 1.
    EXPECT_FALSE(prefs.DealThreeCards());
    EXPECT_FALSE(prefs.VegasScoring());
    EXPECT_FALSE(prefs.CumulativeVegasScoring());
    EXPECT_EQ(prefs.CumulativeScore(), 0);
    EXPECT_TRUE(prefs.AllowUndo());
    EXPECT_FALSE(prefs.LeftHandMode());
    EXPECT_TRUE(prefs.SoundEnabled());
    EXPECT_TRUE(prefs.SolverHints());
    EXPECT_EQ(prefs.CardBackground(), 0);
    EXPECT_EQ(prefs.TableBackground(), 0);
    EXPECT_EQ(prefs.PlayingDaily(), "");
    EXPECT_EQ(prefs.GameInfo(), GameType::Random);
    EXPECT_EQ(prefs.DailyStreak(), 0);
    EXPECT_EQ(prefs.DailyCount(), 0);
    EXPECT_EQ(prefs.WinsSinceRateUsRequest(), 1);
    EXPECT_TRUE(prefs.AutoplayOnTap());
}

TEST_F(PreferencesTest, BuildFlagsEnterTheDefaults) {
    // The store is still empty, so the flags alone change what is read, including the card
    // background, which becomes 1.
    prefs.SetBuildFlags({.Is3CardsOnly = true, .IsVegasModeOnly = true});
    EXPECT_TRUE(prefs.DealThreeCards());
    EXPECT_TRUE(prefs.VegasScoring());
    EXPECT_EQ(prefs.CardBackground(), 1);
    // The singleton outlives this test, so the flags are put back.
    prefs.SetBuildFlags({});
}

TEST_F(PreferencesTest, ValuesLiveUnderTheirKeysAndBooleansAreOneOrZero) {
    prefs.SetDealThreeCards(true);
    prefs.SetVegasScoring(true);
    prefs.SetCumulativeScore(-104);
    // One call writes two keys: the date as month/day/two-digit year, so {2025, 1, 3} becomes
    // 01/03/25, and the game type as its number, 3.
    prefs.SetStatus(Preferences::DailyInfoText({2025, 1, 3}), GameType::DailyChallenge);
    EXPECT_EQ(store->GetInt("DealThreeCards"), 1);
    EXPECT_EQ(store->GetInt("VegasScoring"), 1);
    EXPECT_EQ(store->GetInt("CumulativeScore"), -104);
    EXPECT_EQ(store->GetString("PlayingDaily"), "01/03/25");
    EXPECT_EQ(store->GetInt("GameInfo"), 3);
    store->SetInt("SoundEnabled", 2);  // only 1 is true
    EXPECT_FALSE(prefs.SoundEnabled());
    // The default is true, so reading false proves that a stored 0 is told apart from a missing
    // key.
    prefs.SetAutoplayOnTap(false);
    EXPECT_EQ(store->GetInt("AutoplayOnTap"), 0);
    EXPECT_FALSE(prefs.AutoplayOnTap());
}

TEST_F(PreferencesTest, EventsFollowTheirRules) {
    // Declared before the subscriptions, whose handlers hold references to these counters, so that
    // the counters are destroyed after them.
    int left = 0, undo = 0, sound = 0, card = 0, table = 0, solver = 0;
    Subscription<> s1(prefs.LeftHandModeChanged, [&] { ++left; });
    Subscription<> s6(prefs.SolverHintsChanged, [&] { ++solver; });
    Subscription<> s2(prefs.AllowUndoChanged, [&] { ++undo; });
    Subscription<> s3(prefs.SoundEnabledChanged, [&] { ++sound; });
    Subscription<> s4(prefs.CardBackgroundChanged, [&] { ++card; });
    Subscription<> s5(prefs.TableBackgroundChanged, [&] { ++table; });
    // Two rules are at work. Left-hand mode and solver hints raise their event only when the value
    // changes, so two calls each give one event. Undo and sound raise it even when the value that
    // was already in force is set again.
    prefs.SetLeftHandMode(false);  // unchanged: no event
    prefs.SetLeftHandMode(true);
    prefs.SetAllowUndo(true);  // unchanged, still raised
    prefs.SetSoundEnabled(true);
    prefs.SetCardBackground(2);
    prefs.SetTableBackground(3);
    prefs.SetDealThreeCards(true);
    prefs.SetSolverHints(true);  // unchanged: no event
    prefs.SetSolverHints(false);
    EXPECT_EQ(store->GetInt("SolverHints"), 0);
    EXPECT_EQ(solver, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(undo, 1);
    EXPECT_EQ(sound, 1);
    EXPECT_EQ(card, 1);
    EXPECT_EQ(table, 1);
}

TEST_F(PreferencesTest, OutOfRangeDesignsReadAsTheFirstAndStayStored) {
    // With design counts of 5 and 4, both 7 and -1 lie outside the range. The fallback to 0
    // happens on reading and does not overwrite the stored value; 4, the last of the five card
    // backgrounds, is still accepted.
    store->SetInt("CardBackground", 7);
    store->SetInt("TableBackground", -1);
    EXPECT_EQ(prefs.CardBackground(), 0);
    EXPECT_EQ(prefs.TableBackground(), 0);
    EXPECT_EQ(store->GetInt("CardBackground"), 7);
    store->SetInt("CardBackground", 4);
    EXPECT_EQ(prefs.CardBackground(), 4);
}

TEST_F(PreferencesTest, EveryRefusedSettingIsLoggedOnceWithItsKey) {
    struct Case {
        const char* key;
        // Writes the raw value directly into the settings store, so no setter can reject or
        // convert it.
        std::function<void()> store;
        // Compares with the value a refused setting reads as. For SoundEnabled that is false,
        // although a missing key reads as true.
        std::function<bool()> readsAsDefault;
    };
    const Case cases[] = {
        {"CardBackground", [&] { store->SetInt("CardBackground", 999); }, [&] { return prefs.CardBackground() == 0; }},
        {"CardBackground", [&] { store->SetInt("CardBackground", -7); }, [&] { return prefs.CardBackground() == 0; }},
        {"TableBackground", [&] { store->SetString("TableBackground", "blue"); }, [&] { return prefs.TableBackground() == 0; }},
        {"DealThreeCards", [&] { store->SetInt("DealThreeCards", 5); }, [&] { return !prefs.DealThreeCards(); }},
        {"DealThreeCards", [&] { store->SetString("DealThreeCards", "yes"); }, [&] { return !prefs.DealThreeCards(); }},
        {"SoundEnabled", [&] { store->SetInt("SoundEnabled", 2); }, [&] { return !prefs.SoundEnabled(); }},
        {"GameInfo", [&] { store->SetInt("GameInfo", 999); }, [&] { return prefs.GameInfo() == GameType::Random; }},
        {"GameInfo", [&] { store->SetInt("GameInfo", 0); }, [&] { return prefs.GameInfo() == GameType::Random; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Leaves the case's own key as the only stored one, so the message counted below comes
        // from this value.
        store->DeleteAll();
        c.store();
        LogCapture log;
        EXPECT_TRUE(c.readsAsDefault());
        // The repeated read is deliberate: two reads of one bad value may log only one message. A
        // different bad value under the same key, such as 999 and then -7, is logged anew.
        EXPECT_TRUE(c.readsAsDefault());
        EXPECT_EQ(log.Count(std::string("The setting ") + c.key + " holds"), 1u);
    }
    // The caption names the default game, never nothing.
    store->SetInt("GameInfo", 999);
    EXPECT_EQ(Preferences::GameTypeName(prefs.GameInfo()), "Random Deck");
    // Capture starts after the bad GameInfo was read, so any line found here would come from the
    // valid values below.
    LogCapture log;
    store->SetInt("CardBackground", 3);
    store->SetInt("DealThreeCards", 1);
    store->SetInt("GameInfo", 1);
    EXPECT_EQ(prefs.CardBackground(), 3);
    EXPECT_TRUE(prefs.DealThreeCards());
    EXPECT_EQ(prefs.GameInfo(), GameType::Winnable);
    EXPECT_TRUE(log.lines.empty()) << "values the game can have are not logged";
}

namespace {
// Keeps the in-memory storage and only counts how often a flush is asked for.
struct CountingStore : MemorySettingsStore {
    int flushes = 0;
    void Flush() override { ++flushes; }
};
}  // namespace

TEST_F(PreferencesTest, DesignsAndTheRatingCounterFlushAtOnce) {
    auto counting = std::make_shared<CountingStore>();
    // Replaces the fixture's store, so from here on the setters write to the counting one.
    Settings::Install(counting);
    prefs.SetDealThreeCards(true);
    prefs.SetAllowUndo(false);
    // Ordinary settings are stored without a flush; each of the three setters that follow asks for
    // exactly one.
    EXPECT_EQ(counting->flushes, 0);
    prefs.SetCardBackground(1);
    prefs.SetTableBackground(1);
    prefs.SetWinsSinceRateUsRequest(-1);
    EXPECT_EQ(counting->flushes, 3);
}

TEST_F(PreferencesTest, GameTypeNames) {
    EXPECT_EQ(Preferences::GameTypeName(GameType::Winnable), "Winnable Deck");
    EXPECT_EQ(Preferences::GameTypeName(GameType::Random), "Random Deck");
    EXPECT_EQ(Preferences::GameTypeName(GameType::DailyChallenge), "Daily Challenge");
    EXPECT_EQ(Preferences::DailyInfoText({2024, 12, 31}), "12/31/24");
}

TEST_F(PreferencesTest, ANewGameIsScoredByTheStoredSettings) {
    ScoringSetup standard = NewGameScoring(prefs);
    EXPECT_FALSE(standard.VegasScoring);
    EXPECT_FALSE(standard.CumulativeVegasScoring);
    EXPECT_EQ(standard.CumulativeScore, 0);
    prefs.SetVegasScoring(true);
    prefs.SetCumulativeVegasScoring(true);
    store->SetInt("CumulativeScore", 48);
    // The stored total of 48 is handed to the new game when Vegas and cumulative scoring are both
    // on.
    ScoringSetup carried = NewGameScoring(prefs);
    EXPECT_TRUE(carried.VegasScoring);
    EXPECT_TRUE(carried.CumulativeVegasScoring);
    EXPECT_EQ(carried.CumulativeScore, 48);
}

}  // namespace solitaire
