#include "app/SolitaireApplication.h"

#include "ads/AdManagerScript.h"
#include "ads/StandInAdView.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/ButtonIcons.h"
#include "app/CalendarAndStatsWiring.h"
#include "app/ChallengeFriend.h"
#include "app/CardArt.h"
#include "app/GameSounds.h"
#include "app/SdlAudioOutput.h"
#include "app/SessionToolbarBridge.h"
#include "app/SaveNotices.h"
#include "app/SettingsWiring.h"
#include "daily/DailyChallenge.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "persistence/PersistenceManager.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/runtime/Drawables.h"
#include "platform/settings/FileSettingsStore.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NativeDialogs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/BackgroundUIScript.h"
#include "screens/GameScreens.h"
#include "screens/Insets.h"
#include "screens/NavigationScreen.h"
#include "screens/CustomizationManager.h"
#include "screens/DealNumber.h"
#include "screens/RateUsScript.h"
#include "screens/SettingsScript.h"
#include "screens/SimplePopup.h"
#include "table/KeyboardPlay.h"
#include "screens/UIManager.h"
#include "solver/CertifiedDeal.h"
#include "sound/SoundManager.h"

#include <iostream>
#include "table/AnimationSettings.h"
#include "table/CardScript.h"
#include "table/SolitaireSessionScript.h"
#include "table/TableEnvironment.h"
#include "table/TableMetrics.h"
#include "table/WinAnimation.h"

#include <algorithm>
#include <stdexcept>

namespace solitaire {

namespace {

SolitaireApplication* instance = nullptr;
// The table design and the win trails, under the table.
constexpr int BackgroundLayer = -2;
constexpr const char* TrailsTarget = "RenderCamera";

analytics::SolitaireAnalytics* Analytics() { return analytics::SolitaireAnalytics::Instance(); }
ads::AdManagerScript* Ads() { return ads::AdManagerScript::Instance(); }

analytics::FinishedGame AnalyticsRecord(const Solitaire& game) {
    analytics::FinishedGame g;
    g.DeckSeed = game.DeckSeed;
    g.DeckIsWinnable = game.DeckIsWinnable;
    g.Kind = game.KindName();
    g.Duration = game.SecondsOfGameTime;
    g.Moves = game.MoveCount;
    g.Hints = game.HintsCount;
    g.Undos = game.UndoCount;
    return g;
}

}  // namespace

SolitaireApplication* SolitaireApplication::Instance() { return instance; }

namespace {
// The file store the factory installed, for its per-frame flush; none when the caller installed another.
std::shared_ptr<FileSettingsStore>& FileStore() {
    static std::shared_ptr<FileSettingsStore> store;
    return store;
}
}  // namespace

std::unique_ptr<SolitaireApplication> CreateSolitaireApplication(Backend& backend, SolitaireAppOptions options) {
    // Refused before the running one's settings store is replaced.
    if (instance) throw std::logic_error("the game cannot start twice in one process: the running one holds the scene");
    if (options.installSettingsStore) {
        std::filesystem::create_directories(options.dataDir);
        FileStore() = std::make_shared<FileSettingsStore>(FileSettingsStore::FileIn(options.dataDir));
        Settings::Install(FileStore());
    }
    return std::make_unique<SolitaireApplication>(backend, std::move(options));
}

SolitaireApplication::SolitaireApplication(Backend& backend, SolitaireAppOptions options)
    : services::Application(options.version),
      backend_(backend),
      options_(std::move(options)),
      loop_(clock_),
      cardArt_(backend.Options().fontPath, backend.Options().boldFontPath) {
    instance = this;
    settingsStore_ = FileStore();
    loop_.InstallAsFrameCounter();
    if (!options_.seedClock) options_.seedClock = &SeedClock::Local();
}

SolitaireApplication::~SolitaireApplication() {
    // Everything this application put in the scene goes with it (the session first, which takes
    // its table), while the preferences and the sound manager its components listen to still exist.
    if (session) session->Owner().Destroy();
    session = nullptr;
    sceneClaim_.Release();
    // The screens' process-wide hooks called into this object: they must not outlive it.
    screens::GameScreen::PauseSession() = nullptr;
    screens::GameOptionsScript::TrackEvent() = nullptr;
    screens::GameOptionsScript::OnNewGameClick() = nullptr;
    screens::WinScript::StartGameRandomDeck() = nullptr;
    screens::WinScript::OnReplayGameClick() = nullptr;
    screens::WinScript::DisableDontClearAnimation() = nullptr;
    screens::CurrentDealCaption() = nullptr;
    screens::CanChallengeFriend() = nullptr;
    screens::ChallengeFriend() = nullptr;
    app::UnwireCalendarAndStatistics();
    if (settingsStore_) settingsStore_->OnQuit();
    app::UnwireSettingsServices();
    if (instance == this) instance = nullptr;
}

// The card images follow in the first frame, once the table knows the size it shows cards at.
void SolitaireApplication::PrepareAtlas(Atlas& atlas) {
    CardArt::AddTables(atlas);
    ButtonIcons::Add(atlas);
}

void SolitaireApplication::Start() {
    loop_.OnStart += [this] { AppStart(); };
    loop_.Start();
}

void SolitaireApplication::Frame(double realDelta) {
    clock_.Advance(realDelta);
    FitTable();
    HoldSessionUnderCover();
    cardArt_.Step(backend_.GetAtlas(), backend_.GetRenderer().Get());
    loop_.Step();
    if (settingsStore_) settingsStore_->Tick();
    ShowSaveState();
}

bool SolitaireApplication::MovesHeldUp() const {
    // A lock held for a moment is not worth a word; a second of writes that do not go through is.
    auto& connection = Connection::Instance();
    return connection.WritesHeldUpFor() >= std::chrono::seconds(1) && connection.WaitingWorkCount() > 0;
}

void SolitaireApplication::ShowSaveState() {
    const bool settingsFail = settingsStore_ && settingsStore_->SavingFails();
    const std::string notice = SaveNotices::StatusText(settingsFail, MovesHeldUp());
    if (notice == saveNoticeShown_ || !uiManager_) return;
    saveNoticeShown_ = notice;
    uiManager_->SetStatusNotice(notice);
}

void SolitaireApplication::SayWhatQuittingLoses() {
    if (!MovesHeldUp()) return;
    const std::string lost = SaveNotices::LostAtQuit(Connection::Instance().WaitingWorkCount());
    Logger::Error(LogGroups::System, lost);
    std::cerr << "solitaire: " << lost << "\n";
    if (!uiManager_) return;
    // The last picture stays up while the program ends: it says so too.
    saveNoticeShown_ = lost;
    uiManager_->SetStatusNotice(lost);
    backend_.Drawer().DrawFrame(Scene());
    backend_.GetRenderer().EndFrame();
}

double SolitaireApplication::SecondsUntilWake() {
    double wake = loop_.SecondsUntilNextWake();
    // The cards for a new size are drawn a few each frame, and shown in the frame after.
    if (cardArt_.Pending() || cardArt_.JustSwapped()) return 0;
    // Counted on the real clock each frame, out of the frame loop's sight: the settings' flush,
    // and the notice that moves are not being saved (writes still waiting a second on).
    if (settingsStore_) wake = std::min(wake, settingsStore_->SecondsUntilDue());
    if (Connection::Instance().WaitingWorkCount() > 0) wake = std::min(wake, SaveStatePollSeconds);
    if (wake <= 0 || !session || !session->game() || session->Paused() || loop_.TimeScale() <= 0) return wake;
    // The session counts time in its own steps, which the frame loop does not see: the clock
    // ticks on the first fixed step after more than a second since the last tick (a few frames
    // later at most), the idle hint reminder when its count passes the first timeout. Waking a
    // little early only costs a frame that draws nothing.
    const double margin = 4 * loop_.TargetFrameInterval();
    // A won game's clock, or one that the first move has not started, has no second to count.
    const Solitaire& game = *session->game();
    if (!game.Won && game.MoveCount > 0) {
        const double tick = session->SecondsUntilNextTick();
        wake = std::min(wake, std::max(0.0, tick) / loop_.TimeScale() + margin);
    }
    if (session->hintFirstAttractTimeout > 0) {
        const double reminder = session->hintFirstAttractTimeout - session->hintTimeOut();
        wake = std::min(wake, std::max(0.0, reminder) / loop_.TimeScale() + margin);
    }
    return wake;
}

void SolitaireApplication::Pause() {
    loop_.Pause();
    if (settingsStore_) settingsStore_->OnPause();
}

void SolitaireApplication::Resume() { loop_.Resume(); }

void SolitaireApplication::Quit() {
    if (settingsStore_) settingsStore_->OnQuit();
    SayWhatQuittingLoses();
    loop_.RequestQuit();
}

void SolitaireApplication::TrackEvent(const std::string& name) {
    if (auto* a = Analytics()) a->TrackEvent(name);
}

// ---------------------------------------------------------------- start-up

void SolitaireApplication::AppStart() {
    BaseStartup(loop_.RealTimeSinceStart(), static_cast<double>(SdlSystem::MillisecondsSinceStart()));
    loop_.SetTargetFrameRate(60);
    Connection::Instance().SetPersistentDataPath(options_.dataDir.string());
    if (auto* ads = Ads()) ads->ShowBanner();
    app::GameConfig config =
        options_.configDir.empty() ? app::GameConfig{} : app::GameConfig::Load(options_.configDir / "game.json");
    if (!options_.configDir.empty()) Preferences::Instance().SetBuildFlags(config.variant);
    auto& designs = screens::CustomizationManager::Instance();
    app::FillDesignCatalogue(designs);
    Preferences::Instance().SetDesignCounts({designs.GetCardBackCount(), designs.GetTableBackgroundCount()});

    // A hinted stock card rises only as far as the room kept above the top row, so it stays on
    // the table instead of slipping under the top bar.
    AnimationSettingsScript::Instance().Hint.SelectOffset = {0, TableMetrics::HintLift, 0};

    CardSprites& skin = CardSprites::Default();
    skin.faceSprite = [](const Card& c) {
        return screens::CustomizationManager::Instance().Skin.GetSpriteForCard(c).value_or("");
    };
    skin.backSprite = [](int index) { return screens::CustomizationManager::Instance().GetCardBack(index).sprite; };
    skin.cardBackground = [] { return Preferences::Instance().CardBackground(); };
    app::WireSettingsServices(*this, config, options_.dataDir, backend_.Headless());
    webGame_ = config.webGame;

    SdlAudioOutput::CreateClips(backend_.Audio());
    audioOutput_ = std::make_unique<SdlAudioOutput>(backend_.Audio());
    soundManager_ = std::make_unique<sound::SoundManager>(audioOutput_.get(), loop_.GetScheduler());

    BuildScene();
    Navigation->Push<screens::GameScreen>(true);
    CheckSessionAndStartGame();
}

void SolitaireApplication::BuildScene() {
    rt::Scene& scene = Scene();
    rt::Camera& back = scene.CameraFor(BackgroundLayer);
    back.yUp = false;
    back.clear = true;
    back.clearColor = rt::Color::Black();
    rt::SceneObject& background = scene.CreateObject("Table background");
    background.SetLayer(BackgroundLayer);
    background.Add<rt::SpriteRenderer>().pivot = {0, 0};
    background_ = background.Ref();
    auto& backgroundUi = screens::BackgroundUIScript::Create(scene, BackgroundLayer);
    rt::SceneObject& trails = scene.CreateObject("DontClearWinAnimation");
    trails.SetLayer(BackgroundLayer);
    auto& quad = trails.Add<rt::QuadRenderer>();
    quad.texture = TrailsTarget;
    trails.SetActive(false);
    trails_ = trails.Ref();

    rt::Camera& table = scene.CameraFor(rt::Layers::Table);
    table.yUp = true;
    table.clear = false;

    rt::SceneObject& panel = scene.CreateObject("UI Panel", nullptr, rt::Layers::UI);
    auto& canvas = panel.Add<ui::Canvas>();
    canvas.matchWidthOrHeight = 0.5f;
    rt::SceneObject* gameUi = &panel;  // the toolbar sits under the screens of the navigation
    rt::SceneObject& container = panel.CreateChild("Navigation");
    container.Add<ui::UIRect>().Stretch();
    auto& factory = screens::UIScreenFactory::Instance();
    if (!factory.FindByName("GameScreen")) {
        screens::RegisterGameScreens(factory);
        screens::SimplePopup::Register(factory);
        screens::RegisterSettingsScreens(factory);
    }
    Navigation = &container.Add<screens::NavigationScreen>();
    uiManager_ = &screens::UIManager::Create(*gameUi, Navigation);
    uiManager_->Owner().SetSiblingIndex(0);
    uiManager_->backgroundUi = &backgroundUi;
    toolbarBridge_ = std::make_unique<SessionToolbarBridge>(*uiManager_);

    auto& commands = uiManager_->commands;
    commands.newGame = [this] { ShowNewGameOptions(); };
    commands.undo = [this] { MakeUndo(); };
    commands.redo = [this] { MakeRedo(); };
    commands.hint = [this] { ShowHint(); };
    commands.autocomplete = [this] { MakeAutocomplete(); };
    commands.undoToWinnable = [this] {
        if (session) session->UndoToWinnable();
    };
    commands.toggleSound = [this] { ToggleSound(); };
    commands.trackEvent = [this](const std::string& name) { TrackEvent(name); };

    // Keyboard play gives the keys the toolbar's own commands.
    auto& keyboard = Scene().CreateObject("Keyboard play").Add<KeyboardPlay>();
    keyboard.hooks.session = [this] { return session; };
    keyboard.hooks.tableCovered = [this] { return TableCovered(); };
    keyboard.hooks.newGame = [this] { ShowNewGameOptions(); };
    // The keys follow the Undo button: with undo switched off in the settings they take nothing back.
    keyboard.hooks.undo = [this] {
        if (Preferences::Instance().AllowUndo()) MakeUndo();
    };
    keyboard.hooks.redo = [this] {
        if (Preferences::Instance().AllowUndo()) MakeRedo();
    };
    keyboard.hooks.hint = [this] { ShowHint(); };
    commands.backKeyTaken = [] {
        auto* ads = Ads();
        return ads && ads->AdShowingInProgress;  // the advertisement in front takes the key
    };
    commands.sendToBackground = [this] {
        if (options_.sendToBackground) options_.sendToBackground();
        else backend_.GetRenderer().MinimizeWindow();
        Logger::Info(LogGroups::System, "Leaving the game: the application goes to the background");
    };
    commands.showTableBackground = [this](int index) {
        const auto& design = screens::CustomizationManager::Instance().GetTableBackground(index);
        if (auto* bg = background_.Get()) {
            bg->Get<rt::SpriteRenderer>()->sprite = design.sprite;
            bg->Get<rt::SpriteRenderer>()->color = design.color;
        }
        rt::Color c = rt::Color::Rgba8(CardArt::TableColour(index).r, CardArt::TableColour(index).g,
                                       CardArt::TableColour(index).b);
        Scene().CameraFor(BackgroundLayer).clearColor = c;
    };

    // Every button of the game screen clicks when pressed.
    for (auto* button : panel.GetInChildren<ui::Button>(true))
        button->OnClick += [] {
            if (auto* sound = sound::SoundManager::Instance()) sound->PlaySoundEffect(GameSounds::ButtonClick());
        };

    // The start-up logo fades out: half its opacity per second, then it goes.
    auto& logo = ui::Widgets::MakeText(panel, "Company logo", "Zendro Games", {400, 60}, 40, rt::Color::White());
    logo.Owner().SetLayer(rt::Layers::Overlay);
    auto logoRef = logo.Owner().Ref();
    loop_.GetScheduler().Start(
        [](rt::ObjectRef ref) -> rt::Task<void> {
            float alpha = 1.0f;
            while (alpha > 0) {
                co_await rt::NextFrame();
                rt::SceneObject* o = ref.Get();
                if (!o) co_return;
                alpha = std::max(0.0f, alpha - 0.5f * static_cast<float>(rt::Scene::Instance().Time().deltaTime));
                if (auto* label = o->Get<ui::Label>()) label->Renderer().color.a = alpha;
            }
            if (rt::SceneObject* o = ref.Get()) o->SetActive(false);
        }(logoRef),
        "startup logo");

    screens::GameScreen::PauseSession() = [this](bool pause) { PauseSession(pause); };
    screens::GameOptionsScript::TrackEvent() = [this](const std::string& name) { TrackEvent(name); };
    screens::GameOptionsScript::OnNewGameClick() = [] {
        if (auto* a = Analytics()) a->OnNewGameClick();
    };
    app::WireCalendarAndStatistics(factory);
    screens::WinScript::StartGameRandomDeck() = [this] { StartGameRandomDeck(); };
    screens::WinScript::OnReplayGameClick() = [this] { OnReplayGameClick(); };
    screens::WinScript::DisableDontClearAnimation() = [this] { DisableDontClearAnimation(); };
    screens::CurrentDealCaption() = [this] { return CurrentDealCaption(); };
    screens::CanChallengeFriend() = [this] { return CanChallengeFriend(); };
    screens::ChallengeFriend() = [this] { ChallengeFriend(); };
    ReserveBannerInset();
    FitTable();
}

void SolitaireApplication::ReserveBannerInset() {
    // Only a game that offers banners gives up a strip of the screen (at the banner's edge) for it.
    auto* ads = Ads();
    if (!ads || !ads->BannerAdsAvailable() || !uiManager_) return;
    screens::UIPaddingInPixels::IsBigBanner = [] {
        auto* manager = Ads();
        return manager && manager->GetBannerType() == ads::BannerType::BigBanner;
    };
    auto& inset = uiManager_->Owner().Add<screens::UIPaddingInPixels>();
    inset.mode = ads->bannerPosition == ads::BannerPosition::Top ? screens::UIPaddingInPixels::Mode::TopPadding
                                                                              : screens::UIPaddingInPixels::Mode::BottomPadding;
    inset.smallBannerPadding = ads::StandInAdView::BannerHeightDp;
    inset.bigBannerPadding = ads::StandInAdView::BigBannerHeightDp;
    inset.Apply();
}

std::pair<float, float> SolitaireApplication::BannerInsetPixels(bool screenChanged) {
    if (!uiManager_) return {0, 0};
    auto* inset = uiManager_->Owner().Get<screens::UIPaddingInPixels>();
    if (!inset) return {0, 0};
    if (screenChanged) inset->Apply();  // the strip's height in interface units follows the screen
    float k = 1.0f;
    if (auto* canvas = ui::Canvas::Of(uiManager_->Owner())) k = canvas->ScaleFactor();
    const float pixels = inset->previousUiOffset.y * k;
    if (inset->mode == screens::UIPaddingInPixels::Mode::TopPadding) return {pixels, 0};
    return {0, pixels};
}

void SolitaireApplication::FitTable() {
    rt::Scene& scene = Scene();
    rt::Vec2 screen = scene.ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    const bool portrait = screen.x < screen.y;
    const auto [bannerTop, bannerBottom] = BannerInsetPixels(screen != lastScreen_);
    rt::Rect room = uiManager_ ? uiManager_->TableRoom() : rt::Rect{0, 0, screen.x, screen.y};
    room.y += bannerTop;
    room.h -= bannerTop + bannerBottom;
    TableMetrics::Need need;
    need.portrait = portrait;
    need.leftHand = Preferences::Instance().LeftHandMode();
    if (session && session->game()) {
        need.dealThree = session->DealThree();
        for (int c = 0; c < 7; ++c)
            need.columns[c] = {static_cast<int>(session->game()->Tableau[c]->FaceDown.size()),
                               static_cast<int>(session->game()->Tableau[c]->FaceUp.size())};
    }
    const float finger = TableMetrics::FingerWidth * (uiManager_ ? uiManager_->PixelsPerPoint() : 1.0f);
    const TableMetrics::Fit fit = TableMetrics::FitTable(room, need, finger);
    rt::Camera& table = scene.CameraFor(rt::Layers::Table);
    table.pixelsPerUnit = fit.pixelsPerUnit;
    table.viewport = fit.room;
    table.position = {fit.cameraX, fit.cameraY};
    cardArt_.Request(TableMetrics::CardPixelWidth(fit.pixelsPerUnit));
    // The columns' fan follows the room and the game's longest column; it slides to a new one.
    if (fit.fan != fan_) {
        fan_ = fit.fan;
        if (session) session->SlideToFan(fit.fan, portrait);
    }

    rt::Camera& back = scene.CameraFor(BackgroundLayer);
    back.position = {screen.x / 2, screen.y / 2};
    back.pixelsPerUnit = 1;
    if (auto* bg = background_.Get()) bg->Get<rt::SpriteRenderer>()->size = screen;
    if (auto* trails = trails_.Get()) {
        auto* quad = trails->Get<rt::QuadRenderer>();
        quad->corners = {rt::Vec2{0, 0}, rt::Vec2{0, screen.y}, rt::Vec2{screen.x, screen.y}, rt::Vec2{screen.x, 0}};
        quad->uv = {rt::Vec2{0, 0}, rt::Vec2{0, 1}, rt::Vec2{1, 1}, rt::Vec2{1, 0}};
    }
    if (screen != lastScreen_) {
        bool turned = lastScreen_.x > 0 && portrait != lastPortrait_;
        lastScreen_ = screen;
        lastPortrait_ = portrait;
        if (turned) {
            TableEnvironment::OrientationChanged().Raise();
            if (dontClear_) backend_.Drawer().ClearTarget(TrailsTarget);
        }
    }
}

// ---------------------------------------------------------------- the keep-the-drawing surface

void SolitaireApplication::EnableDontClearAnimation() {
    dontClear_ = true;
    rt::Camera& table = Scene().CameraFor(rt::Layers::Table);
    table.renderTarget = TrailsTarget;
    table.clear = false;
    backend_.Drawer().ClearTarget(TrailsTarget);
    if (auto* trails = trails_.Get()) trails->SetActive(true);
}

void SolitaireApplication::DisableDontClearAnimation() {
    if (!dontClear_) return;
    dontClear_ = false;
    rt::Camera& table = Scene().CameraFor(rt::Layers::Table);
    table.renderTarget.clear();
    table.clear = false;
    if (auto* trails = trails_.Get()) trails->SetActive(false);
    backend_.Drawer().ReleaseTarget(TrailsTarget);
}

// ---------------------------------------------------------------- resume or deal

void SolitaireApplication::CheckSessionAndStartGame() {
    if (storedGameStart_.Waiting()) return;  // the start-up's read is still waiting for the database
    storedGameStart_.Read(
        loop_.GetScheduler(), !session,
        [this](const std::string& text) {
            if (uiManager_ && uiManager_->statusLabel) uiManager_->statusLabel->SetText(text);
        },
        [this](const GameStateStore::LoadResult& read, bool waited) { StartWithStoredGame(read, waited); });
}

void SolitaireApplication::StartWithStoredGame(const GameStateStore::LoadResult& read, bool waited) {
    using Outcome = GameStateStore::LoadResult::Outcome;
    bool unread = read.outcome == Outcome::Busy || read.outcome == Outcome::Unreadable;
    if (unread) Logger::Error(LogGroups::Gameplay, "GetLastGame: " + read.error);
    // The game on the table goes on: one the player started while the read waited, or the
    // running one when the database cannot be read now.
    if (session && (waited || unread)) {
        if (uiManager_) uiManager_->UpdateStatusLabel();
        return;
    }
    // A stored game that cannot be read is not a missing game: it stays stored, and the game
    // dealt instead is not saved over it. Kept once, it stays kept while this run has games.
    if (unread) GameStateStore::KeepStoredGame(true);
    else if (!session) GameStateStore::KeepStoredGame(false);
    std::shared_ptr<GameState::Game> last = read.game;
    // A friend's link deals its deal in place of a first deal, or after the stored game is
    // resumed (which then ends as any game left for a new one).
    if (!last && !session && options_.linkDeal && TakeLinkDeal()) {
        if (uiManager_) uiManager_->UpdateStatusLabel();
        return;
    }
    if (!last) {
        if (auto* a = Analytics()) a->TrackNewGame(true, false);
        Deck deck = WinnableDeck(NewDealSeed());
        Preferences::Instance().SetStatus("", GameType::Winnable);
        MakeNewSession(deck);
    } else if (!session) {
        session = ConfigureNewSolitaireSession();
        TrackEvent("Resume");
        session->ResumeGame(last);
    }
    if (options_.linkDeal) TakeLinkDeal();
    if (uiManager_) uiManager_->UpdateStatusLabel();
    if (unread && uiManager_ && uiManager_->statusLabel)
        uiManager_->statusLabel->SetText(read.outcome == Outcome::Busy ? "Saved game busy: not saved"
                                                                       : "Saved game unreadable: not saved");
}

SolitaireSessionScript* SolitaireApplication::ConfigureNewSolitaireSession() {
    rt::SceneObject& object = Scene().CreateObject("Session");
    auto& s = object.Add<SolitaireSessionScript>();
    s.clips = GameSounds::SessionSet();
    s.solitaire95 = Solitaire95;
    s.stackConfiguration = fan_;
    s.toolbar = toolbarBridge_.get();
    s.seedClock = options_.seedClock;
    s.winAnimations.push_back([](rt::SceneObject& holder) -> WinAnimation& {
        auto& a = holder.Add<AnimateToClipsScript>();
        a.leftHand = [] { return Preferences::Instance().LeftHandMode(); };
        // The cards land on the toolbar: the bounces span the table's whole height.
        a.floorY = [] {
            rt::Scene& scene = rt::Scene::Instance();
            const rt::Camera& table = scene.CameraFor(rt::Layers::Table);
            const rt::Rect room = table.ViewportOn(scene.ScreenSize());
            return table.ScreenToWorld({0, room.y + room.h}, scene.ScreenSize()).y + TableMetrics::CardHeight / 2;
        };
        return a;
    });
    s.hooks.makePersistenceManager = [] { return std::make_shared<PersistenceManager>(); };
    s.hooks.cleanupStoredGame = [] { GameStateStore::Cleanup(); };
    s.hooks.onGameWonAnalytics = [](Solitaire& g) {
        if (auto* a = Analytics()) a->OnGameWon(AnalyticsRecord(g));
    };
    s.hooks.onGameLostAnalytics = [](Solitaire& g) {
        if (auto* a = Analytics()) a->OnGameLost(AnalyticsRecord(g));
    };
    // Every move the game model counts reaches the game analytics, for its move milestones.
    s.hooks.onMoveCounted = [] {
        if (auto* a = Analytics()) a->OnCardMoved();
    };
    s.hooks.onPlayCard = [] {
        if (auto* a = Analytics()) a->TrackEvent("PlayCard");
    };
    s.hooks.showMessage = [](const std::string& title, const std::string& text) {
        ui::NativeDialogs::Instance().ShowDialog(title, text, {"OK"}, nullptr);
    };
    s.hooks.enableDontClearAnimation = [this] { EnableDontClearAnimation(); };
    // The phone buzzes with the sound: both go with the sound switch.
    s.hooks.buzz = [](int milliseconds) {
        if (Preferences::Instance().SoundEnabled()) app::Vibrate(milliseconds);
    };
    return &s;
}

void SolitaireApplication::MakeNewSession(const Deck& deck) {
    if (session) {
        session->Owner().Destroy();
        session = nullptr;
    }
    if (uiManager_) uiManager_->OnStartGame();
    session = ConfigureNewSolitaireSession();
    session->NewGame(deck);
    session->AnimateCardDeal();
    if (uiManager_) uiManager_->UpdateStatusLabel();  // it names the deal now dealt
}

// ---------------------------------------------------------------- starting games

void SolitaireApplication::StartGameWithDeck(const Deck& deck, const std::string& adPlacement,
                                             std::function<void()> callback) {
    auto completed = [this, deck, callback] {
        DisableDontClearAnimation();
        MakeNewSession(deck);
        if (callback) callback();
    };
    if (session && session->game()) {
        if (!session->game()->Won)
            session->game()->TriggerGameLost();
        else if (screens::RateUsScript::ShowIfNeeded(completed, false))
            return;
    }
    // Without an ad manager (tests of the application alone) the deal follows at once.
    if (auto* ads = Ads())
        ads->ShowAdForPlacement(adPlacement, completed);
    else
        completed();
}

void SolitaireApplication::StartGameRandomDeck() {
    if (auto* a = Analytics()) a->TrackNewGame(false, false);
    Preferences::Instance().SetStatus("", GameType::Random);
    StartGameWithDeck(Deck::GetRandomDeck(NewDealSeed()), "new_game", nullptr);
}

void SolitaireApplication::StartGameWinDeck() { StartGameWinDeck(0); }

void SolitaireApplication::StartGameWinDeck(int32_t seed) {
    if (Preferences::Instance().VegasScoring()) {
        ui::NativeDialogs::Instance().ShowDialog("Vegas scoring", "Winning deals are not available with Vegas scoring",
                                                  {"OK"}, nullptr);
        return;
    }
    Preferences::Instance().SetStatus("", GameType::Winnable);
    // A new deal, or one a seed below 1 cannot name: a seed of the whole range (the engine's 0
    // would take one from the clock's millisecond).
    if (seed < 1) seed = NewDealSeed();
    StartGameWithDeck(WinnableDeck(seed), "new_game", nullptr);
    if (auto* a = Analytics()) a->TrackNewGame(true, false);
}

int32_t SolitaireApplication::NewDealSeed() const { return options_.seedClock->WholeRangeSeed(); }

Deck SolitaireApplication::WinnableDeck(int32_t seed) {
    // The one way to a winnable deal: certified by the solver for the draw mode of the settings,
    // which the session then builds on it.
    return CertifiedDeals::GenerateDeck(seed, Preferences::Instance().DealThreeCards());
}

std::string SolitaireApplication::CurrentDealCaption() const {
    if (!session || !session->game() || !session->game()->Deck) return "";
    const Preferences& prefs = Preferences::Instance();
    return screens::DealCaption(*session->game()->Deck, prefs.GameInfo(), prefs.PlayingDaily());
}

void SolitaireApplication::OnReplayGameClick() {
    if (auto* a = Analytics()) a->TrackReplayGame();
    if (session && session->game() && !session->game()->Won) {
        auto record = session->entity();
        if (record && record->Id != 0) {
            if (auto daily = DailyChallenges::GetDailyChallenge(record->Id)) {
                StartChallenge(daily->ChallengeDate);
                return;
            }
        }
    }
    Deck deck = session && session->game() ? *session->game()->Deck : Deck::GetRandomDeck(NewDealSeed());
    StartGameWithDeck(deck, "new_game", nullptr);
}

void SolitaireApplication::StartChallenge(DateTime::Date date) {
    auto daily = DailyChallenges::GetDailyChallenge(date);
    if (!daily) return;
    Preferences::Instance().SetStatus(Preferences::DailyInfoText(date), GameType::DailyChallenge);
    if (auto* a = Analytics()) a->TrackNewGame(true, true);
    Deck deck = Deck::DeserializeFromString(DailyChallenges::DeckFor(*daily, Preferences::Instance().DealThreeCards()));
    StartGameWithDeck(deck, "new_game", [this, daily] {
        auto record = session ? session->entity() : nullptr;
        if (record) DailyChallenges::ScheduleLink(daily, record->Id);
    });
}

void SolitaireApplication::ShowNewGameOptions() {
    TrackEvent("MenuNewGame");
    if (session) {
        session->OnMouseDownEvent();
        session->Pause();
    }
    if (!uiManager_) return;
    auto playDeal = [this](int32_t dealNumber) { StartGameWinDeck(dealNumber); };
    uiManager_->ShowNewGameScreen([this](int result) {
        using R = screens::GameOptionsScript::Result;
        switch (result) {
            case R::Cancelled:
                if (session) session->Resume();
                break;
            case R::RandomDeck: StartGameRandomDeck(); break;
            case R::WinningDeck: StartGameWinDeck(); break;
            case R::ReplayDeck: OnReplayGameClick(); break;
            case R::DailyChallenge:
                // The dialog closes right after its answer: the calendar follows a frame later,
                // so that it opens above the game screen instead of under the closing dialog.
                loop_.GetScheduler().Start(
                    []() -> rt::Task<void> {
                        co_await rt::NextFrame();
                        if (auto* ui = screens::UIManager::Instance()) ui->ShowDaily();
                    }(),
                    "open the daily challenges");
                break;
            default:
                if (session) session->Resume();
                break;
        }
    }, playDeal);
}

// ---------------------------------------------------------------- toolbar commands

void SolitaireApplication::MakeUndo() {
    TrackEvent("MenuUndo");
    if (session) session->OnUndoClick();
}

void SolitaireApplication::MakeRedo() {
    if (session) session->OnRedoClick();
}

void SolitaireApplication::ShowHint() {
    TrackEvent("MenuHint");
    if (session) session->ShowHint(false);
}

void SolitaireApplication::MakeAutocomplete() {
    if (session) session->OnAutocompleteClick();
}

void SolitaireApplication::ToggleSound() {
    Preferences::Instance().SetSoundEnabled(!Preferences::Instance().SoundEnabled());
}

bool SolitaireApplication::TableCovered() const {
    if (ui::NativeDialogs::Instance().IsShowing()) return true;
    if (auto* ads = Ads(); ads && ads->AdShowingInProgress) return true;  // a full-screen advertisement
    if (!Navigation || Navigation->Stack().empty()) return false;
    return dynamic_cast<screens::GameScreen*>(Navigation->Stack().back()) == nullptr;
}

void SolitaireApplication::HoldSessionUnderCover() {
    // Checked before each frame's steps, so that a popup opened during the last frame has
    // stopped the clock before the next fixed step can tick it. While covered the pause is
    // held even against a new session (which starts unpaused); it is lifted once, when the
    // table shows again.
    const bool covered = TableCovered();
    if (covered && session && !session->Paused()) session->Pause();
    if (!covered && heldUnderCover_ && session) session->Resume();
    heldUnderCover_ = covered;
}

void SolitaireApplication::PauseSession(bool pause) {
    if (!session) {
        Logger::Error(LogGroups::UI, "PauseSession: session is null");
        return;
    }
    if (pause)
        session->Pause();
    else
        session->Resume();
}

}  // namespace solitaire
