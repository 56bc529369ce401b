// Records queued, the process killed with SIGKILL before and during uploads, restarted: every
// record recorded before a kill reaches the back end at least once, and no record leaves the
// queue file before the batch holding it was answered 200.
//
// The game process is this test program itself, started again with the filter
// AtLeastOnceChild.DISABLED_Run and its orders in the environment. It runs its frame loop on the real
// clock, ten times faster, so that the waits of the upload loop pass in a tenth of their time.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "analytics/ZendroAnalyticsTracker.h"
#include "platform/settings/FileSettingsStore.h"
#include "services/RemoteConfig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DevServerProcess.h"

namespace solitaire {

namespace fs = std::filesystem;
using namespace services;
using namespace analytics;

namespace {

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The game side: queue the ordered records, report them, then upload until killed.
TEST(AtLeastOnceChild, DISABLED_Run) {
    if (!*Env("AL_CHILD")) GTEST_SKIP() << "runs only as the child of the at-least-once test";
    fs::path data = Env("AL_DATA");
    int first = std::atoi(Env("AL_FIRST"));
    int count = std::atoi(Env("AL_COUNT"));
    const double timeScale = 10;

    auto settings = std::make_shared<FileSettingsStore>(FileSettingsStore::FileIn(data));
    rt::Scheduler scheduler;
    RemoteConfig::Environment rcEnv;
    rcEnv.loadDefaults = [] { return std::optional<std::string>(R"({"analytics_batching_delay":2000})"); };
    rcEnv.settings = settings.get();
    rcEnv.scheduler = &scheduler;
    rcEnv.gameServer = [] { return nullptr; };
    RemoteConfig remoteConfig(rcEnv);
    DeviceInfo device;
    device.deviceId = "at-least-once";

    ZendroAnalyticsTracker::Options options;
    options.ServerUrl = Env("AL_URL");
    options.AppId = "at-least-once";
    options.queue.dataFolder = data;
    options.settings = settings.get();
    options.device = &device;
    options.scheduler = &scheduler;
    options.gameServer = [] { return nullptr; };
    options.remoteConfig = &remoteConfig;
    ZendroAnalyticsTracker tracker(options);
    tracker.Initialize();
    for (int i = first; i < first + count; ++i) {
        analytics::Event e;
        e.Name = "R" + std::to_string(i);
        tracker.LogEvent(e, std::nullopt);
    }
    std::cout << "queued " << first + count << std::endl;

    auto last = std::chrono::steady_clock::now();
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count() * timeScale;
        last = now;
        scheduler.Tick(dt, dt);
        settings->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the frame pace
    }
}

// Polls `condition` every 20 ms for at most `seconds`: the other processes run on the real clock.
bool Eventually(const std::function<bool()>& condition, int seconds = 60) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// elementCount of the queue file's header (offset 32), or -1 without a file.
int64_t QueueFileCount(const fs::path& data) {
    std::ifstream in(data / BinaryQueue::FileNameText, std::ios::binary);
    if (!in) return -1;
    unsigned char header[40];
    if (!in.read(reinterpret_cast<char*>(header), 40)) return -1;
    int64_t count = 0;
    for (int i = 7; i >= 0; --i) count = (count << 8) | header[32 + i];
    return count;
}

class AtLeastOnce : public ::testing::Test {
protected:
    fs::path data;
    std::unique_ptr<DevServerProcess> devserver;
    std::unique_ptr<httplib::Client> control;
    std::string url;

    void SetUp() override {
        data = fs::temp_directory_path() / ("at-least-once-" + std::to_string(getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        devserver = std::make_unique<DevServerProcess>();
        url = devserver->BaseUrl();
        control = std::make_unique<httplib::Client>("127.0.0.1", devserver->Port());
    }
    void TearDown() override {
        fs::remove_all(data);
    }

    testsupport::ChildProcess StartGame(int first, int count) {
        testsupport::ChildOptions options;
        options.environment = {"AL_CHILD=1", "AL_DATA=" + data.string(), "AL_URL=" + url,
                               "AL_FIRST=" + std::to_string(first), "AL_COUNT=" + std::to_string(count)};
        return testsupport::ChildProcess({fs::read_symlink("/proc/self/exe").string(),
                                          "--gtest_filter=AtLeastOnceChild.DISABLED_Run", "--gtest_also_run_disabled_tests"},
                                         options);
    }
    void Rule(const std::string& kind, const nlohmann::json& body) {
        auto res = control->Post(("/control/" + kind).c_str(), body.dump(), "application/json");
        ASSERT_TRUE(res && res->status == 200) << kind;
    }
    size_t RulesInForce() {
        auto res = control->Get("/control/rules");
        if (!res) return 0;
        return nlohmann::json::parse(res->body).size();
    }
    std::multiset<std::string> Received() {
        std::multiset<std::string> names;
        auto res = control->Get("/control/received/stats");
        if (!res) return names;
        for (auto& row : nlohmann::json::parse(res->body)) names.insert(row["message"].get<std::string>());
        return names;
    }
    size_t StatsCalls() {
        size_t n = 0;
        auto res = control->Get("/control/received/requests");
        if (!res) return 0;
        for (auto& row : nlohmann::json::parse(res->body)) n += row["path"] == "/api/stats.json";
        return n;
    }
};

TEST_F(AtLeastOnce, KilledBeforeAndDuringUploadsLosesNothing) {
    // 1. Killed before any upload: the records are in the file.
    Rule("delay", {{"path", "/api/stats.json"}, {"count", 1}, {"ms", 4000}});
    testsupport::ChildProcess game = StartGame(0, 60);
    ASSERT_FALSE(game.WaitForLine("queued 60").empty());
    game.Kill();
    EXPECT_EQ(QueueFileCount(data), 60);
    EXPECT_TRUE(Received().empty());

    // 2. Killed while the first upload waits for its answer.
    game = StartGame(60, 60);
    ASSERT_FALSE(game.WaitForLine("queued 120").empty());
    ASSERT_TRUE(Eventually([&] { return RulesInForce() == 0; })) << "no upload arrived";
    EXPECT_EQ(QueueFileCount(data), 120);
    game.Kill();
    EXPECT_EQ(QueueFileCount(data), 120);

    // 3. Uploads answered 500: nothing leaves the file.
    Rule("status", {{"path", "/api/stats.json"}, {"count", 2}, {"status", 500}});
    size_t callsBefore = StatsCalls();
    game = StartGame(120, 0);
    ASSERT_FALSE(game.WaitForLine("queued").empty());
    ASSERT_TRUE(Eventually([&] { return StatsCalls() >= callsBefore + 2; }));
    EXPECT_EQ(QueueFileCount(data), 120);
    game.Kill();
    EXPECT_EQ(QueueFileCount(data), 120);

    // 4. Killed between batches: right after the first batch was taken off the file.
    game = StartGame(120, 5);
    ASSERT_FALSE(game.WaitForLine("queued 125").empty());
    ASSERT_TRUE(Eventually([&] { return QueueFileCount(data) < 125; }));
    game.Kill();
    int64_t left = QueueFileCount(data);
    EXPECT_GE(left, 0);
    EXPECT_LT(left, 125);

    // 5. A last run delivers the rest.
    game = StartGame(125, 0);
    ASSERT_FALSE(game.WaitForLine("queued").empty());
    ASSERT_TRUE(Eventually([&] { return QueueFileCount(data) == 0; })) << QueueFileCount(data) << " left";
    game.Kill();

    auto received = Received();
    for (int i = 0; i < 125; ++i) EXPECT_TRUE(received.count("R" + std::to_string(i))) << "R" << i << " never arrived";
}

}  // namespace

}  // namespace solitaire
