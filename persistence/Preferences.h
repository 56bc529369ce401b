#pragma once
#include "engine/ScoringSetup.h"
#include "platform/DateTime.h"
#include "platform/Event.h"

#include <functional>
#include <string>

namespace solitaire {

// What kind of game is being played; stored as its number under "GameInfo".
enum class GameType { Winnable = 1, Random = 2, DailyChallenge = 3 };

// The player's settings and a few small counters. Every value lives in the process-wide
// settings store and is read afresh on every access; nothing is cached here. Main thread only.
class Preferences {
public:
    // Build-variant flags of the global configuration: the first two enter the defaults, the
    // other two only hide rows of the settings screen.
    struct BuildFlags {
        bool Is3CardsOnly = false;
        bool IsVegasModeOnly = false;
        bool IsNormalModeOnly = false;
        bool Is1CardOnly = false;
    };
    // How many designs the customization catalogue offers; 0 means "not known yet", in which
    // case only negative indexes are refused.
    struct DesignCounts {
        int CardBacks = 0;
        int TableBackgrounds = 0;
    };

    static constexpr const char* DealThreeCardsPrefsKey = "DealThreeCards";
    static constexpr const char* VegasScoringPrefsKey = "VegasScoring";
    static constexpr const char* CumulativeVegasScoringPrefsKey = "CumulativeVegasScoring";
    static constexpr const char* CumulativeScorePrefsKey = "CumulativeScore";
    static constexpr const char* AllowUndoPrefsKey = "AllowUndo";
    static constexpr const char* LeftHandModePrefsKey = "LeftHandMode";
    static constexpr const char* SoundEnabledPrefsKey = "SoundEnabled";
    static constexpr const char* SolverHintsPrefsKey = "SolverHints";
    static constexpr const char* AutoplayOnTapPrefsKey = "AutoplayOnTap";
    static constexpr const char* CardBackgroundPrefsKey = "CardBackground";
    static constexpr const char* TableBackgroundPrefsKey = "TableBackground";
    static constexpr const char* PlayingDailyPrefsKey = "PlayingDaily";
    static constexpr const char* GameInfoPrefsKey = "GameInfo";
    static constexpr const char* DailyStreakPrefsKey = "DailyStreak";
    static constexpr const char* DailyCountPrefsKey = "DailyCount";
    static constexpr const char* WinsSinceRateUsRequestPrefsKey = "WinsSinceRateUsRequest";

    static Preferences& Instance();

    void SetBuildFlags(BuildFlags flags) { buildFlags_ = flags; }
    const BuildFlags& Flags() const { return buildFlags_; }
    void SetDesignCounts(DesignCounts counts) { designCounts_ = counts; }

    bool DealThreeCards() const;
    void SetDealThreeCards(bool value);
    bool VegasScoring() const;
    void SetVegasScoring(bool value);
    bool CumulativeVegasScoring() const;
    void SetCumulativeVegasScoring(bool value);
    int CumulativeScore() const;
    void SetCumulativeScore(int value);
    bool AllowUndo() const;
    void SetAllowUndo(bool value);
    bool LeftHandMode() const;
    void SetLeftHandMode(bool value);
    bool SoundEnabled() const;
    void SetSoundEnabled(bool value);
    // Hints, the lost-game notice and the draw-three finish from the solver; off: the game's own hints only.
    bool SolverHints() const;
    void SetSolverHints(bool value);
    int CardBackground() const;
    void SetCardBackground(int value);
    int TableBackground() const;
    void SetTableBackground(int value);
    std::string PlayingDaily() const;
    void SetPlayingDaily(const std::string& value);
    GameType GameInfo() const;
    void SetGameInfo(GameType value);
    int DailyStreak() const;
    void SetDailyStreak(int value);
    int DailyCount() const;
    void SetDailyCount(int value);
    int WinsSinceRateUsRequest() const;
    void SetWinsSinceRateUsRequest(int value);
    // A tapped card moves by itself to a legal place; off: only drags move cards (a tap on the
    // stock still draws).
    bool AutoplayOnTap() const;
    void SetAutoplayOnTap(bool value);

    // Records what kind of game is being started (no event, no flush).
    void SetStatus(const std::string& dailyInfo, GameType gameInfo);

    // "Winnable Deck", "Random Deck", "Daily Challenge"; empty for a number that names no kind.
    static std::string GameTypeName(GameType type);
    // The PlayingDaily form of a date: month, day and two-digit year joined by "/".
    static std::string DailyInfoText(DateTime::Date date);

    Event<> LeftHandModeChanged;
    Event<> CardBackgroundChanged;
    Event<> TableBackgroundChanged;
    Event<> SoundEnabledChanged;
    Event<> AllowUndoChanged;
    Event<> SolverHintsChanged;

private:
    Preferences() = default;
    static bool GetBool(const char* key, bool defaultValue);
    static void SetBool(const char* key, bool value);

    BuildFlags buildFlags_;
    DesignCounts designCounts_;
};

// The scoring of a new game as the stored settings choose it, with the carried Vegas score.
// A game hands the carried score back through OnCumulativeScoreChanged; its owner stores it
// with SetCumulativeScore.
ScoringSetup NewGameScoring(const Preferences& preferences = Preferences::Instance());

}  // namespace solitaire
