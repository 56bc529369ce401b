#pragma once
// The names of the game's analytics events that other folders raise through
// SolitaireAnalytics::TrackEvent (recorded one second later) or LogEvent (at once).
namespace solitaire::analytics::SolitaireEvents {

inline constexpr const char* MenuNewGame = "MenuNewGame";            // new-game options dialog opened
inline constexpr const char* NewGameRegular = "NewGameRegular";      // its random-deck option
inline constexpr const char* NewGameWinnable = "NewGameWinnable";    // its winnable-deck option
inline constexpr const char* ReplayDeck = "ReplayDeck";              // its replay option
inline constexpr const char* Resume = "Resume";                      // stored game resumed at start-up
inline constexpr const char* MenuUndo = "MenuUndo";                  // undo asked through the application
inline constexpr const char* MenuHint = "MenuHint";                  // hint asked through the application
inline constexpr const char* UndoClick = "Undo_Click";               // bottom bar's undo button
inline constexpr const char* HintClick = "Hint_Click";               // bottom bar's hint button
inline constexpr const char* PlayCard = "PlayCard";                  // every release of a touch on a card
inline constexpr const char* MenuSettings = "MenuSettings";          // settings screen loaded (with Settings_Menu)
inline constexpr const char* SettingsMenu = "Settings_Menu";
inline constexpr const char* CardDesignMenu = "CardDesign_Menu";
inline constexpr const char* TableDesignMenu = "TableDesign_Menu";
inline constexpr const char* CardDesignSelected = "CardDesign_Selected";
inline constexpr const char* TableDesignSelected = "TableDesign_Selected";
inline constexpr const char* DailyChallengeMenu = "Daily_Challenge_Menu";  // daily screen shown (with MenuDailyChallenge)
inline constexpr const char* MenuDailyChallenge = "MenuDailyChallenge";
inline constexpr const char* PlayDailyChallenge = "PlayDailyChallenge";
inline constexpr const char* ChallengeFriend = "ChallengeFriend";
inline constexpr const char* AdShow = "AdShow";                      // an advertisement requested for a placement

}
