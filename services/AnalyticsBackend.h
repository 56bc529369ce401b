#pragma once
#include "platform/runtime/Task.h"
#include "services/HttpServiceClient.h"

#include <map>
#include <string>

namespace solitaire::services {

// What the services below analytics need from the maker's own analytics tracker: its
// session with the analytics server, its client, and a way to record an event directly.
// The tracker registers itself when it is created.
class IAnalyticsBackend {
public:
    virtual ~IAnalyticsBackend() = default;
    virtual rt::Task<bool> CreateSession() = 0;
    virtual network::HttpServiceClient& AnalyticsClient() = 0;
    virtual void RecordEvent(const std::string& name, const std::map<std::string, std::string>& payload) = 0;

    static IAnalyticsBackend* Instance() { return Registered(); }
    static void Register(IAnalyticsBackend* backend) { Registered() = backend; }
    static void Unregister(IAnalyticsBackend* backend) {
        if (Registered() == backend) Registered() = nullptr;
    }

private:
    static IAnalyticsBackend*& Registered() {
        static IAnalyticsBackend* backend = nullptr;
        return backend;
    }
};

}  // namespace solitaire::services
