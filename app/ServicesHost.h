#pragma once
#include "platform/Event.h"
#include "platform/runtime/FrameLoop.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace solitaire {

namespace analytics {
class SolitaireAnalytics;
class MakerServices;
}  // namespace analytics

// The maker's services of the running game: the analytics front end with its three trackers,
// the game-server connection and remote configuration. It hangs on the application's frame
// loop: the front end exists from construction (before the application's own start-up runs),
// the start-up reports and the services start with the loop's start, the session heartbeat
// runs every frame and the resume rules on every return from the background.
//
//   auto game = CreateSolitaireApplication(backend, appOptions);   // installs the settings store
//   ServicesHost services(game->Loop(), hostOptions);              // before the loop starts
class ServicesHost {
public:
    struct Options {
        std::filesystem::path dataDir;       // the persistent data folder
        std::filesystem::path servicesFile;  // server addresses and switches (services.json)
        std::filesystem::path resourceDir;   // the build's resources: RemoteConfig.json defaults
        std::string appVersion = "1.0.0";
        int screenWidth = 540;
        int screenHeight = 960;
    };

    // The settings store must be installed before.
    ServicesHost(rt::FrameLoop& loop, Options options);
    ~ServicesHost();
    ServicesHost(const ServicesHost&) = delete;
    ServicesHost& operator=(const ServicesHost&) = delete;

    analytics::SolitaireAnalytics& FrontEnd() { return *frontEnd_; }
    analytics::MakerServices& Services() { return *services_; }
    bool Started() const { return started_; }

private:
    void OnLoopStart();
    void ReportStartup();
    void OnPauseChanged(bool toBackground);

    rt::FrameLoop& loop_;
    Options options_;
    std::unique_ptr<analytics::MakerServices> services_;
    std::unique_ptr<analytics::SolitaireAnalytics> frontEnd_;
    bool started_ = false;
    Subscription<> onStart_;
    Subscription<const rt::FrameTime&> onUpdate_;
    Subscription<bool> onPause_;
};

// Where the build's configuration folder (config/) is: installed next to the program
// (bin/config, or bin/../config, bin/../share/solitaire/config), else the source tree the
// program was built from. std::nullopt when none holds services.json.
std::optional<std::filesystem::path> FindConfigFolder(const std::filesystem::path& programFile,
                                                      const std::filesystem::path& sourceTree);

// The attribution SDK's keys, from the optional "attribution" section of services.json
// ({"appId": "...", "devKey": "..."}); empty when absent or unreadable.
struct AttributionKeys {
    std::string appId;
    std::string devKey;
};
AttributionKeys ReadAttributionKeys(const std::filesystem::path& servicesFile);

}  // namespace solitaire
