#pragma once
// SceneObject: a node of the scene graph (Scene.h owns the tree).
//
//   rt::SceneObject& card = scene.CreateObject("Card", &column);   // child of `column`
//   card.SetLocalPosition({0, -0.3f, -1});
//   card.Add<rt::SpriteRenderer>().sprite = "card_back_0";
//   card.SetParent(&foundation, /*keepWorld=*/true);
//   card.StartTask(FlyAway(card.Ref()), "fly");   // stopped when the card is destroyed
//   card.Destroy();                               // takes effect at the end of the frame
//
// Placement: a local position (x, y, depth z), an in-plane rotation (degrees, counter-clockwise
// when y points up), a turn about the vertical axis (`yaw`, degrees: 0 shows the object's
// obverse, 180 its reverse, as a card's half turn) and a scale. The world placement of x and y
// is the affine WorldMatrix() = parent * translate(x, y) * rotate * scale(sx * cos(yaw), sy); a
// negative determinant means the viewer sees the reverse side. World depth is the parent's world
// depth plus the local z; lower z is nearer the viewer and drawn on top.
// World rotation, yaw and scale are the sums (products for scale) along the parent chain.
//
// Raw SceneObject pointers are valid until the object is destroyed at the end of a frame; keep
// an ObjectRef (Ref()) across frames or in tasks and tweens: it turns null once destroyed.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Scheduler.h"

namespace solitaire::rt {

class Scene;
class SceneObject;

// A weak reference to a scene object: null once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(std::weak_ptr<SceneObject> object) : object_(std::move(object)) {}
    SceneObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    SceneObject* operator->() const { return Get(); }
    SceneObject& operator*() const { return *Get(); }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }

private:
    std::weak_ptr<SceneObject> object_;
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }
    ObjectRef Ref() { return ObjectRef(weak_from_this()); }

    // Hierarchy. Parent() is null for the scene's top-level objects.
    SceneObject* Parent() const;
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    std::vector<SceneObject*> Children() const;
    // A new child, drawn on this object's layer; same as GetScene().CreateObject(name, this).
    SceneObject& CreateChild(std::string name);
    // Moves under `parent` (null: top level) as its last child, keeping the world placement or the
    // local one. Refuses (std::invalid_argument) to move an object under itself or a descendant.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    bool IsChildOf(const SceneObject& ancestor) const;  // true for ancestor itself too
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);  // clamped to the last place
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name or by path "a/b/c" (inactive ones included); null when none.
    SceneObject* Find(const std::string& path) const;
    // The first descendant (depth first, this object excluded) with that name.
    SceneObject* FindDeep(const std::string& name) const;

    // Activity: an object takes part in update, drawing and touch only when it and all its
    // parents are active.
    bool ActiveSelf() const { return active_; }
    // Kept up to date by every change of activity or parent: the frame's passes ask it of every
    // component, and cards nest deep.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Drawing layer (see Scene.h); children created under this object start on its layer.
    int Layer() const { return layer_; }
    void SetLayer(int layer, bool includeChildren = true);

    // Placement.
    Vec3 LocalPosition() const { return position_; }
    void SetLocalPosition(Vec3 p) { position_ = p; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float LocalRotation() const { return rotation_; }
    void SetLocalRotation(float degrees) { rotation_ = degrees; }
    float Rotation() const;
    void SetRotation(float degrees);
    float LocalYaw() const { return yaw_; }
    void SetLocalYaw(float degrees) { yaw_ = degrees; }
    float Yaw() const;
    Vec3 LocalScale() const { return scale_; }
    void SetLocalScale(Vec3 s) { scale_ = s; }
    Vec3 LossyScale() const;
    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;
    float WorldZ() const;
    bool ShowsReverse() const { return WorldMatrix().Determinant() < 0; }
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    // False when the placement is degenerate (scale 0, or edge-on at yaw 90).
    bool InverseTransformPoint(Vec2 world, Vec2& local) const;

    // Components.
    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <typename T>
    T* Get() const {
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Removes the first component of type T (OnDisable/OnDestroy at once; storage freed at
    // the end of the frame). False when there is none.
    template <typename T>
    bool Remove() {
        if (T* t = Get<T>()) {
            RemoveComponent(*t);
            return true;
        }
        return false;
    }
    void RemoveComponent(Component& component);
    template <typename T>
    T* GetInParent() const {  // this object first
        for (const SceneObject* o = this; o; o = o->Parent())
            if (T* t = o->Get<T>()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetInChildren(bool includeInactive = false) const {  // this object included
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Routines owned by this object: stopped when it is destroyed.
    TaskScope& Tasks() { return tasks_; }
    template <typename T>
    TaskHandle StartTask(Task<T> task, std::string name = {}, Scheduler& scheduler = Scheduler::Instance()) {
        return tasks_.Start(std::move(task), name.empty() ? name_ : std::move(name), scheduler);
    }

    // Destruction at the end of the frame, with all children.
    void Destroy();
    // True from Destroy() on (of this object or a parent): such objects get no touches.
    bool IsDestroyed() const;

private:
    friend class Scene;
    friend class Component;
    friend class ObjectRef;
    void Attach(std::unique_ptr<Component> component);
    void RefreshEnabledStates();  // this object and its descendants
    void Detach();                // from its parent's child list
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !active_) return;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    SceneObject* parent_ = nullptr;  // the scene's hidden root for top-level objects
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool activeInHierarchy_ = true;  // this one and every parent active
    bool destroyRequested_ = false;
    bool finalized_ = false;
    int layer_ = 0;
    Vec3 position_{};
    float rotation_ = 0;
    float yaw_ = 0;
    Vec3 scale_{1, 1, 1};
    TaskScope tasks_;
};

}  // namespace solitaire::rt
