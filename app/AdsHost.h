#pragma once
#include "platform/Event.h"
#include "platform/runtime/FrameLoop.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace solitaire::commandscript {
class CommandSet;
}

namespace solitaire::ads {

class AdManagerScript;
class StandInMediationSdk;
class StandInAdView;

// The advertising of the running game: the ad manager over the mediation adapter and the
// stand-in ad SDK, the SDK's drawing and the touch blocker. Built from the build's ad
// configuration (config/ads.json); the shipped one names no ad unit, so the manager starts and
// offers nothing. The manager starts with the loop, before the application's own start-up.
//
//   auto game = CreateSolitaireApplication(backend, appOptions);
//   ServicesHost services(game->Loop(), servicesOptions);
//   AdsHost ads(game->Loop(), {dataDir, configFolder / "ads.json"});
//   ads.DefineScriptCommands(host.Commands());
class AdsHost {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::filesystem::path adsFile;  // empty or absent: no ad units
        // The file was named by the player: one that cannot be read stops the program
        // (AdsConfigError) instead of running without advertisements.
        bool adsFileRequired = false;
        std::function<float()> densityScale;  // pixels per density-independent pixel
    };

    AdsHost(rt::FrameLoop& loop, Options options);
    ~AdsHost();
    AdsHost(const AdsHost&) = delete;
    AdsHost& operator=(const AdsHost&) = delete;

    AdManagerScript& Manager() { return *manager_; }
    StandInMediationSdk& Sdk() { return *sdk_; }

    // Script commands that change how the stand-in SDK answers from then on:
    //   ad-fill FORMAT RATE            share of loads that get an advertisement (0 to 1)
    //   ad-load-time FORMAT SECONDS    time a load takes
    //   ad-failure-code FORMAT CODE    the code of failed loads
    //   ad-display-fails FORMAT yes|no whether shows fail
    //   ad-countdown FORMAT SECONDS    seconds before a full-screen ad's close button
    // FORMAT is interstitial, rewarded or banner.
    void DefineScriptCommands(commandscript::CommandSet& commands);

private:
    void OnLoopStart();

    rt::FrameLoop& loop_;
    Options options_;
    std::shared_ptr<StandInMediationSdk> sdk_;
    std::unique_ptr<StandInAdView> view_;
    std::unique_ptr<AdManagerScript> manager_;
    rt::ObjectRef blocker_;
    bool started_ = false;
    Subscription<> onStart_;
};

}  // namespace solitaire::ads
