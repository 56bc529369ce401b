#pragma once
#include "app/ZendroApplication.h"
#include "cards/Deck.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/sdl/HostLoop.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Backend;
class SolitaireSessionScript;
class FileSettingsStore;
class SdlAudioOutput;
namespace zendro::sound {
class SoundManager;
}
namespace zendro::ui {
class NavigationScreen;
class UIManager;
}  // namespace zendro::ui

struct SolitaireAppOptions {
    std::filesystem::path dataDir;  // the database, the settings file and the logs
    std::string version = "1.0.0";
    std::filesystem::path configDir{};  // the build's config/ (game.json); empty: the defaults
    bool installSettingsStore = true;  // false: the caller installed one (tests)
};

// The game's application object: the start-up sequence, the one running session, every way to
// start a game, the toolbar's commands and pausing. The host runs it frame by frame.
class SolitaireApplication : public Zendro::Application, public IHostedApplication {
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

    // The application flow.
    void AppStart();
    void CheckSessionAndStartGame();
    void ShowNewGameOptions();
    void StartGameRandomDeck();
    void StartGameWinDeck();
    void OnReplayGameClick();
    void StartChallenge(DateTime::Date date);
    void StartGameWithDeck(const Deck& deck, const std::string& adPlacement, std::function<void()> callback);
    void MakeNewSession(const Deck& deck);
    SolitaireSessionScript* ConfigureNewSolitaireSession();
    void MakeUndo();
    void ShowHint();
    void MakeAutocomplete();
    void ToggleSound();
    void PauseSession(bool pause);
    // A screen above the game screen or a native dialog covers the table: no one can play, so
    // the session is held paused (clock, time penalty, hint reminder) until the table shows again.
    bool TableCovered() const;

    bool Solitaire95 = true;
    SolitaireSessionScript* session = nullptr;
    zendro::ui::NavigationScreen* Navigation = nullptr;

    rt::FrameLoop& Loop() { return loop_; }
    rt::Scene& Scene() { return loop_.GetScene(); }
    zendro::ui::UIManager* Toolbar() const { return uiManager_; }

    // The keep-the-drawing surface of the win animation (the table layer drawn into a picture
    // that is not cleared between frames).
    void EnableDontClearAnimation();
    void DisableDontClearAnimation();
    bool DontClearAnimationEnabled() const { return dontClear_; }

private:
    void BuildScene();
    void FitTable();
    void TrackEvent(const std::string& name);
    void HoldSessionUnderCover();

    Backend& backend_;
    SolitaireAppOptions options_;
    rt::ManualClock clock_;
    rt::FrameLoop loop_;
    std::shared_ptr<FileSettingsStore> settingsStore_;
    std::unique_ptr<SdlAudioOutput> audioOutput_;
    std::unique_ptr<zendro::sound::SoundManager> soundManager_;
    std::unique_ptr<class SessionToolbarBridge> toolbarBridge_;
    zendro::ui::UIManager* uiManager_ = nullptr;
    rt::ObjectRef background_;
    rt::ObjectRef trails_;
    rt::Vec2 lastScreen_{};
    bool lastPortrait_ = true;
    bool dontClear_ = false;
    bool heldUnderCover_ = false;
    Subscription<> moveCounted_;
};

// What app/main.cpp runs instead of the showcase:
//   auto app = CreateSolitaireApplication(*backend, {dataDir});
//   HostLoop host(*backend, *app, rt::Scene::Instance(), std::cout);
std::unique_ptr<SolitaireApplication> CreateSolitaireApplication(Backend& backend, SolitaireAppOptions options);
