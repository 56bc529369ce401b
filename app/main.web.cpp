// The game's program in the browser (the web build's main in place of main.cpp): the same
// application, services and host loop as the desktop window, on the page's canvas. The page
// (platform/web/page.js) passes its address's parameters as arguments and keeps the data folder
// in the browser's storage; the browser runs the frames, so main returns into it and everything
// the frames use lives on the heap for the life of the page.
#include "app/ServicesHost.h"
#include "app/ShowcaseApp.h"
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "cards/SeedClock.h"
#include "persistence/Connection.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "platform/ui/NativeDialogs.h"
#include "platform/ui/ScreenDevice.h"
#include "screens/NavigationScreen.h"
#include "platform/web/BrowserLoop.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace solitaire {

namespace {

// The build's configuration, built into the page at this place (cmake/Web.cmake).
constexpr const char* ConfigFolder = "/config";

// Everything the page keeps while it is open; never destroyed.
struct Page {
    std::unique_ptr<Backend> backend;
    std::unique_ptr<ShowcaseApp> showcase;
    std::unique_ptr<SolitaireApplication> game;
    std::unique_ptr<ServicesHost> services;
    std::unique_ptr<HostLoop> host;
    std::unique_ptr<BrowserLoop> browser;
};

// The safe area the browser reports (a phone's notch, rounded corners and home bar) becomes the
// screen's safe area, which the interface and the table keep their controls and cards inside.
void ApplyPageInsets() {
    ui::ManualScreenDevice& screen = ui::Screen::BuiltIn();
    screen.dpi = 160 * ReadPixelRatio();  // the interface's points are CSS pixels
    const PageInsets insets = ReadPageInsets();
    const float width = float(screen.width), height = float(screen.height);
    screen.safeArea = ui::PixelRect{insets.left, insets.bottom, std::max(0.0f, width - insets.left - insets.right),
                                    std::max(0.0f, height - insets.top - insets.bottom)};
}

// A friend's link (the page's ?deal=N&draw=3).
struct LinkDeal {
    std::optional<int32_t> deal;
    int draw = 0;
};

// What the page passes (page.js builds the list from its address): a few options, so read by
// hand; a general parser would be a tenth of the download.
struct PageArguments {
    std::string dataDir = "/persistent/solitaire";
    std::optional<int32_t> seed;
    bool showcase = false;
    LinkDeal link;
};

int32_t WholeNumber(std::string_view option, std::string_view text, int64_t low, int64_t high) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(std::string(option) + " wants a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", not \"" + std::string(text) + "\"");
    return static_cast<int32_t>(value);
}

PageArguments ReadArguments(int argc, char** argv) {
    PageArguments read;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--showcase") {
            read.showcase = true;
            continue;
        }
        if (i + 1 >= argc) throw std::invalid_argument("unknown option or missing value: " + std::string(option));
        const std::string_view value = argv[++i];
        if (option == "--data-dir") read.dataDir = value;
        else if (option == "--seed") read.seed = WholeNumber(option, value, INT32_MIN, INT32_MAX);
        else if (option == "--deal") read.link.deal = WholeNumber(option, value, 1, INT32_MAX);
        else if (option == "--draw" && (value == "1" || value == "3")) read.link.draw = value[0] - '0';
        else throw std::invalid_argument("unknown option or value: " + std::string(option) + " " + std::string(value));
    }
    return read;
}

int Start(const std::filesystem::path& dataDir, std::optional<int32_t> seed, bool showcaseOnly, LinkDeal link) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        std::string message = "cannot use the data folder " + dataDir.string() + ": " + error.message();
        Logger::Error(LogGroups::System, message);
        ShowStartFailure();
        return 1;
    }
    if (seed) Random::Seed(*seed);

    auto* page = new Page;
    BackendOptions backendOptions;
    backendOptions.openAudioLater = true;
    page->backend = std::make_unique<Backend>(backendOptions);
    IHostedApplication* app = nullptr;
    rt::Scene* scene = nullptr;
    if (showcaseOnly) {
        page->showcase = std::make_unique<ShowcaseApp>(backendOptions.fontPath, backendOptions.boldFontPath);
        app = page->showcase.get();
        scene = &page->showcase->Loop().GetScene();
    } else {
        SolitaireAppOptions appOptions;
        appOptions.dataDir = dataDir;
        appOptions.configDir = ConfigFolder;
        // A repeatable run also takes the seeds of its deals from the seeded generator.
        if (seed) appOptions.seedClock = &SeedClock::FromRandom();
        appOptions.linkDeal = link.deal;
        if (link.draw != 0) appOptions.linkDealThree = link.draw == 3;
        appOptions.sendToBackground = [] { LeavePage(); };
        page->game = CreateSolitaireApplication(*page->backend, appOptions);
        ServicesHost::Options services;
        services.dataDir = dataDir;
        services.servicesFile = std::filesystem::path(ConfigFolder) / "services.json";
        services.resourceDir = ConfigFolder;
        services.appVersion = page->game->Version;
        services.screenWidth = page->backend->GetRenderer().Width();
        services.screenHeight = page->backend->GetRenderer().Height();
        page->services = std::make_unique<ServicesHost>(page->game->Loop(), services);
        app = page->game.get();
        scene = &page->game->Scene();
    }
    page->host = std::make_unique<HostLoop>(*page->backend, *app, *scene, std::cout);
    page->host->OnScreenSize += [](int width, int height) {
        ui::Screen::BuiltIn().Resize(width, height);
        ApplyPageInsets();
    };
    Logger::Info(LogGroups::System, "Page opened: " + std::to_string(page->backend->GetRenderer().Width()) + "x" +
                                        std::to_string(page->backend->GetRenderer().Height()) + " (renderer " +
                                        page->backend->GetRenderer().RendererName() + ")");

    // No writer thread here: its passes run after every frame, in order, each in one transaction.
    BrowserLoop::Hooks hooks;
    hooks.afterFrame = [audio = &page->backend->Audio(), frames = 0]() mutable {
        Connection::Instance().RunScheduledPass();
        // Sound comes with the second frame: the first one, the table, does not wait for it.
        if (++frames == 2) audio->Open();
    };
    hooks.insetsChanged = [] { ApplyPageInsets(); };
    if (page->game)
        hooks.somethingOpen = [game = page->game.get()] {
            const auto* navigation = game->Navigation;
            return ui::NativeDialogs::Instance().IsShowing() || (navigation && navigation->Stack().size() > 1);
        };
    page->browser = std::make_unique<BrowserLoop>(*page->host, *app, *scene, std::move(hooks));
    page->browser->Run();
}

}  // namespace

}  // namespace solitaire

using namespace solitaire;

int main(int argc, char** argv) {
    SendLogToBrowserConsole();
    PageArguments arguments;
    try {
        arguments = ReadArguments(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::string message = std::string("The page's parameters are not understood: ") + e.what();
        Logger::Error(LogGroups::System, message);
        ShowStartFailure();
        return 2;
    }
    try {
        return Start(arguments.dataDir, arguments.seed, arguments.showcase, arguments.link);
    } catch (const std::exception& e) {
        std::string message = std::string("The game could not start: ") + e.what();
        Logger::Error(LogGroups::System, message);
        ShowStartFailure();
        return 1;
    }
}
