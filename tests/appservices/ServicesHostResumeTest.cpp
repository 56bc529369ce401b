// The services host on a frame loop of its own: the services start with the loop, and a return
// from the background repeats the init call after 120 s and opens a new analytics session after
// five minutes away.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "analytics/MakerServices.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/ServicesHost.h"
#include "platform/DateTime.h"
#include "platform/SettingsStore.h"
#include "services/HttpTransport.h"
#include "services/IdfaHelper.h"
#include "services/RemoteConfig.h"
#include "services/SimpleStorage.h"
#include "tests/support/DevServerProcess.h"

namespace solitaire {

namespace fs = std::filesystem;

namespace {

// Each test gets its own server process, hand-driven clock, frame loop and host. The loop takes
// the clock and the host takes the loop, so each is declared before what is built on it. No frame
// runs in SetUp; a test drives the frames itself through RunUntil or RunSeconds.
class ServicesHostResume : public ::testing::Test {
protected:
    DevServerProcess devserver;
    fs::path work;
    rt::ManualClock clock;
    std::unique_ptr<rt::FrameLoop> loop;
    std::unique_ptr<ServicesHost> host;
    std::unique_ptr<httplib::Client> control;

    // The settings store, the storage folder and the configuration file are all in place before
    // the host is constructed at the end, because the options name files that must already exist.
    void SetUp() override {
        services::IDFAHelper::ResetForTesting();
        Settings::Install(std::make_shared<MemorySettingsStore>());
        // The process id keeps test processes running side by side out of each other's folders;
        // leftovers under the same id are removed first.
        work = fs::temp_directory_path() / ("services-host-" + std::to_string(getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "data");
        // Both server addresses are the dev server's, known only at run time. The unnamed stream
        // closes at the end of the statement, so the file is complete before the host is made.
        std::ofstream(work / "services.json")
            << R"({"analytics":{"serverUrl":")" + devserver.BaseUrl() +
                   R"(","appId":"solitaire-test"},"gameServer":{"useGameServer":true,"appId":"solitaire-test",)"
                   R"("productionUrl":")" + devserver.BaseUrl() + R"("}})";
        SimpleStorage::Instance().SetPersistentDataPath(work / "data");
        // A kept remote configuration shortens the upload delay to a tenth of a second, about one
        // frame of RunUntil.
        SimpleStorage::Instance().SaveJson(services::RemoteConfig::SimpleStorageKey,
                                           nlohmann::ordered_json::parse(R"({"analytics_batching_delay":100})"));
        control = std::make_unique<httplib::Client>("127.0.0.1", devserver.Port());

        loop = std::make_unique<rt::FrameLoop>(clock);
        ServicesHost::Options options;
        options.dataDir = work / "data";
        options.servicesFile = work / "services.json";
        options.resourceDir = fs::path(std::getenv("SOLITAIRE_SOURCE_DIR")) / "config";
        host = std::make_unique<ServicesHost>(*loop, options);
    }
    // The host holds on to a loop it was handed by reference, so it goes first, then the
    // scheduler's remaining work, then the loop. The replaced time is shared by the whole process
    // and must be cleared, or the next test would start minutes ahead.
    void TearDown() override {
        host.reset();
        rt::Scheduler::Instance().StopAll();
        loop.reset();
        DateTime::SetNowForTesting(std::nullopt);
        fs::remove_all(work);
    }

    // Frames of 0.1 s; time stands still while an exchange is on the wire, so the services'
    // waits pass without sleeping and the outcome does not depend on the network's speed.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is measured in real time because the manual clock stands still during an
        // exchange: a limit on that clock would not expire if an exchange hung.
        auto wallStart = std::chrono::steady_clock::now();
        while (!done()) {
            // Read once before the step, so the clock and the yield below act on the same answer
            // even if the step starts or ends an exchange.
            bool busy = network::HttpTransport::Instance().InFlight() > 0;
            clock.Advance(busy ? 0.0 : 0.1);
            loop->Step();
            if (std::chrono::steady_clock::now() - wallStart > std::chrono::seconds(30)) return false;
            if (busy) std::this_thread::yield();
        }
        return true;
    }
    void RunSeconds(double seconds) {
        // Counts loop time, not frames: 3 s takes about 30 idle frames, plus however many pass
        // during exchanges.
        double end = loop->RealTimeSinceStart() + seconds;
        RunUntil([&] { return loop->RealTimeSinceStart() >= end; });
    }
    // The first init answered and the start-up session uploaded.
    bool StartedUp() {
        // The server is asked for its messages only once the init has succeeded. The count must be
        // exactly 1, so this turns false again after a second session start.
        return host->Services().GameServerConnection().InitCallSucceeded() && Messages("Session_Start") == 1;
    }
    // A failed request counts as an empty table, so a waiting loop simply asks again on its next
    // pass.
    size_t Count(const std::string& table) {
        auto res = control->Get(("/control/received/" + table).c_str());
        return res && res->status == 200 ? nlohmann::json::parse(res->body).size() : 0;
    }
    size_t Messages(const std::string& name) {
        auto res = control->Get("/control/received/stats");
        size_t n = 0;
        if (res && res->status == 200)
            for (auto& row : nlohmann::json::parse(res->body)) n += row["message"] == name;
        return n;
    }
    // The date moves between pause and resume, so only the resume sees the later time. The loop's
    // manual clock is not advanced, so the absence shows in the date alone.
    void SpendInBackground(std::chrono::seconds away) {
        loop->Pause();
        DateTime::SetNowForTesting(DateTime::Now() + away);
        loop->Resume();
    }
};

TEST_F(ServicesHostResume, FrontEndExistsBeforeTheLoopStartsAndServicesStartWithIt) {
    EXPECT_EQ(analytics::SolitaireAnalytics::Instance(), &host->FrontEnd());
    EXPECT_FALSE(host->Started());
    EXPECT_EQ(Count("requests"), 0u);
    ASSERT_TRUE(RunUntil([&] { return StartedUp(); }));
    EXPECT_TRUE(host->Started());
    EXPECT_EQ(Count("inits"), 1u);
    EXPECT_EQ(Count("installs"), 1u);
    EXPECT_EQ(Messages("App_Start_Time"), 1u);  // no application object: not a first start
}

// 30 s is below both the 120 s and the five-minute limit.
TEST_F(ServicesHostResume, ShortAbsenceKeepsTheSessionAndTheInit) {
    ASSERT_TRUE(RunUntil([&] { return StartedUp(); }));
    SpendInBackground(std::chrono::seconds(30));
    // Something that must not happen cannot be waited for, so three seconds of frames give an
    // unwanted init or session message time to arrive.
    RunSeconds(3);
    EXPECT_EQ(Count("inits"), 1u);
    EXPECT_EQ(Messages("Session_End"), 0u);
    EXPECT_EQ(Messages("Session_Start"), 1u);
}

// Six minutes, 360 s, passes both limits. The wait covers both results because the init and the
// session message reach the server separately.
TEST_F(ServicesHostResume, LongAbsenceRepeatsTheInitAndStartsANewSession) {
    ASSERT_TRUE(RunUntil([&] { return StartedUp(); }));
    SpendInBackground(std::chrono::minutes(6));
    ASSERT_TRUE(RunUntil([&] { return Count("inits") == 2 && Messages("Session_Start") == 2; }))
        << Count("inits") << " inits, " << Messages("Session_Start") << " session starts";
    // Only the first session has ended; the new one is still open. The installation is kept, so no
    // second install call is made.
    EXPECT_EQ(Messages("Session_End"), 1u);
    EXPECT_EQ(Count("installs"), 1u);
}

}  // namespace

}  // namespace solitaire
