/*
 * Holds the orientation query and turn event in function-local statics, one program-wide instance
 * each, created on first use.
 */
#include "table/TableEnvironment.h"

#include "platform/runtime/Scene.h"
#include "platform/runtime/Scheduler.h"

namespace solitaire {

std::function<bool()>& TableEnvironment::PortraitQuery() {
    static std::function<bool()> query;
    return query;
}

bool TableEnvironment::IsPortrait() {
    if (auto& query = PortraitQuery()) return query();
    rt::Vec2 size = rt::Scene::Instance().ScreenSize();
    // A square screen, say 800 by 800, counts as landscape.
    return size.x < size.y;
}

Event<>& TableEnvironment::OrientationChanged() {
    static Event<> changed;
    return changed;
}

double SessionLocks::Now() { return rt::Scheduler::Instance().ScaledTime(); }

}  // namespace solitaire
