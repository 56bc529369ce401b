// The game's program: a window, or headless (--headless) playing a script of touches, waits
// and screenshots. A script given without --headless is played in the window, on the real clock.
#include "app/AdsHost.h"
#include "app/ServicesHost.h"
#include "app/ShowcaseApp.h"
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "persistence/Connection.h"
#include "platform/DataFolderLock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "platform/ui/ScreenDevice.h"
#include "screens/ORVScreen.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace solitaire {

namespace {

struct ProgramOptions {
    bool headless = false;
    std::string scriptPath;  // headless: empty for standard input; window: empty for none
    std::string dataDir;
    std::string configPath;  // the services configuration; empty: services.json of the build's config/
    std::string adsConfigPath;  // the ad configuration; empty: ads.json of the build's config/
    std::optional<int32_t> seed;
    std::optional<int32_t> deal;  // a friend's link: deal this winnable deal
    int draw = 0;                 // its draw mode, 1 or 3 (0: the settings')
    int windowFrames = 0;  // window mode: quit after this many frames (0: run until closed)
    bool showcase = false;  // the engine layer's showcase screen instead of the game
    float pixelRatio = 1;   // screen pixels per point, as a high-density phone's browser has them
};

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "solitaire";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "solitaire";
    return std::filesystem::current_path() / "solitaire-data";
}

constexpr const char* HeadlessHint =
    "To run without a display, play a script headless:\n"
    "  solitaire --headless --script FILE     (or the commands on standard input)\n"
    "Commands: tap X Y, press X Y, move X Y, release X Y, key back, wait SECONDS, frames N,\n"
    "          idle SECONDS, screenshot FILE.png, resize W H, dump, quit\n"
    "(--script FILE without --headless plays the script in the window, on the real clock.)\n";

// The build's configuration folder (config/ with services.json and the remote configuration's
// defaults): installed next to the program, else the source tree this file was compiled from.
std::optional<std::filesystem::path> ShippedConfigFolder() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) program.clear();
    // The source tree comes from the build, not __FILE__: a compiler cache may make that relative.
    return FindConfigFolder(program, std::filesystem::path(SOLITAIRE_SOURCE_DIR));
}

// Where the services read their addresses and switches, and the remote configuration its
// built-in defaults: --config names the services file; the defaults stay those of the build.
ServicesHost::Options ServicesOptions(const ProgramOptions& options, const std::filesystem::path& dataDir) {
    ServicesHost::Options services;
    services.dataDir = dataDir;
    std::optional<std::filesystem::path> shipped = ShippedConfigFolder();
    if (!options.configPath.empty()) {
        services.servicesFile = options.configPath;
        services.resourceDir = shipped ? *shipped : services.servicesFile.parent_path();
    } else if (shipped) {
        services.servicesFile = *shipped / "services.json";
        services.resourceDir = *shipped;
    } else {
        // Without a configuration there are no server addresses: the services stay off the network.
        Logger::Warning(LogGroups::System, "No config/services.json found next to the program: no server addresses");
    }
    return services;
}

// The writer thread's last writes are done before the program's objects go; the folder's
// lock is let go only after them.
struct DatabaseShutdown {
    ~DatabaseShutdown() { Connection::ShutdownIfRunning(); }
};

constexpr int AlreadyRunningExitCode = 3;

// The ad units and the stand-in ad SDK's behaviour: --ads-config names the file, else the build's.
ads::AdsHost::Options AdsOptions(const ProgramOptions& options, const std::filesystem::path& dataDir) {
    ads::AdsHost::Options ads;
    ads.dataDir = dataDir;
    ads.densityScale = [] { return screens::ORVScreen::DensityScale(); };  // as the banner inset counts it
    if (!options.adsConfigPath.empty()) {
        ads.adsFile = options.adsConfigPath;
        ads.adsFileRequired = true;
    } else if (std::optional<std::filesystem::path> shipped = ShippedConfigFolder()) {
        ads.adsFile = *shipped / "ads.json";
    }
    return ads;
}

int Run(const ProgramOptions& options) {
    std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        std::cerr << "solitaire: cannot use the data folder " << dataDir << ": " << error.message() << "\n";
        return 1;
    }
    // Two games on one folder would write over each other's game in progress.
    std::unique_ptr<DataFolderLock> folderLock;
    if (!options.showcase) {
        DataFolderLock::Result locked;
        std::string detail;
        folderLock = DataFolderLock::TryAcquire(dataDir, locked, detail);
        if (locked == DataFolderLock::Result::HeldByOther) {
            std::cerr << "solitaire: the game is already running with this data folder (" << dataDir.string()
                      << (detail.empty() ? "" : ", process " + detail) << ")\n";
            return AlreadyRunningExitCode;
        }
        if (locked == DataFolderLock::Result::Unavailable)
            Logger::Warning(LogGroups::System, "No lock on the data folder (" + detail +
                                                   "): a second game on it would not be noticed");
    }
    DatabaseShutdown databaseShutdown;
    if (!options.configPath.empty()) {
        // A folder opens as a stream on Linux and fails only when read: refuse it here.
        bool folder = std::filesystem::is_directory(options.configPath, error);
        if (folder || !std::ifstream(options.configPath)) {
            std::cerr << "solitaire: cannot read the configuration file " << options.configPath
                      << (folder ? ": it is a folder" : "") << "\n";
            return 1;
        }
    }
    if (options.seed) {
        Random::Seed(*options.seed);
    }

    // Read the whole script first, so a mistake is reported before anything runs.
    std::vector<std::string> scriptLines;
    std::string scriptText;
    if (options.headless || !options.scriptPath.empty()) {
        if (options.scriptPath.empty()) {
            scriptText.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        } else {
            std::ifstream file(options.scriptPath, std::ios::binary);
            if (!file) {
                std::cerr << "solitaire: cannot read the script " << options.scriptPath << "\n";
                return 1;
            }
            scriptText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }

    BackendOptions backendOptions;
    backendOptions.headless = options.headless;
    std::unique_ptr<Backend> backend;
    try {
        backend = std::make_unique<Backend>(backendOptions);
    } catch (const NoDisplayError& e) {
        std::cerr << "solitaire: no display to open a window on (" << e.what() << ").\n" << HeadlessHint;
        return 2;
    }

    std::unique_ptr<ShowcaseApp> showcase;
    std::unique_ptr<SolitaireApplication> game;
    std::unique_ptr<ServicesHost> services;  // after the game (its settings store), destroyed before it
    std::unique_ptr<ads::AdsHost> ads;  // after the services (its analytics), destroyed before them
    IHostedApplication* app = nullptr;
    rt::Scene* scene = nullptr;
    if (options.showcase) {
        showcase = std::make_unique<ShowcaseApp>(backendOptions.fontPath, backendOptions.boldFontPath);
        app = showcase.get();
        scene = &showcase->Loop().GetScene();
    } else {
        SolitaireAppOptions appOptions;
        appOptions.dataDir = dataDir;
        if (options.seed) appOptions.seedClock = &SeedClock::FromRandom();
        if (auto shipped = ShippedConfigFolder()) appOptions.configDir = *shipped;
        appOptions.linkDeal = options.deal;
        if (options.draw != 0) appOptions.linkDealThree = options.draw == 3;
        game = CreateSolitaireApplication(*backend, appOptions);
        ServicesHost::Options servicesOptions = ServicesOptions(options, dataDir);
        servicesOptions.appVersion = game->Version;
        servicesOptions.screenWidth = backend->GetRenderer().Width();
        servicesOptions.screenHeight = backend->GetRenderer().Height();
        services = std::make_unique<ServicesHost>(game->Loop(), servicesOptions);
        ads = std::make_unique<ads::AdsHost>(game->Loop(), AdsOptions(options, dataDir));
        app = game.get();
        scene = &game->Scene();
    }
    HostLoop host(*backend, *app, *scene, std::cout);
    ui::Screen::BuiltIn().dpi = 160 * options.pixelRatio;
    host.OnScreenSize += [](int width, int height) { ui::Screen::BuiltIn().Resize(width, height); };
    if (ads) ads->DefineScriptCommands(host.Commands());

    try {
        std::vector<commandscript::Command> commands = host.Commands().ParseText(scriptText);
        if (!options.headless) {
            Logger::Info(LogGroups::System, "Window opened: " + std::to_string(backend->GetRenderer().Width()) + "x" +
                                                std::to_string(backend->GetRenderer().Height()) + " (renderer " +
                                                backend->GetRenderer().RendererName() + ")");
            if (options.windowFrames > 0)
                host.OnFrame += [&host, limit = uint64_t(options.windowFrames)] {
                    if (host.FrameCount() >= limit) host.RequestQuit();
                };
            return host.RunWindow(commands);
        }
        host.RunScript(commands);
    } catch (const commandscript::Error& e) {
        std::cerr << "solitaire: " << (options.scriptPath.empty() ? "<stdin>" : options.scriptPath) << ": " << e.what()
                  << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

}  // namespace solitaire

using namespace solitaire;

int main(int argc, char** argv) {
    CLI::App cli{"Klondike solitaire"};
    ProgramOptions options;
    int32_t seed = 0;
    cli.add_flag("--headless", options.headless, "Run without a window, playing a script");
    cli.add_option("--script", options.scriptPath,
                   "Script to play: headless (default: standard input), or in the window without --headless");
    cli.add_option("--data-dir", options.dataDir, "Folder of the game's database, settings and logs");
    cli.add_option("--config", options.configPath,
                   "Services configuration (server addresses and switches; default: config/services.json of the build)");
    cli.add_option("--ads-config", options.adsConfigPath,
                   "Ad units and the stand-in ad SDK's behaviour (default: config/ads.json of the build)");
    auto* seedOption = cli.add_option("--seed", seed, "Fix the random seed (repeatable runs)");
    cli.add_flag("--showcase", options.showcase, "Show the engine layer's showcase screen instead of the game");
    int32_t deal = 0;
    auto* dealOption = cli.add_option("--deal", deal, "Deal this winnable deal (a friend's challenge link)")
                           ->check(CLI::Range(1, 2147483647));
    cli.add_option("--draw", options.draw, "The draw mode of --deal: 1 or 3 (default: the settings')")
        ->check(CLI::IsMember({1, 3}));
    cli.add_option("--window-frames", options.windowFrames, "Close the window after this many frames (smoke tests)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--pixel-ratio", options.pixelRatio, "Screen pixels per point (the interface's sizes), 1 by default")
        ->check(CLI::Range(0.5f, 8.0f));
    CLI11_PARSE(cli, argc, argv);
    if (seedOption->count() > 0) options.seed = seed;
    if (dealOption->count() > 0) options.deal = deal;
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "solitaire: " << e.what() << "\n";
        return 1;
    }
}
