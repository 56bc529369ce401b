#include "analytics/AnalyticsQueue.h"

#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "services/SimpleStorage.h"

#include <fmt/format.h>

#include <chrono>
#include <cxxabi.h>
#include <typeinfo>

namespace solitaire::analytics {

namespace {
std::string Demangle(const char* name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && text) ? text : name;
    std::free(text);
    return result;
}

double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}

std::string ExceptionTypeName(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return Demangle(typeid(e).name());
    } catch (...) {
        if (auto* type = abi::__cxa_current_exception_type()) return Demangle(type->name());
    }
    return "unknown";
}

std::string ExceptionMessage(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "";
}

AnalyticsQueue::AnalyticsQueue(Environment environment) : env_(std::move(environment)) {
    // By default the queue lives in the persistent data folder, beside simple storage, which
    // also holds the older JSON queue.
    if (env_.dataFolder.empty()) env_.dataFolder = SimpleStorage::Instance().SavePath().parent_path();
    if (!env_.loadJsonQueue)
        env_.loadJsonQueue = [] {
            return SimpleStorage::Instance().Load<std::optional<nlohmann::json>>(JsonQueueStorageKey, std::nullopt);
        };
    if (!env_.deleteJsonQueue) env_.deleteJsonQueue = [] { SimpleStorage::Instance().Delete(JsonQueueStorageKey); };
    if (!env_.monotonicMs) env_.monotonicMs = SteadyMs;
    if (!env_.appVersion) env_.appVersion = [] { return std::string(); };
}

ISettingsStore& AnalyticsQueue::Store() const { return env_.settings ? *env_.settings : Settings::Instance(); }

std::filesystem::path AnalyticsQueue::QueueFilePath() const { return env_.dataFolder / BinaryQueue::FileNameText; }

void AnalyticsQueue::LoadQueue(bool forceFlush) {
    LoadBinaryQueue(forceFlush);
    if (env_.debugLogs) Logger::Info(LogGroups::System, fmt::format("Loaded {} events to queue", Count()));
}

const std::deque<Stat>& AnalyticsQueue::Oldest(size_t n) {
    n = std::min(n, Count());
    if (n <= read_ || unread_ == 0 || !binaryQueue) return events_;
    const int64_t wanted = std::min<int64_t>(unread_, int64_t(n - read_));
    std::vector<Stat> stored;
    try {
        binaryQueue->ForEach([&stored](ByteReader& reader) { stored.push_back(Stat::Deserialize(reader)); },
                             int64_t(read_), wanted);
    } catch (...) {
        auto error = std::current_exception();
        Logger::Error(LogGroups::System, fmt::format("Analytics queue records could not be read, {} lost: {}", unread_,
                                                     ExceptionMessage(error)));
        unread_ = 0;
        LogSaveQueueWarning(ExceptionWarning("Analytics_LoadQueue_Exception", error));
        StartAfresh(binaryQueue->ForceFlush());
        return events_;
    }
    events_.insert(events_.begin() + std::ptrdiff_t(read_), std::make_move_iterator(stored.begin()),
                   std::make_move_iterator(stored.end()));
    read_ += stored.size();
    unread_ -= int64_t(stored.size());
    return events_;
}

void AnalyticsQueue::StartAfresh(bool forceFlush) {
    try {
        binaryQueue.reset();
        DeleteQueueFile();
        binaryQueue = std::make_unique<BinaryQueue>(forceFlush, env_.dataFolder);
        binaryQueue->Initialize();
        for (const Stat& stat : events_)
            if (!stat.WarningEvent) binaryQueue->Add(stat.Serialize());
        binaryQueue->Flush();
    } catch (...) {
        // Not even a new file can be made: records live in memory for this run.
        binaryQueue.reset();
        DeleteQueueFile();
        LogSaveQueueWarning(ExceptionWarning("Analytics_SaveQueue_Exception", std::current_exception()));
    }
}

void AnalyticsQueue::LoadBinaryQueue(bool forceFlush) {
    try {
        binaryQueue = std::make_unique<BinaryQueue>(forceFlush, env_.dataFolder);
        DeleteOldCorruptedBinaryQueue();
        if (std::filesystem::exists(QueueFilePath())) {
            binaryQueue->Initialize();
            unread_ = binaryQueue->ElementCount();
        } else {
            MigrateToBinaryQueue();
        }
    } catch (...) {
        auto error = std::current_exception();
        events_.clear();
        read_ = 0;
        unread_ = 0;
        LogSaveQueueWarning(ExceptionWarning("Analytics_LoadQueue_Exception", error));
        Logger::Error(LogGroups::System,
                      fmt::format("Analytics queue could not be loaded, starting a new one: {}", ExceptionMessage(error)));
        StartAfresh(forceFlush);
    }
}

void AnalyticsQueue::DeleteOldCorruptedBinaryQueue() {
    // A stored version of 7 or less marks a file of an older format. A missing version proves
    // nothing of the kind: a damaged settings file replaced by defaults loses it too. Such a
    // file is kept and stands or falls by its own header and records, which loading checks.
    const bool olderFormat =
        Store().HasKey(BinaryQueueVersionPrefsKey) && Store().GetInt(BinaryQueueVersionPrefsKey, 0) <= 7;
    if (olderFormat && std::filesystem::exists(QueueFilePath())) std::filesystem::remove(QueueFilePath());
    Store().SetInt(BinaryQueueVersionPrefsKey, BinaryQueueVersion);
    // On disk before any record goes into the file, so that no later start takes it for an older format.
    Store().Flush();
}

std::vector<Stat> AnalyticsQueue::LoadJsonQueue() {
    std::vector<Stat> stats;
    if (!env_.loadJsonQueue) return stats;
    auto stored = env_.loadJsonQueue();
    if (!stored || stored->is_null()) return stats;
    if (!stored->is_array()) throw CorruptDataError("the older analytics queue is not a list");
    for (const auto& item : *stored) stats.push_back(StatFromJson(item));
    return stats;
}

void AnalyticsQueue::MigrateToBinaryQueue() {
    for (auto& stat : LoadJsonQueue()) events_.push_back(std::move(stat));
    // The older queue goes only once its records are in the new file, so that a failure on
    // the way loses none of them (a second migration at worst sends some twice).
    binaryQueue->Initialize();
    for (const auto& stat : events_) binaryQueue->Add(stat.Serialize());
    binaryQueue->Flush();
    if (env_.deleteJsonQueue) env_.deleteJsonQueue();
}

void AnalyticsQueue::DeleteQueueFile() {
    std::error_code ignored;
    std::filesystem::remove(QueueFilePath(), ignored);
}

void AnalyticsQueue::Enqueue(Stat stat) {
    events_.push_back(std::move(stat));
    const Stat& added = events_.back();
    SaveQueue([&added](BinaryQueue& queue) { queue.Add(added.Serialize()); });
}

int64_t AnalyticsQueue::RemoveDelivered(size_t n) {
    Oldest(n);  // the n oldest in memory, so that they are the file's oldest too
    n = std::min(n, events_.size());
    int64_t inFile = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!events_.front().WarningEvent) ++inFile;
        events_.pop_front();
    }
    read_ -= std::min(read_, n);
    SaveQueue([inFile](BinaryQueue& queue) { queue.Dequeue(std::min(inFile, queue.ElementCount())); });
    return inFile;
}

void AnalyticsQueue::SaveQueue(const std::function<void(BinaryQueue&)>& step) {
    const double start = env_.monotonicMs();
    try {
        if (binaryQueue) step(*binaryQueue);
    } catch (...) {
        LogSaveQueueWarning(ExceptionWarning("Analytics_SaveQueue_Exception", std::current_exception()));
        if (binaryQueue) {
            // From here on records live in memory only, for the rest of the process.
            binaryQueue.reset();
            DeleteQueueFile();
        }
    }
    const double elapsed = env_.monotonicMs() - start;
    if (env_.debugLogs)
        Logger::Info(LogGroups::System, fmt::format("Saving {} event queue took {} ms", Count(), elapsed));
    if (elapsed > TooMuchTimeMs) LogSaveQueueWarning(TooMuchTimeWarning(elapsed));
}

void AnalyticsQueue::LogSaveQueueWarning(Stat warning) {
    if (!reportOncePerSession.insert(warning.Message).second) return;
    events_.push_back(std::move(warning));
}

Stat AnalyticsQueue::Warning(const std::string& message) const {
    Stat s;
    s.Message = message;
    s.Type = StatType::Event;
    s.CreatedAt = DateTime::ToRoundTrip(DateTime::Now());
    s.AppVersion = env_.appVersion();
    s.WarningEvent = true;
    return s;
}

Stat AnalyticsQueue::ExceptionWarning(const std::string& message, const std::exception_ptr& error) const {
    Stat s = Warning(message);
    s.Payload = Payload{
        {"exception", ExceptionTypeName(error)},
        {"exception_message", ExceptionMessage(error)},
        {"event_count", std::to_string(Count())},
        // C++ exceptions carry no stack; the place that caught the failure stands in for it.
        {"stack_trace", message == "Analytics_LoadQueue_Exception" ? "AnalyticsQueue::LoadBinaryQueue"
                                                                    : "AnalyticsQueue::SaveQueue"},
        {"debug_data", binaryQueue ? binaryQueue->GetDebugData() : ""},
        {"debug_data_dequeue", binaryQueue ? binaryQueue->DequeueDebugData : ""},
        {"debug_data_init", binaryQueue ? binaryQueue->InitialDebugData : ""},
        {"bq_version", std::to_string(BinaryQueueVersion)},
    };
    return s;
}

Stat AnalyticsQueue::TooMuchTimeWarning(double elapsedMs) const {
    Stat s = Warning("Analytics_SaveQueue_TooMuchTime");
    s.Payload = Payload{{"ms", fmt::format("{}", elapsedMs)}, {"event_count", std::to_string(Count())}};
    return s;
}

}
