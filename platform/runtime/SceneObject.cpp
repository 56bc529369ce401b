/*
 * Implements the tree nodes and the life cycle of the components on them. Transforms are stored
 * relative to the parent, and world values are worked out by walking up the tree on each call, so
 * moving a parent needs no update below it. The active state works the other way: it is cached in
 * activeInHierarchy_ and pushed down by RefreshEnabledStates, which must run after a change of
 * active_ or of parent and which leads to OnEnable and OnDisable. Parents own their children, and
 * Destroy only marks an object for the scene to finish off.
 */
#include "platform/runtime/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/runtime/Scene.h"

namespace solitaire::rt {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}

// ---- Component ----

Scene& Component::GetScene() const { return owner_->GetScene(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshEnabledState();
}

// Removal and finalizing count as being disabled, so setting removed_ and then refreshing is
// enough to bring about OnDisable.
bool Component::IsActiveAndEnabled() const {
    return owner_ && enabled_ && !removed_ && !owner_->finalized_ && owner_->ActiveInHierarchy();
}

// notifiedEnabled_ holds what the component was last told, so OnEnable and OnDisable alternate.
// Disabling a component under an inactive object calls nothing, since it was already off.
void Component::RefreshEnabledState() {
    const bool want = IsActiveAndEnabled();
    if (want == notifiedEnabled_) return;
    // Updated before the hook, so a hook that changes the state again is compared with the new
    // value.
    notifiedEnabled_ = want;
    try {
        if (want) OnEnable();
        else OnDisable();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, "Component of '" + owner_->Name() + "' threw in OnEnable/OnDisable: " + e.what());
    }
}

// ---- ObjectRef ----

SceneObject* ObjectRef::Get() const {
    // An object that is marked but not yet finalized is still returned; callers who care must ask
    // IsDestroyed as well. The pointer returned does not keep the object alive.
    auto o = object_.lock();
    return o && !o->finalized_ ? o.get() : nullptr;
}

// ---- SceneObject ----

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Parent() const {
    return parent_ && parent_->parent_ ? parent_ : nullptr;  // the hidden root has no parent
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

SceneObject& SceneObject::CreateChild(std::string name) { return scene_->CreateObject(std::move(name), this); }

// An object counts as a child of itself, which is how SetParent refuses to move an object under
// itself.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

// Drops the parent's owning pointer, so a caller that still needs the object must hold one of its
// own.
void SceneObject::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    if (it != siblings.end()) siblings.erase(it);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (!parent_) throw std::logic_error("the scene root cannot be re-parented");
    SceneObject* target = parent ? parent : scene_->root_.get();
    // A loop in the tree would make every walk up or down endless.
    if (target->IsChildOf(*this)) throw std::invalid_argument("cannot move '" + name_ + "' under itself or its descendant");

    // Read before the move, because these values are worked out through the old parent.
    const Vec3 worldPos = Position();
    const float worldRot = Rotation(), worldYaw = Yaw();
    const Vec3 worldScale = LossyScale();

    // Keeps the object alive between leaving the old child list and joining the new one.
    auto self = shared_from_this();
    Detach();
    target->children_.push_back(self);
    parent_ = target;

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        yaw_ = worldYaw - (Parent() ? Parent()->Yaw() : 0.f);
        const Vec3 ps = Parent() ? Parent()->LossyScale() : Vec3{1, 1, 1};
        // A world scale of 3 under a parent scaled by 2 becomes 1.5 locally. With a parent scale
        // of 0 no local value could restore it, so the world value is taken as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        scale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // The new parent may be active where the old one was not, or the reverse.
    RefreshEnabledStates();
}

size_t SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return i;
    return 0;
}

// The index counts positions after the object has been taken out: moving A to 1 in A, B, C gives
// B, A, C. Indices that are too large mean the end, which SetAsLastSibling relies on.
void SceneObject::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const size_t from = SiblingIndex();
    auto self = s[from];
    s.erase(s.begin() + long(from));
    index = std::min(index, s.size());
    s.insert(s.begin() + long(index), self);
}

void SceneObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size());
}

// Each step takes the first live child of that name and never goes back: with two children "A" of
// which only the second has a "B", the path "A/B" finds nothing.
SceneObject* SceneObject::Find(const std::string& path) const {
    const SceneObject* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (auto& c : current->children_)
            if (c->name_ == part && !c->finalized_) {
                next = c.get();
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

// Searches each child's whole subtree before the next child, so a match deep under the first child
// wins over the second child itself.
SceneObject* SceneObject::FindDeep(const std::string& name) const {
    for (auto& c : children_) {
        if (c->finalized_) continue;
        if (c->name_ == name) return c.get();
        if (auto* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}


void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    RefreshEnabledStates();
}

void SceneObject::SetLayer(int layer, bool includeChildren) {
    layer_ = layer;
    if (includeChildren)
        for (auto& c : children_) c->SetLayer(layer, true);
}

void SceneObject::RefreshEnabledStates() {
    // Top down, so that every object's parent is already up to date.
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
    // Copy: OnEnable/OnDisable may add components.
    std::vector<Component*> components;
    for (auto& c : components_) components.push_back(c.get());
    for (auto* c : components) c->RefreshEnabledState();
    // Hooks may re-parent or reorder children, so the loop works on a copy, which also keeps them
    // alive.
    auto children = children_;
    for (auto& c : children) c->RefreshEnabledStates();
}

// A point is scaled, then rotated, then moved. Yaw is shown as a horizontal squeeze by its cosine:
// 60° gives half the width, and 180° gives -1, a mirror image. Edge-on the width is 0 and the
// matrix has no inverse.
Affine2 SceneObject::LocalMatrix() const {
    float turn = std::cos(yaw_ * kDegToRad);
    if (std::fabs(turn) < 1e-6f) turn = 0;  // exactly edge-on at 90°, not a sliver
    return Affine2::Translation(position_.XY()) * Affine2::Rotation(rotation_) *
           Affine2::Scale(scale_.x * turn, scale_.y);
}

Affine2 SceneObject::WorldMatrix() const {
    const SceneObject* p = Parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

// Depths simply add up, whatever the scale or rotation: a child at 1 under a parent at 2 lies at
// 3.
float SceneObject::WorldZ() const {
    const SceneObject* p = Parent();
    return (p ? p->WorldZ() : 0.f) + position_.z;
}

Vec3 SceneObject::Position() const {
    const SceneObject* p = Parent();
    if (!p) return position_;
    const Vec2 xy = p->WorldMatrix().Apply(position_.XY());
    return {xy.x, xy.y, p->WorldZ() + position_.z};
}

void SceneObject::SetPosition(Vec3 world) {
    const SceneObject* p = Parent();
    if (!p) {
        position_ = world;
        return;
    }
    Affine2 inv;
    Vec2 xy = world.XY();
    // When the parent's matrix can't be inverted, x and y are stored as given, as if they were
    // local.
    if (p->WorldMatrix().Invert(inv)) xy = inv.Apply(xy);
    position_ = {xy.x, xy.y, world.z - p->WorldZ()};
}

float SceneObject::Rotation() const {
    const SceneObject* p = Parent();
    return (p ? p->Rotation() : 0.f) + rotation_;
}

void SceneObject::SetRotation(float degrees) {
    const SceneObject* p = Parent();
    rotation_ = degrees - (p ? p->Rotation() : 0.f);
}

float SceneObject::Yaw() const {
    const SceneObject* p = Parent();
    return (p ? p->Yaw() : 0.f) + yaw_;
}

Vec3 SceneObject::LossyScale() const {
    const SceneObject* p = Parent();
    const Vec3 ps = p ? p->LossyScale() : Vec3{1, 1, 1};
    return {ps.x * scale_.x, ps.y * scale_.y, ps.z * scale_.z};
}

// On false, `local` is left untouched, so callers must check the result.
bool SceneObject::InverseTransformPoint(Vec2 world, Vec2& local) const {
    Affine2 inv;
    if (!WorldMatrix().Invert(inv)) return false;
    local = inv.Apply(world);
    return true;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner must be set before Awake, which may use it. OnEnable follows Awake, even one that
    // threw, but only if the object is active; otherwise it waits for activation.
    c->owner_ = this;
    components_.push_back(std::move(component));
    try {
        c->Awake();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, "Component of '" + name_ + "' threw in Awake: " + e.what());
    }
    c->RefreshEnabledState();
}

void SceneObject::RemoveComponent(Component& component) {
    if (component.owner_ != this || component.removed_) return;
    // Set first, so that the refresh below sees the component as disabled and calls OnDisable
    // before OnDestroy. Its memory stays until EndOfFrame.
    component.removed_ = true;
    scene_->componentsRemoved_ = true;
    component.RefreshEnabledState();
    try {
        component.OnDestroy();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, "Component of '" + name_ + "' threw in OnDestroy: " + e.what());
    }
    component.tasks_.Clear();
}

// An object under a marked ancestor counts as destroyed too, although its own flag is not set.
bool SceneObject::IsDestroyed() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->destroyRequested_ || o->finalized_) return true;
    return false;
}

void SceneObject::Destroy() {
    // An object is queued only once, and the hidden root can't be destroyed. Until EndOfFrame the
    // object stays in the tree and its components keep running.
    if (destroyRequested_ || !parent_) return;
    destroyRequested_ = true;
    scene_->MarkForDestruction(*this);
}

}  // namespace solitaire::rt
