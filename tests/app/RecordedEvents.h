#pragma once
// The game's analytics front end for a headless game, on the program's own scheduler and
// settings store, recording the names of the events it sends.
#include "analytics/AnalyticsTracker.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/SolitaireApplication.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

struct NameRecorder : analytics::AnalyticsTracker {
    std::vector<std::string>* names = nullptr;
    void LogEventImplementation(const analytics::Event& e, std::optional<TimePoint>) override {
        names->push_back(e.Name);
    }
};

// Started, or null when it does not start; `names` must outlive it.
inline std::unique_ptr<analytics::SolitaireAnalytics> RecordAnalytics(SolitaireApplication& app,
                                                                       std::vector<std::string>& names) {
    analytics::SolitaireAnalytics::Options options;
    options.scheduler = &app.Loop().GetScheduler();
    auto front = std::make_unique<analytics::SolitaireAnalytics>(options);
    auto recorder = std::make_unique<NameRecorder>();
    recorder->names = &names;
    front->AddTracker(std::move(recorder));
    if (!front->Start()) return nullptr;
    return front;
}

}  // namespace solitaire
