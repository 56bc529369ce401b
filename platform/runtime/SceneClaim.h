#pragma once
// SceneClaim: the process-wide scene and tweens serve one application object at a time. A second
// application beside the first would step and draw the first one's objects with its own art and,
// when it went, destroy them under the first one's feet. An application holds the claim for its
// life; releasing it takes away everything the application added to the scene (the top-level
// objects that were not there when it claimed it, with everything under them) and every tween.
//
//   class MyApp { rt::SceneClaim claim_{"MyApp"}; ... };   // first member: claimed before anything is built
#include <string>
#include <vector>

#include "platform/runtime/Scene.h"
#include "platform/runtime/Tween.h"

namespace solitaire::rt {

class SceneClaim {
public:
    // Throws std::logic_error naming the holder when the scene is claimed already.
    explicit SceneClaim(std::string owner, Scene& scene = Scene::Instance(), Tweener& tweens = Tweener::Instance());
    ~SceneClaim();
    SceneClaim(const SceneClaim&) = delete;
    SceneClaim& operator=(const SceneClaim&) = delete;

    // Destroys the objects added since the claim (their OnDestroy runs now) and kills every
    // tween; the scene is free for the next application. Does nothing the second time.
    void Release();
    bool Held() const { return held_; }

    // The owner named by the claim on `scene`, empty when it is free.
    static std::string HolderOf(const Scene& scene);

private:
    std::string owner_;
    Scene& scene_;
    Tweener& tweens_;
    std::vector<ObjectRef> before_;
    bool held_ = false;
};

}  // namespace solitaire::rt
