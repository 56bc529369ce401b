#include "persistence/Preferences.h"

#include "platform/SettingsStore.h"

#include <fmt/format.h>

namespace solitaire {

Preferences& Preferences::Instance() {
    static Preferences instance;
    return instance;
}

bool Preferences::GetBool(const char* key, bool defaultValue) {
    // Only a stored 1 is true: any other stored number reads as false.
    return Settings::Instance().GetInt(key, defaultValue ? 1 : 0) == 1;
}

void Preferences::SetBool(const char* key, bool value) { Settings::Instance().SetInt(key, value ? 1 : 0); }

bool Preferences::DealThreeCards() const { return GetBool(DealThreeCardsPrefsKey, buildFlags_.Is3CardsOnly); }
void Preferences::SetDealThreeCards(bool value) { SetBool(DealThreeCardsPrefsKey, value); }

bool Preferences::VegasScoring() const { return GetBool(VegasScoringPrefsKey, buildFlags_.IsVegasModeOnly); }
void Preferences::SetVegasScoring(bool value) { SetBool(VegasScoringPrefsKey, value); }

bool Preferences::CumulativeVegasScoring() const { return GetBool(CumulativeVegasScoringPrefsKey, false); }
void Preferences::SetCumulativeVegasScoring(bool value) { SetBool(CumulativeVegasScoringPrefsKey, value); }

int Preferences::CumulativeScore() const { return Settings::Instance().GetInt(CumulativeScorePrefsKey, 0); }
void Preferences::SetCumulativeScore(int value) { Settings::Instance().SetInt(CumulativeScorePrefsKey, value); }

bool Preferences::AllowUndo() const { return GetBool(AllowUndoPrefsKey, true); }
void Preferences::SetAllowUndo(bool value) {
    SetBool(AllowUndoPrefsKey, value);
    AllowUndoChanged();
}

bool Preferences::LeftHandMode() const { return GetBool(LeftHandModePrefsKey, false); }
void Preferences::SetLeftHandMode(bool value) {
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
    int index = Settings::Instance().GetInt(CardBackgroundPrefsKey, buildFlags_.Is3CardsOnly ? 1 : 0);
    if (index < 0 || (designCounts_.CardBacks > 0 && index >= designCounts_.CardBacks)) return 0;
    return index;
}
void Preferences::SetCardBackground(int value) {
    Settings::Instance().SetInt(CardBackgroundPrefsKey, value);
    CardBackgroundChanged();
    Settings::Instance().Flush();
}

int Preferences::TableBackground() const {
    int index = Settings::Instance().GetInt(TableBackgroundPrefsKey, 0);
    if (index < 0 || (designCounts_.TableBackgrounds > 0 && index >= designCounts_.TableBackgrounds)) return 0;
    return index;
}
void Preferences::SetTableBackground(int value) {
    Settings::Instance().SetInt(TableBackgroundPrefsKey, value);
    TableBackgroundChanged();
    Settings::Instance().Flush();
}

std::string Preferences::PlayingDaily() const { return Settings::Instance().GetString(PlayingDailyPrefsKey, ""); }
void Preferences::SetPlayingDaily(const std::string& value) { Settings::Instance().SetString(PlayingDailyPrefsKey, value); }

GameType Preferences::GameInfo() const {
    return GameType(Settings::Instance().GetInt(GameInfoPrefsKey, int(GameType::Random)));
}
void Preferences::SetGameInfo(GameType value) { Settings::Instance().SetInt(GameInfoPrefsKey, int(value)); }

int Preferences::DailyStreak() const { return Settings::Instance().GetInt(DailyStreakPrefsKey, 0); }
void Preferences::SetDailyStreak(int value) { Settings::Instance().SetInt(DailyStreakPrefsKey, value); }

int Preferences::DailyCount() const { return Settings::Instance().GetInt(DailyCountPrefsKey, 0); }
void Preferences::SetDailyCount(int value) { Settings::Instance().SetInt(DailyCountPrefsKey, value); }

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
    switch (type) {
        case GameType::Winnable: return "Winnable Deck";
        case GameType::Random: return "Random Deck";
        case GameType::DailyChallenge: return "Daily Challenge";
    }
    return "";
}

std::string Preferences::DailyInfoText(DateTime::Date date) {
    return fmt::format("{:02}/{:02}/{:02}", date.month, date.day, date.year % 100);
}

ScoringSetup NewGameScoring(const Preferences& preferences) {
    ScoringSetup setup;
    setup.VegasScoring = preferences.VegasScoring();
    setup.CumulativeVegasScoring = preferences.CumulativeVegasScoring();
    setup.CumulativeScore = preferences.CumulativeScore();
    return setup;
}

}  // namespace solitaire
