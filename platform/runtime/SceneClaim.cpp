/*
 * Reserves a scene for one owner at a time through a process-wide table keyed by the scene's
 * address. Claiming also records which top-level objects were already there. Releasing destroys
 * the others, then kills the tweens, and frees the table entry last.
 */
#include "platform/runtime/SceneClaim.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace solitaire::rt {

namespace {
// Never destroyed: a claim may be released while the process ends.
std::map<const Scene*, std::string>& Holders() {
    static auto* holders = new std::map<const Scene*, std::string>();
    return *holders;
}
}  // namespace

SceneClaim::SceneClaim(std::string owner, Scene& scene, Tweener& tweens)
    : owner_(std::move(owner)), scene_(scene), tweens_(tweens) {
    // emplace leaves an existing entry alone, so on failure `held` names the present holder.
    auto [held, inserted] = Holders().emplace(&scene_, owner_);
    if (!inserted)
        throw std::logic_error(owner_ + " cannot start: " + held->second +
                               " holds the scene (one application object at a time in a process)");
    held_ = true;
    for (SceneObject* object : scene_.RootObjects()) before_.push_back(object->Ref());
}

SceneClaim::~SceneClaim() { Release(); }

void SceneClaim::Release() {
    if (!held_) return;
    held_ = false;
    for (SceneObject* object : scene_.RootObjects()) {
        // A ref whose object is gone yields null and matches nothing.
        bool earlier = std::any_of(before_.begin(), before_.end(), [&](const ObjectRef& ref) { return ref.Get() == object; });
        if (!earlier) object->Destroy();
    }
    // Destroy() only marks; this pass makes the destruction happen now.
    scene_.EndOfFrame();
    tweens_.KillEverything();
    before_.clear();
    Holders().erase(&scene_);
}

std::string SceneClaim::HolderOf(const Scene& scene) {
    auto found = Holders().find(&scene);
    return found == Holders().end() ? std::string() : found->second;
}

}  // namespace solitaire::rt
