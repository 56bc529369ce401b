/*
 * Reads and writes the player's settings straight through the process-wide settings store, so what
 * one setter writes the next getter sees. Yes/no settings, the game kind and the design indexes
 * are read through StoredInt, which tells an absent key from a stored text; the scores and
 * counters are read directly. A refused value is replaced only in the answer: the store keeps it
 * until a setter overwrites it. Setters that have an event write first and raise it afterwards, so
 * a listener reading the setting back gets the new value. The build flags and design counts must
 * be set before the getters that depend on them are called.
 */
#include "persistence/Preferences.h"

#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <fmt/format.h>

#include <climits>
#include <memory>
#include <mutex>
#include <set>

namespace solitaire {

namespace {
// A stored value the game cannot have (written by hand, or by another program) is read as the
// default; each such value is logged once per settings store, with its key.
void LogRefused(const char* key, const std::string& stored, const std::string& used) {
    static std::mutex mutex;
    static std::weak_ptr<ISettingsStore> loggedFor;
    static std::set<std::string> logged;
    {
        std::lock_guard lock(mutex);
        auto store = Settings::Shared();
        // owner_before compares the ownership of the two pointers, so it still tells the stores
        // apart when the earlier one is already destroyed. The empty pointer of the first call
        // differs from any existing store as well.
        if (loggedFor.owner_before(store) || store.owner_before(loggedFor)) {  // another store
            logged.clear();
            loggedFor = store;
        }
        // Key and value together form the entry: GameInfo holding 9 is logged once, and logged
        // again only if it later holds another refused value such as 8.
        if (!logged.insert(std::string(key) + "=" + stored).second) return;
    }
    // The mutex is released by now, so a slow log write holds up no other caller.
    Logger::Warning(LogGroups::System,
                    fmt::format("The setting {} holds {}, which it cannot have: {} is used instead", key, stored, used));
}

// The stored number, or none when the key is absent; a stored text (such as "yes") is logged
// and reads as none too.
std::optional<int> StoredInt(const char* key, const std::string& usedInstead) {
    ISettingsStore& store = Settings::Instance();
    if (!store.HasKey(key)) return std::nullopt;
    const int value = store.GetInt(key, INT_MIN);
    // Two reads with different defaults tell a text from a number: for "yes" each read gives back
    // its own default, INT_MIN and then INT_MAX. A number that really is INT_MIN comes back as
    // INT_MIN both times and is returned as a value.
    if (value == INT_MIN && store.GetInt(key, INT_MAX) == INT_MAX) {
        LogRefused(key, "\"" + store.GetString(key) + "\"", usedInstead);
        return std::nullopt;
    }
    return value;
}

// A stored number that must lie in [min, max], else the default.
int IntInRange(const char* key, int defaultValue, int min, int max) {
    auto value = StoredInt(key, std::to_string(defaultValue));
    if (!value) return defaultValue;
    // Both ends belong to the range. GameInfo accepts 1 to 3, so a stored 4 is logged and read as
    // 2, its default.
    if (*value >= min && *value <= max) return *value;
    LogRefused(key, std::to_string(*value), std::to_string(defaultValue));
    return defaultValue;
}
}  // namespace

Preferences& Preferences::Instance() {
    static Preferences instance;
    return instance;
}

bool Preferences::GetBool(const char* key, bool defaultValue) {
    // Only a stored 1 is true: any other stored number reads as false.
    auto value = StoredInt(key, defaultValue ? "1" : "0");
    if (!value) return defaultValue;
    // A wrong number and a text end differently: AllowUndo holding 5 reads as false although its
    // default is true, while AllowUndo holding a text reads as true.
    if (*value != 0 && *value != 1) LogRefused(key, std::to_string(*value), "0");
    return *value == 1;
}

void Preferences::SetBool(const char* key, bool value) { Settings::Instance().SetInt(key, value ? 1 : 0); }

// The build flag supplies only the default: a stored 0 still reads as false when the flag is set.
bool Preferences::DealThreeCards() const { return GetBool(DealThreeCardsPrefsKey, buildFlags_.Is3CardsOnly); }
void Preferences::SetDealThreeCards(bool value) { SetBool(DealThreeCardsPrefsKey, value); }

bool Preferences::VegasScoring() const { return GetBool(VegasScoringPrefsKey, buildFlags_.IsVegasModeOnly); }
void Preferences::SetVegasScoring(bool value) { SetBool(VegasScoringPrefsKey, value); }

bool Preferences::CumulativeVegasScoring() const { return GetBool(CumulativeVegasScoringPrefsKey, false); }
void Preferences::SetCumulativeVegasScoring(bool value) { SetBool(CumulativeVegasScoringPrefsKey, value); }

// Read without a range check, so a negative score passes as it is.
int Preferences::CumulativeScore() const { return Settings::Instance().GetInt(CumulativeScorePrefsKey, 0); }
void Preferences::SetCumulativeScore(int value) { Settings::Instance().SetInt(CumulativeScorePrefsKey, value); }

bool Preferences::AllowUndo() const { return GetBool(AllowUndoPrefsKey, true); }
// Raises the event on every call, even when the value stays the same; SetLeftHandMode and
// SetSolverHints do so only on a change.
void Preferences::SetAllowUndo(bool value) {
    SetBool(AllowUndoPrefsKey, value);
    AllowUndoChanged();
}

bool Preferences::LeftHandMode() const { return GetBool(LeftHandModePrefsKey, false); }
void Preferences::SetLeftHandMode(bool value) {
    // The comparison uses the value as read, default included: setting false while the key is
    // absent stores nothing and raises no event.
    if (LeftHandMode() == value) return;
    SetBool(LeftHandModePrefsKey, value);
    LeftHandModeChanged();
}

bool Preferences::SoundEnabled() const { return GetBool(SoundEnabledPrefsKey, true); }
void Preferences::SetSoundEnabled(bool value) {
    SetBool(SoundEnabledPrefsKey, value);
    SoundEnabledChanged();
}

bool Preferences::AutoplayOnTap() const { return GetBool(AutoplayOnTapPrefsKey, true); }
void Preferences::SetAutoplayOnTap(bool value) {
    if (AutoplayOnTap() != value) SetBool(AutoplayOnTapPrefsKey, value);  // writes only a change
}

bool Preferences::SolverHints() const { return GetBool(SolverHintsPrefsKey, true); }
void Preferences::SetSolverHints(bool value) {
    if (SolverHints() == value) return;
    SetBool(SolverHintsPrefsKey, value);
    SolverHintsChanged();
}

int Preferences::CardBackground() const {
    const int fallback = buildFlags_.Is3CardsOnly ? 1 : 0;
    int index = StoredInt(CardBackgroundPrefsKey, std::to_string(fallback)).value_or(fallback);
    // With 5 card backs the valid indexes are 0 to 4, and a stored 5 gives 0. The fallback passes
    // through the same check, so the 1 of the three-card build also becomes 0 when there is just
    // one card back.
    if (index < 0 || (designCounts_.CardBacks > 0 && index >= designCounts_.CardBacks)) {
        LogRefused(CardBackgroundPrefsKey, std::to_string(index), "0");
        return 0;
    }
    return index;
}
// The index is stored unchecked; one that is out of range is refused when CardBackground reads it.
void Preferences::SetCardBackground(int value) {
    Settings::Instance().SetInt(CardBackgroundPrefsKey, value);
    CardBackgroundChanged();
    Settings::Instance().Flush();
}

int Preferences::TableBackground() const {
    int index = StoredInt(TableBackgroundPrefsKey, "0").value_or(0);
    if (index < 0 || (designCounts_.TableBackgrounds > 0 && index >= designCounts_.TableBackgrounds)) {
        LogRefused(TableBackgroundPrefsKey, std::to_string(index), "0");
        return 0;
    }
    return index;
}
void Preferences::SetTableBackground(int value) {
    Settings::Instance().SetInt(TableBackgroundPrefsKey, value);
    TableBackgroundChanged();
    Settings::Instance().Flush();
}

std::string Preferences::PlayingDaily() const { return Settings::Instance().GetString(PlayingDailyPrefsKey, ""); }
void Preferences::SetPlayingDaily(const std::string& value) { Settings::Instance().SetString(PlayingDailyPrefsKey, value); }

// The first and last kinds are the limits, so a new kind numbered 4 would read as Random until the
// upper limit here is moved.
GameType Preferences::GameInfo() const {
    // A kind the game does not know reads as the default game, so that no caption names nothing.
    return GameType(IntInRange(GameInfoPrefsKey, int(GameType::Random), int(GameType::Winnable), int(GameType::DailyChallenge)));
}
void Preferences::SetGameInfo(GameType value) { Settings::Instance().SetInt(GameInfoPrefsKey, int(value)); }

int Preferences::DailyStreak() const { return Settings::Instance().GetInt(DailyStreakPrefsKey, 0); }
void Preferences::SetDailyStreak(int value) { Settings::Instance().SetInt(DailyStreakPrefsKey, value); }

int Preferences::DailyCount() const { return Settings::Instance().GetInt(DailyCountPrefsKey, 0); }
void Preferences::SetDailyCount(int value) { Settings::Instance().SetInt(DailyCountPrefsKey, value); }

// An absent key reads as 1, not 0, so a caller that adds one per win reaches its threshold one win
// sooner than from a stored 0.
int Preferences::WinsSinceRateUsRequest() const { return Settings::Instance().GetInt(WinsSinceRateUsRequestPrefsKey, 1); }
void Preferences::SetWinsSinceRateUsRequest(int value) {
    Settings::Instance().SetInt(WinsSinceRateUsRequestPrefsKey, value);
    Settings::Instance().Flush();
}

void Preferences::SetStatus(const std::string& dailyInfo, GameType gameInfo) {
    SetPlayingDaily(dailyInfo);
    SetGameInfo(gameInfo);
}

std::string Preferences::GameTypeName(GameType type) {
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // kind without a name.
    switch (type) {
        case GameType::Winnable: return "Winnable Deck";
        case GameType::Random: return "Random Deck";
        case GameType::DailyChallenge: return "Daily Challenge";
    }
    return "";
}

std::string Preferences::DailyInfoText(DateTime::Date date) {
    // March 7, 2025 gives "03/07/25". The century is lost, so dates a hundred years apart give the
    // same text.
    return fmt::format("{:02}/{:02}/{:02}", date.month, date.day, date.year % 100);
}

ScoringSetup NewGameScoring(const Preferences& preferences) {
    ScoringSetup setup;
    setup.VegasScoring = preferences.VegasScoring();
    setup.CumulativeVegasScoring = preferences.CumulativeVegasScoring();
    // The carried score is copied whether or not cumulative scoring is on. A setting changed later
    // does not alter a setup already returned.
    setup.CumulativeScore = preferences.CumulativeScore();
    return setup;
}

}  // namespace solitaire
