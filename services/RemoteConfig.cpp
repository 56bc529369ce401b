/*
 * Keeps one map of named tuning values and answers typed reads from it, with the reader's own
 * default when a key is missing or does not convert. Initialize fills the map from the built-in
 * defaults, then the stored map. Fresh values come either with the game server's init answer, when
 * that server is in use, or from FetchLoop, which asks through the analytics client until it gets
 * a map. Both routes end in SaveAndApplyFetchedValues, which stores the map, lays it on top and
 * notes the time. OnApplicationResumed checks that time before it fetches again.
 */
#include "services/RemoteConfig.h"

#include "platform/DateTime.h"
#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "services/AnalyticsBackend.h"
#include "services/GameServerConnection.h"
#include "services/SimpleStorage.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <limits>

namespace solitaire::services {

namespace {
// The slot is a local static, so it exists from the first call on, whatever the order in which
// other statics are built.
std::unique_ptr<RemoteConfig>& InstanceSlot() {
    static std::unique_ptr<RemoteConfig> instance;
    return instance;
}

// Narrows the half-open range [a, b) from both ends: " 12 " ends with a = 1, b = 3 and gives "12".
// Text of nothing but white space ends with a == b and gives an empty string. The casts matter
// because std::isspace is undefined for a negative char.
std::string Trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return text.substr(a, b - a);
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

void RemoteConfig::Response::FromJson(const nlohmann::json& body) {
    auto it = body.find("config");
    // A missing or null config leaves Values empty, which FetchLoop treats as no delivery and asks
    // again. An empty object does count as an answer.
    if (it == body.end() || it->is_null()) return;
    if (!it->is_object()) throw nlohmann::json::type_error::create(302, "config is not an object", nullptr);
    Values = *it;
}

RemoteConfig::Environment RemoteConfig::StandardEnvironment(const std::filesystem::path& configFolder) {
    Environment env;
    // The path is captured by value because the function outlives this call.
    env.loadDefaults = [file = configFolder / "RemoteConfig.json"]() -> std::optional<std::string> {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    env.loadStored = [] {
        return SimpleStorage::Instance().Load<std::optional<nlohmann::json>>(SimpleStorageKey, std::nullopt);
    };
    env.saveStored = [](const nlohmann::json& map) {
        SimpleStorage::Instance().SaveJson(SimpleStorageKey, nlohmann::ordered_json(map));
    };
    return env;
}

RemoteConfig::RemoteConfig() = default;
RemoteConfig::RemoteConfig(Environment environment) : env_(std::move(environment)) {}

RemoteConfig::~RemoteConfig() {
    // The fetch task works on this object, so it is dropped before the members go.
    tasks_.Clear();
    // The pointer is compared with the current connection before it is used: if the connection has
    // been replaced or is gone, there is nothing to remove and the old pointer is not followed.
    if (subscribedTo_ && subscribedTo_ == Connection()) subscribedTo_->InitCallCompleted.Remove(subscription_);
}

RemoteConfig& RemoteConfig::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<RemoteConfig>();
    return *slot;
}

// The new object is built first, then the assignment destroys the previous one, with its fetch
// task and subscription. References obtained earlier from Instance() end here.
void RemoteConfig::Configure(Environment environment) { InstanceSlot() = std::make_unique<RemoteConfig>(std::move(environment)); }

gameserver::GameServerConnection* RemoteConfig::Connection() const {
    return env_.gameServer ? env_.gameServer() : gameserver::GameServerConnection::Instance();
}

IAnalyticsBackend* RemoteConfig::Analytics() const { return env_.analytics ? env_.analytics() : IAnalyticsBackend::Instance(); }

bool RemoteConfig::GameServerInUse() const {
    auto* connection = Connection();
    return connection && connection->UseGameServer();
}

ISettingsStore& RemoteConfig::Store() const { return env_.settings ? *env_.settings : Settings::Instance(); }

void RemoteConfig::SubscribeToGameServer() {
    // At most one subscription is made per object. While no game server is in use this does
    // nothing, so it can be called again and again.
    if (subscribedTo_ || !GameServerInUse()) return;
    subscribedTo_ = Connection();
    // The handler holds this, which is why the destructor has to remove it.
    subscription_ = subscribedTo_->InitCallCompleted.Add([this](const gameserver::InitCallResponse& a) { ApplyInitAnswer(a); });
}

void RemoteConfig::ApplyInitAnswer(const gameserver::InitCallResponse& answer) {
    SaveAndApplyFetchedValues(answer.settings);
    // The answer may come before FetchRemoteConfig was called, so the completion is made here if
    // needed. A later init answer still updates the values but finds the completion finished and
    // leaves it alone.
    if (!configFetchedTcs_) configFetchedTcs_ = rt::Completion<bool>();
    if (!configFetchedTcs_->IsFinished()) configFetchedTcs_->SetResult(true);
}

void RemoteConfig::Initialize() {
    // The game-server connection may be created after the first read: subscribe when it is there.
    SubscribeToGameServer();
    if (initialized_) return;
    values_.clear();
    try {
        // Each layer has its own try block, so a damaged one does not cost the other. Defaults {a:
        // 1, b: 2} followed by a stored {b: 5} give a = 1 and b = 5.
        if (auto text = env_.loadDefaults ? env_.loadDefaults() : std::nullopt) {
            auto defaults = JsonInput::Parse(*text);
            if (defaults.is_object())
                for (auto& [key, value] : defaults.items()) values_[key] = value;
            else Logger::Error(LogGroups::System, "RemoteConfig: built-in defaults are not a JSON object");
        }
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("RemoteConfig: built-in defaults unreadable: ") + e.what());
    }
    try {
        if (env_.loadStored) ApplyFetchedValues(env_.loadStored());
    } catch (const std::exception& e) {
        Logger::Warning(LogGroups::System, std::string("RemoteConfig: stored values unreadable: ") + e.what());
    }
    initialized_ = true;
}

void RemoteConfig::ApplyFetchedValues(const std::optional<nlohmann::json>& map) {
    if (!map || !map->is_object()) return;
    // Keys absent from the map keep their earlier value. A key whose value is null does replace
    // the earlier one, and the typed readers then return their caller's default.
    for (auto& [key, value] : map->items()) values_[key] = value;
}

void RemoteConfig::SaveAndApplyFetchedValues(const std::optional<nlohmann::json>& map) {
    Initialize();  // the fetched layer goes on top of the other two, never in their place
    // A storage failure must not keep the fetched values out of this run.
    try {
        // The stored map is replaced as a whole, not merged: a key the server has dropped keeps
        // its old value in this run but is no longer in the stored layer at the next start.
        // Without a usable map a JSON null is stored, which ApplyFetchedValues skips when it is
        // loaded.
        if (env_.saveStored) env_.saveStored(map && map->is_object() ? *map : nlohmann::json(nullptr));
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("RemoteConfig: could not store fetched values: ") + e.what());
    }
    ApplyFetchedValues(map);
    // Written even when storing failed or no map came, so the cool-down in OnApplicationResumed
    // counts from this moment in those cases too.
    Store().SetString(LastFetchedPrefsKey, DateTime::ToRoundTrip(DateTime::Now()));
}

void RemoteConfig::FetchRemoteConfig() {
    SubscribeToGameServer();
    if (GameServerInUse()) {
        if (!configFetchedTcs_) configFetchedTcs_ = rt::Completion<bool>();
        return;  // the values come with the init answer
    }
    // A running loop goes on until it delivers, so a second call starts nothing and leaves the
    // current completion in place.
    if (fetchInProgress_) return;
    fetchInProgress_ = true;
    rt::Completion<bool> fetched;
    configFetchedTcs_ = fetched;
    tasks_.Start(FetchLoop(fetched), "RemoteConfig.Fetch", env_.scheduler ? *env_.scheduler : rt::Scheduler::Instance());
}

// Repeats without a limit until an answer with status 200 and a config object has been applied.
// The completion is passed in, so the loop finishes the one made for this fetch.
rt::Task<void> RemoteConfig::FetchLoop(rt::Completion<bool> fetched) {
    auto& scheduler = env_.scheduler ? *env_.scheduler : rt::Scheduler::Instance();
    double start = scheduler.RealTime();
    int retries = 0;
    for (;;) {
        bool delivered = false;
        // Moved forward once the session exists, so that fetch_time covers the request alone while
        // time covers the whole loop. With a start at 100 s, a failure at 101, the retry at 121,
        // the session at 121.5 and the answer at 122, the event carries time 22000, fetch_time 500
        // and count 1.
        double requestStart = start;
        try {
            IAnalyticsBackend* analytics = Analytics();
            if (!analytics) throw std::runtime_error("no analytics tracker to fetch through");
            co_await analytics->CreateSession();
            requestStart = scheduler.RealTime();
            Response answer = co_await analytics->AnalyticsClient().SendAsync<Response>(
                "/api/remote_config", network::HttpMethod::GET, Request{});
            if (network::Answered(answer, 200) && answer.Values) {
                SaveAndApplyFetchedValues(answer.Values);
                if (!fetched.IsFinished()) fetched.SetResult(true);
                double now = scheduler.RealTime();
                analytics->RecordEvent(FetchedEventName,
                                       {{"time", std::to_string(std::llround((now - start) * 1000))},
                                        {"fetch_time", std::to_string(std::llround((now - requestStart) * 1000))},
                                        {"count", std::to_string(retries)}});
                delivered = true;
            }
        } catch (const std::exception& e) {
            Logger::Warning(LogGroups::System, std::string("RemoteConfig: fetch failed: ") + e.what());
        }
        if (delivered) break;
        retries += 1;
        // The wait stands outside the try block because C++ does not allow co_await in a catch
        // handler; the delivered flag carries the outcome here.
        co_await rt::WaitRealSeconds(RetryDelaySeconds);
    }
    fetchInProgress_ = false;
}

void RemoteConfig::Start() {
    Initialize();
    FetchRemoteConfig();
}

void RemoteConfig::OnApplicationResumed() {
    TimePoint now = DateTime::Now();
    // With no stored time the difference below is zero and the method returns: resuming does not
    // make the first fetch.
    TimePoint last = now;
    if (Store().HasKey(LastFetchedPrefsKey)) {
        // An unreadable time counts as long ago, so that a damaged value cannot stop fetching.
        last = DateTime::FromRoundTrip(Store().GetString(LastFetchedPrefsKey)).value_or(TimePoint{});
        if (last > now) {
            // The clock went back: the cool-down counts from now, not from a time to come.
            last = now;
            Store().SetString(LastFetchedPrefsKey, DateTime::ToRoundTrip(now));
        }
    }
    // A fetch noted at 12:00 blocks a resume at 12:04; at 12:05 the difference is no longer below
    // five minutes and the fetch goes ahead.
    if (now - last < std::chrono::minutes(fetchCooldownMinutes)) return;
    Initialize();
    FetchRemoteConfig();
}

// The pointer leads into values_, and a later fetch can overwrite what it points to, so the
// readers use it at once and do not keep it.
const nlohmann::json* RemoteConfig::Find(const std::string& key) {
    Initialize();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<int> RemoteConfig::ToInt(const nlohmann::json& value) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        // The JSON library counts unsigned numbers as integers too. They are read as uint64_t,
        // since a value above the int64_t range would turn negative in the signed read below.
        if (value.is_number_unsigned()) {
            auto u = value.get<uint64_t>();
            if (u > uint64_t(hi)) return std::nullopt;
            return int(u);
        }
        auto i = value.get<int64_t>();
        if (i < int64_t(lo) || i > int64_t(hi)) return std::nullopt;
        return int(i);
    }
    if (value.is_number_float()) {
        double rounded = std::nearbyint(value.get<double>());  // halves to even
        // Tested before the cast, because converting a double outside the int range is undefined.
        // 2.5 gives 2 and 3.5 gives 4, while 2147483647.6 rounds to 2147483648 and is refused.
        if (!std::isfinite(rounded) || rounded < lo || rounded > hi) return std::nullopt;
        return int(rounded);
    }
    if (value.is_string()) {
        std::string text = Trim(value.get<std::string>());
        // std::from_chars does not take a leading plus sign.
        if (!text.empty() && text[0] == '+') text.erase(0, 1);
        int result = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        // The whole text must be used up: "12px" and "12.0" are both refused, as is a number too
        // large for int.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return result;
    }
    return std::nullopt;
}

std::optional<float> RemoteConfig::ToFloat(const nlohmann::json& value) {
    double d;
    if (value.is_number()) {
        d = value.get<double>();
    } else if (value.is_string()) {
        std::string text = Trim(value.get<std::string>());
        if (!text.empty() && text[0] == '+') text.erase(0, 1);
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // std::from_chars accepts "inf" and "nan", so text can get this far without being finite. A
    // number such as 1e39 fits a double but not a float and is refused too.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(d);
}

// Numbers are true unless zero, but text must be "true" or "false" in any letter case: the number
// 1 is true, the string "1" does not convert.
std::optional<bool> RemoteConfig::ToBool(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.is_number_unsigned() ? value.get<uint64_t>() != 0 : value.get<int64_t>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        std::string text = Lower(Trim(value.get<std::string>()));
        if (text == "true") return true;
        if (text == "false") return false;
    }
    return std::nullopt;
}

int RemoteConfig::GetIntWithExplicitDefaultValue(const std::string& key, int defaultValue) {
    const auto* value = Find(key);
    return value ? ToInt(*value).value_or(defaultValue) : defaultValue;
}

float RemoteConfig::GetFloatWithExplicitDefaultValue(const std::string& key, float defaultValue) {
    const auto* value = Find(key);
    return value ? ToFloat(*value).value_or(defaultValue) : defaultValue;
}

void RemoteConfig::LogRefusedOnce(const std::string& key, double value, double min, double max, double used,
                                  const char* unit) {
    auto logged = refusedLogged_.find(key);
    // Only the last refused value of each key is remembered. Reading 500 again and again logs
    // once; a change to 600 logs again, and so does a return to 500.
    if (logged != refusedLogged_.end() && logged->second == value) return;
    refusedLogged_[key] = value;
    Logger::Warning(LogGroups::System, fmt::format("Remote configuration: {} = {} is refused: it must lie between {} and {} "
                                                   "{}; {} is used",
                                                   key, value, min, max, unit, used));
}

float RemoteConfig::GetFloatInRange(const std::string& key, float defaultValue, float min, float max, const char* unit) {
    const auto* value = Find(key);
    if (!value) return defaultValue;
    // Read wide, so that a huge number is refused rather than rounded into range.
    std::optional<double> wide;
    // Text goes through ToFloat, so text that does not convert, or is too large for a float, gives
    // the default without a log line. The number 1e300 stays in the wide value and is logged as
    // refused.
    if (value->is_number()) wide = value->get<double>();
    else if (auto narrow = ToFloat(*value)) wide = *narrow;
    if (!wide) return defaultValue;
    if (std::isfinite(*wide) && *wide >= min && *wide <= max) return float(*wide);
    LogRefusedOnce(key, *wide, min, max, defaultValue, unit);
    return defaultValue;
}

int RemoteConfig::GetIntInRange(const std::string& key, int defaultValue, int min, int max, const char* unit) {
    const auto* value = Find(key);
    if (!value) return defaultValue;
    std::optional<double> wide;
    // Rounding comes before the range test: with a maximum of 10, the number 10.4 is read as 10,
    // while 10.6 becomes 11 and is refused.
    if (value->is_number()) wide = std::nearbyint(value->get<double>());
    else if (auto narrow = ToInt(*value)) wide = *narrow;
    if (!wide) return defaultValue;
    // The bounds are ints, so a value that passes fits the cast.
    if (std::isfinite(*wide) && *wide >= min && *wide <= max) return int(*wide);
    LogRefusedOnce(key, *wide, min, max, defaultValue, unit);
    return defaultValue;
}

bool RemoteConfig::GetBoolWithExplicitDefaultValue(const std::string& key, bool defaultValue) {
    const auto* value = Find(key);
    return value ? ToBool(*value).value_or(defaultValue) : defaultValue;
}

std::string RemoteConfig::GetStringWithExplicitDefaultValue(const std::string& key, const std::string& defaultValue) {
    const auto* value = Find(key);
    // Nothing is converted to text here: a key holding the number 5 gives the default.
    return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

}  // namespace solitaire::services
