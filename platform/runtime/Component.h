#pragma once
// Component: behaviour or data attached to a SceneObject (see SceneObject.h).
//
//   class Spinner : public rt::Component {
//       void Update(double dt) override { Owner().SetLocalRotation(Owner().LocalRotation() + 90 * float(dt)); }
//   };
//   obj.Add<Spinner>();
//
// Call order: Awake() right after Add; OnEnable() whenever the component becomes enabled on an
// object that is active in the hierarchy (also right after Awake when it already is), OnDisable()
// when either stops; Start() once, before its first Update; then every frame FixedUpdate() on the
// fixed steps, Update(), LateUpdate() (after the scheduler and the tweens of the frame), for
// active objects in tree order (parents before children, siblings in order) and, within an
// object, in the order the components were added; OnDestroy() when the component or its object
// is destroyed (at the end of the frame). Components added during a frame's update pass first
// update on the next frame. dt is the scaled frame time in seconds.
// Drawable components (Drawables.h) are plain data and override nothing.
// StartTask() runs a routine owned by the component: it is stopped when the component is
// removed or its object destroyed, right after OnDestroy.
#include <string>
#include <utility>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Scheduler.h"

namespace solitaire::rt {

class SceneObject;
class Scene;

// What the drawer makes of a component, told without a cast for each component of each object in
// every frame.
enum class DrawKind : unsigned char { None, Sprite, Quad, Text };

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& Owner() const { return *owner_; }
    Scene& GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, attached to an object active in the hierarchy, and not removed.
    bool IsActiveAndEnabled() const;
    bool IsRemoved() const { return removed_; }

    template <typename T>
    TaskHandle StartTask(Task<T> task, std::string name = {}, Scheduler& scheduler = Scheduler::Instance()) {
        return tasks_.Start(std::move(task), std::move(name), scheduler);
    }
    TaskScope& Tasks() { return tasks_; }

    // When this component next changes something by itself as time passes (in its Update or
    // FixedUpdate, not through a tween or a routine, which the frame loop knows of): seconds of
    // scaled time, 0 for every frame. A host that draws only when needed sleeps until then.
    virtual double SecondsUntilWake() const { return Never; }

    DrawKind Drawn() const { return drawKind_; }

protected:
    explicit Component(DrawKind kind) : drawKind_(kind) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate(double /*fixedDt*/) {}
    virtual void Update(double /*dt*/) {}
    virtual void LateUpdate(double /*dt*/) {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    void RefreshEnabledState();  // raises OnEnable / OnDisable when the effective state changes

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool notifiedEnabled_ = false;
    bool started_ = false;
    bool removed_ = false;
    DrawKind drawKind_ = DrawKind::None;
    TaskScope tasks_;
};

}  // namespace solitaire::rt
