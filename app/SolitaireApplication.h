#pragma once
#include "app/CardAtlas.h"
#include "app/StoredGameStart.h"
#include "app/ZendroApplication.h"
#include "cards/Deck.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/SceneClaim.h"
#include "platform/sdl/HostLoop.h"
#include "table/TableMetrics.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace solitaire {

class Backend;
class SolitaireSessionScript;
class FileSettingsStore;
class SdlAudioOutput;
namespace sound {
class SoundManager;
}
namespace screens {
class NavigationScreen;
class UIManager;
}  // namespace screens

struct SolitaireAppOptions {
    std::filesystem::path dataDir;  // the database, the settings file and the logs
    std::string version = "1.0.0";
    std::filesystem::path configDir{};  // the build's config/ (game.json); empty: the defaults
    bool installSettingsStore = true;  // false: the caller installed one (tests)
    // Where deals asked for with seed 0 take their seed from; a repeatable run (--seed) hands
    // in SeedClock::FromRandom().
    const SeedClock* seedClock = &SeedClock::Local();
    // A friend's link: the winnable deal to deal at the start instead of the stored game, and
    // its draw mode (none: the settings' draw mode).
    std::optional<int32_t> linkDeal{};
    std::optional<bool> linkDealThree{};
    // "Yes" on the leave question: empty minimises the window (the browser leaves the page).
    std::function<void()> sendToBackground{};
};

// The game's application object: the start-up sequence, the one running session, every way to
// start a game, the toolbar's commands and pausing. The host runs it frame by frame.
class SolitaireApplication : public services::Application, public IHostedApplication {
public:
    SolitaireApplication(Backend& backend, SolitaireAppOptions options);
    ~SolitaireApplication() override;

    static SolitaireApplication* Instance();

    // IHostedApplication
    void PrepareAtlas(Atlas& atlas) override;
    void Start() override;
    void Frame(double realDelta) override;
    void Pause() override;
    void Resume() override;
    void Quit() override;
    bool WantsToQuit() const override { return loop_.QuitRequested(); }
    double SecondsUntilWake() override;

    // The application flow.
    void AppStart();
    void CheckSessionAndStartGame();
    void ShowNewGameOptions();
    void StartGameRandomDeck();
    // A winnable deal of a new seed, or of the seed a player typed (1 to 2147483647; below 1: a
    // new seed).
    void StartGameWinDeck();
    void StartGameWinDeck(int32_t seed);
    void OnReplayGameClick();
    void StartChallenge(DateTime::Date date);
    void StartGameWithDeck(const Deck& deck, const std::string& adPlacement, std::function<void()> callback);
    void MakeNewSession(const Deck& deck);
    SolitaireSessionScript* ConfigureNewSolitaireSession();
    void MakeUndo();
    void MakeRedo();
    void ShowHint();
    void MakeAutocomplete();
    void ToggleSound();
    void PauseSession(bool pause);
    // A screen above the game screen or a native dialog covers the table: no one can play, so
    // the session is held paused (clock, time penalty, hint reminder) until the table shows again.
    bool TableCovered() const;

    bool Solitaire95 = true;
    SolitaireSessionScript* session = nullptr;
    screens::NavigationScreen* Navigation = nullptr;

    rt::FrameLoop& Loop() { return loop_; }
    rt::Scene& Scene() { return loop_.GetScene(); }
    screens::UIManager* Toolbar() const { return uiManager_; }
    // The card images of the atlas, kept at the size the table shows cards at.
    const CardAtlas& CardImages() const { return cardArt_; }

    // The keep-the-drawing surface of the win animation (the table layer drawn into a picture
    // that is not cleared between frames).
    void EnableDontClearAnimation();
    void DisableDontClearAnimation();
    bool DontClearAnimationEnabled() const { return dontClear_; }

private:
    // How often a window that sleeps looks again whether waiting writes went through.
    static constexpr double SaveStatePollSeconds = 0.25;
    void BuildScene();
    void StartWithStoredGame(const GameStateStore::LoadResult& read, bool waited);
    void FitTable();
    // The advertising banner's strip, when the game offers banners: kept free of the game's
    // interface, and its height in screen pixels at the top and at the bottom.
    void ReserveBannerInset();
    std::pair<float, float> BannerInsetPixels(bool screenChanged);
    void TrackEvent(const std::string& name);
    // The seed of a new deal: 1 to 2^31 - 1, so that a deal comes back about once in two billion
    // (a repeatable run's seed clock draws it from the seeded generator).
    int32_t NewDealSeed() const;
    static Deck WinnableDeck(int32_t seed);
    // The deal being played as the new-game dialog and the win screen name it.
    std::string CurrentDealCaption() const;
    void HoldSessionUnderCover();
    // "Challenge a friend": the deal being played can be handed on as a link, and is.
    bool CanChallengeFriend() const;
    void ChallengeFriend();
    // The deal of a friend's link, dealt once at the start; false when it cannot be dealt (Vegas
    // scoring has no winnable deals).
    bool TakeLinkDeal();
    // The status line says so while moves or settings cannot be saved.
    void ShowSaveState();
    bool MovesHeldUp() const;
    // At quit, while writes are held up: says on the status line and on stderr what is lost.
    void SayWhatQuittingLoses();

    // First: nothing is built before the scene is this application's.
    rt::SceneClaim sceneClaim_{"the game"};
    Backend& backend_;
    SolitaireAppOptions options_;
    rt::ManualClock clock_;
    rt::FrameLoop loop_;
    CardAtlas cardArt_;
    std::shared_ptr<FileSettingsStore> settingsStore_;
    std::unique_ptr<SdlAudioOutput> audioOutput_;
    std::unique_ptr<sound::SoundManager> soundManager_;
    std::unique_ptr<class SessionToolbarBridge> toolbarBridge_;
    screens::UIManager* uiManager_ = nullptr;
    rt::ObjectRef background_;
    rt::ObjectRef trails_;
    StackConfiguration fan_ = TableMetrics::TableauConfiguration();  // the columns' fan for the table's room
    rt::Vec2 lastScreen_{};
    bool lastPortrait_ = true;
    bool dontClear_ = false;
    bool heldUnderCover_ = false;
    std::string saveNoticeShown_;
    StoredGameStart storedGameStart_;
    std::string webGame_;  // the game's page, where a challenge link points
};

// What app/main.cpp runs instead of the showcase:
//   auto app = CreateSolitaireApplication(*backend, {dataDir});
//   HostLoop host(*backend, *app, rt::Scene::Instance(), std::cout);
std::unique_ptr<SolitaireApplication> CreateSolitaireApplication(Backend& backend, SolitaireAppOptions options);

}  // namespace solitaire
