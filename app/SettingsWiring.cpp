/*
 * Fills process-wide objects with what the settings, statistics and debug screens need from the
 * running game. The design catalogue gets sprite names, while the services get plain values and
 * callbacks that look up their facts when called. Some callbacks hold a reference to the
 * application, so the unwiring has to run before that object is gone.
 */
#include "app/SettingsWiring.h"
#include "ads/AdManagerScript.h"

#include "analytics/BinaryQueue.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/CardArt.h"
#include "app/SolitaireApplication.h"
#include "persistence/Connection.h"
#include "platform/LinkOpener.h"
#include "screens/CustomizationManager.h"
#include "screens/RateUsScript.h"
#include "screens/SettingsServices.h"
#include "screens/StatsScreenScript.h"
#include "services/DeviceInfo.h"

#include <system_error>

#ifndef SOLITAIRE_BUILD_TYPE
#define SOLITAIRE_BUILD_TYPE ""
#endif

namespace solitaire::app {
namespace {

std::optional<std::uintmax_t> FileSize(const std::filesystem::path& file) {
    // The error_code overload reports a missing or unreadable file as no size instead of throwing.
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    return size;
}

// The database with its write-ahead log, which holds the latest writes until a checkpoint.
std::optional<std::uintmax_t> DatabaseSize(const std::filesystem::path& database) {
    auto main = FileSize(database);
    if (!main) return std::nullopt;
    // The suffix goes after the full file name. A missing log counts as zero: 40960 bytes with no
    // log give 40960, with an 8192 byte log 49152.
    auto log = FileSize(database.string() + "-wal");
    return *main + log.value_or(0);
}

// The suffix is added after the fallback, so a build that names no type can still read "unknown
// with sanitizers".
std::string BuildType() {
    std::string type = SOLITAIRE_BUILD_TYPE;
    if (type.empty()) type = "unknown";
#if defined(__SANITIZE_ADDRESS__)
    type += " with sanitizers";
#endif
    return type;
}

}  // namespace

void FillDesignCatalogue(screens::CustomizationManager& catalogue) {
    // Emptied first so that a second call does not append duplicates; the position in each list is
    // the design's index.
    catalogue.CardBacks.clear();
    for (int i = 0; i < CardArt::CardBackCount; ++i) {
        std::string sprite = SpriteNames::Back(i);
        catalogue.CardBacks.push_back({sprite, sprite, rt::Color::White()});
    }
    // The table image is drawn in the portrait screen's shape: it serves as its own thumbnail.
    catalogue.TableBackgrounds.clear();
    for (int i = 0; i < CardArt::TableDesignCount; ++i) {
        std::string sprite = SpriteNames::Table(i);
        catalogue.TableBackgrounds.push_back({sprite, sprite, rt::Color::White()});
    }
    auto& skin = catalogue.Skin;
    // Values 2 to 14 land in slots 0 to 12, so each suit needs 13 slots.
    for (int d = 2; d <= 14; ++d) {
        auto index = static_cast<size_t>(d - 2);
        auto denomination = static_cast<Denomination>(d);
        skin.spadesCards[index] = SpriteNames::Face(Card(Suit::Spades, denomination));
        skin.heartsCards[index] = SpriteNames::Face(Card(Suit::Hearts, denomination));
        skin.diamondsCards[index] = SpriteNames::Face(Card(Suit::Diamonds, denomination));
        skin.clubsCards[index] = SpriteNames::Face(Card(Suit::Clubs, denomination));
    }
}

void WireSettingsServices(SolitaireApplication& app, const GameConfig& config, const std::filesystem::path& dataDir,
                          bool headless) {
    auto& services = screens::SettingsServices::Instance();
    services.appVersion = app.Version;
    services.links = config.links;
    screens::RateUsScript::StorePageAddress() = config.storePage;
    // The front end is looked up on each call, so it may be absent now; without one the event is
    // dropped.
    services.trackEvent = [](const std::string& name) {
        if (auto* analytics = analytics::SolitaireAnalytics::Instance()) analytics->TrackEvent(name);
    };
    services.startGameRandomDeck = [&app] { app.StartGameRandomDeck(); };
    // The banner is hidden while the settings screen covers the table, and shown again after.
    services.hideBanner = [] {
        if (auto* ads = ads::AdManagerScript::Instance()) ads->HideBanner();
    };
    services.showBanner = [] {
        if (auto* ads = ads::AdManagerScript::Instance()) ads->ShowBanner();
    };
    services.deviceFacts = [&app] {
        const services::DeviceInfo& device = services::DeviceInfo::Current();
        screens::DeviceFacts facts;
        // Both the lookup function and its result are optional; either one missing leaves the
        // identifier empty.
        facts.advertisingIdentifier = device.advertisingIdentifier ? device.advertisingIdentifier().value_or("") : "";
        facts.deviceModel = device.deviceModel;
        facts.operatingSystem = device.operatingSystem;
        // Read at call time, so the figures follow a resized or turned screen; fractions are cut
        // off.
        rt::Vec2 screen = app.Scene().ScreenSize();
        facts.screenWidth = static_cast<int>(screen.x);
        facts.screenHeight = static_cast<int>(screen.y);
        return facts;
    };
    // The folder is captured by copy because the callback outlives this function's reference
    // parameter.
    services.debugFacts = [&app, dataDir] {
        screens::DebugFacts facts;
        facts.dataFolder = dataDir.string();
        facts.version = app.Version;
        facts.buildType = BuildType();
        facts.databaseBytes = DatabaseSize(Connection::Instance().DatabasePath());
        facts.queueBytes = FileSize(dataDir / analytics::BinaryQueue::FileNameText);
        return facts;
    };
    services.showStatistics = [](screens::INavigation& navigation) { screens::ShowStatistics(navigation); };

    // Static because the installed pointer is used long after this function returns.
    static platform::DesktopLinkOpener desktop;
    platform::LinkOpener::Install(headless ? nullptr : &desktop);
}

void UnwireSettingsServices() {
    // Assigning a fresh value drops every callback at once, including those holding the
    // application.
    screens::SettingsServices::Instance() = {};
    platform::LinkOpener::Install(nullptr);
}

}  // namespace solitaire::app
