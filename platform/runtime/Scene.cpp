/*
 * Keeps the object tree, turns pointer and key input into events on touch areas, and runs the
 * per-frame component hooks. A press goes through HitTest, which searches each layer with its own
 * camera, and the area found stays in captures_ under that pointer until release, so moves go to
 * it wherever the finger is. The frame passes first list the active objects and then call their
 * hooks, which lets a hook change the tree under way. Destruction has two steps: objects are
 * marked during the frame, and EndOfFrame runs their OnDestroy and takes them out of the tree.
 */
#include "platform/runtime/Scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Log.h"

namespace solitaire::rt {

namespace {

// What a hook throws is logged with the owner's name and goes no further, so the other components
// of the pass still get their turn. The name is read after the throw, which works because removed
// components keep their memory until EndOfFrame.
template <typename F>
void Guarded(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Component of '") + c.Owner().Name() + "' threw in " + what + ": " + e.what());
    } catch (...) {
        Logger::Error(LogGroups::System, std::string("Component of '") + c.Owner().Name() + "' threw in " + what);
    }
}

// An inactive object cuts off its whole subtree, so the children's own flags are not even looked
// at.
void CollectActive(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.ActiveSelf()) return;
    out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectActive(*o.Child(i), out);
}

// Input handlers run outside any component's guarded step: one that throws is logged and the
// input goes on, instead of the exception leaving the frame loop and ending the game.
template <typename Name, typename F>
void GuardedInput(Name&& what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, what() + " handler threw: " + e.what());
    } catch (...) {
        Logger::Error(LogGroups::System, what() + " handler threw");
    }
}

// The label is built by a lambda that runs only when a handler throws, so an ordinary touch builds
// no strings.
void RaiseTouch(Event<const TouchEvent&>& event, TouchArea& area, const char* phase, const TouchEvent& e) {
    GuardedInput([&] { return std::string(phase) + " of '" + area.Owner().Name() + "'"; }, [&] { event(e); });
}

// One disabled TouchReceiver on the object or on any ancestor is enough to block its touch areas.
bool BlockedByReceiver(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent())
        for (auto* r : p->GetAll<TouchReceiver>())
            if (!r->Enabled()) return true;
    return false;
}

}  // namespace

TemplateLibrary& TemplateLibrary::Instance() {
    static TemplateLibrary instance;
    return instance;
}

// The reference points into the map: registering other names leaves it valid, while registering
// the same name again replaces the template behind it.
const Template& TemplateLibrary::Get(const std::string& name) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) throw std::out_of_range("unknown template '" + name + "'");
    return it->second;
}

Scene::Scene() : root_(std::make_shared<SceneObject>(*this, "")) {
    Camera& table = cameras_[Layers::Table];
    table.name = "TableCamera";
    Camera& ui = cameras_[Layers::UI];
    ui.name = "UICamera";
    ui.yUp = false;
    ui.clear = false;
    Camera& overlay = cameras_[Layers::Overlay];
    overlay.name = "OverlayCamera";
    overlay.yUp = false;
    overlay.clear = false;
    // Passing the default size centres the two pixel cameras from the start: 540 by 960 puts them
    // at (270, 480).
    SetScreenSize(screenSize_);
}

Scene::~Scene() {
    // OnDestroy of everything still alive, so that subscriptions and tasks end.
    for (auto& child : std::vector<std::shared_ptr<SceneObject>>(root_->children_)) Finalize(*child);
    root_->children_.clear();
    pendingDestroy_.clear();
}

Scene& Scene::Instance() {
    static Scene instance;
    return instance;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent, int layer) {
    SceneObject* target = parent ? parent : root_.get();
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    object->parent_ = target;
    // Under an inactive parent the object starts inactive too, so components attached to it get no
    // OnEnable until the parent is activated.
    object->activeInHierarchy_ = target->activeInHierarchy_;
    object->layer_ = layer >= 0 ? layer : (parent ? parent->layer_ : Layers::Table);
    target->children_.push_back(object);
    return *object;
}

SceneObject& Scene::Instantiate(const Template& t, SceneObject* parent, std::string name, int layer) {
    SceneObject& object = CreateObject(std::move(name), parent, layer);
    // The object is already in the tree here, so the template's components can see their parents
    // from Awake on. An empty template leaves a plain object.
    if (t) t(object);
    return object;
}

std::vector<SceneObject*> Scene::RootObjects() const { return root_->Children(); }

// A path must start at the top level. A plain name is tried there first and then searched for at
// any depth, so a top-level "Popup" wins over a nested one.
SceneObject* Scene::Find(const std::string& path) const {
    if (auto* direct = root_->Find(path)) return direct;
    return path.find('/') == std::string::npos ? root_->FindDeep(path) : nullptr;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            ++n;
            count(*o.Child(i));
        }
    };
    count(*root_);
    return n;
}

Camera& Scene::CameraFor(int layer) { return cameras_[layer]; }

std::vector<int> Scene::LayerNumbers() const {
    std::vector<int> out;
    for (auto& [layer, camera] : cameras_) out.push_back(layer);
    return out;
}

void Scene::SetScreenSize(Vec2 size) {
    screenSize_ = size;
    for (int layer : {Layers::UI, Layers::Overlay}) cameras_[layer].position = {size.x / 2, size.y / 2};
}

namespace {
struct DrawItem {
    SceneObject* object;
    float z;
};
// The active objects of a layer in tree order with their world depth, summed on the way down
// (as WorldZ sums it on the way up).
void CollectLayer(SceneObject& o, float parentZ, int layer, std::vector<DrawItem>& out) {
    if (!o.ActiveSelf()) return;
    const float z = parentZ + o.LocalPosition().z;
    // An object on another layer is left out, but the walk goes on below it, since a child may
    // have a layer of its own.
    if (o.Layer() == layer) out.push_back({&o, z});
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectLayer(*o.Child(i), z, layer, out);
}
}  // namespace

std::vector<SceneObject*> Scene::DrawList(int layer) const {
    using Item = DrawItem;
    std::vector<Item> items;
    for (size_t i = 0; i < root_->ChildCount(); ++i) CollectLayer(*root_->Child(i), 0.f, layer, items);
    // The sort must be stable: depths 0, 5, 5 become 5, 5, 0 with the two fives still in tree
    // order, as the drawing rule for equal depths demands.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z > b.z; });
    std::vector<SceneObject*> out;
    out.reserve(items.size());
    for (auto& i : items) out.push_back(i.object);
    return out;
}

namespace {
void CollectLayers(SceneObject& o, const Affine2* parentWorld, float parentZ,
                   std::map<int, std::vector<Scene::DrawnObject>>& layers) {
    if (!o.ActiveSelf()) return;
    const float z = parentZ + o.LocalPosition().z;
    // The parent's matrix is multiplied on the left, as in SceneObject::WorldMatrix. Children
    // receive a pointer to this local, which outlives their recursion.
    const Affine2 world = parentWorld ? *parentWorld * o.LocalMatrix() : o.LocalMatrix();
    layers[o.Layer()].push_back({&o, world, z});
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectLayers(*o.Child(i), &world, z, layers);
}
}  // namespace

void Scene::DrawLists(std::map<int, std::vector<DrawnObject>>& layers) const {
    // A layer that has lost its objects stays in the map with an empty list, so callers must
    // expect those.
    for (auto& [layer, list] : layers) list.clear();  // the lists keep their memory from frame to frame
    for (size_t i = 0; i < root_->ChildCount(); ++i) CollectLayers(*root_->Child(i), nullptr, 0.f, layers);
    for (auto& [layer, list] : layers)
        std::stable_sort(list.begin(), list.end(), [](const DrawnObject& a, const DrawnObject& b) { return a.z > b.z; });
}

// Searches in the reverse of drawing order, so the first match is the one seen in front. An area
// that is inactive, missed, destroyed or blocked does not end the search: the touch falls through
// to whatever lies behind it. Layers whose camera is disabled take no touches.
TouchArea* Scene::HitTest(Vec2 screen) {
    std::vector<int> layers = LayerNumbers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const Camera& camera = cameras_[*it];
        if (!camera.enabled) continue;
        const Vec2 world = camera.ScreenToWorld(screen, screenSize_);
        auto list = DrawList(*it);
        for (auto o = list.rbegin(); o != list.rend(); ++o) {
            auto areas = (*o)->GetAll<TouchArea>();
            for (auto a = areas.rbegin(); a != areas.rend(); ++a) {
                if (!(*a)->IsActiveAndEnabled() || !(*a)->ContainsWorld(world)) continue;
                if ((*o)->IsDestroyed() || BlockedByReceiver(**o)) continue;
                return *a;
            }
        }
    }
    return nullptr;
}

// Gives the area that holds this pointer, and drops the capture once the touch can no longer
// continue. The pressed_ flag belongs to the area and not to the pointer, so with two fingers on
// one area the release of the first also ends the capture of the second.
TouchArea* Scene::LiveCapture(int pointer) {
    auto it = captures_.find(pointer);
    if (it == captures_.end()) return nullptr;
    SceneObject* owner = it->second.owner.Get();
    TouchArea* area = it->second.area;
    if (!owner || owner->IsDestroyed() || area->IsRemoved() || !area->pressed_) {
        if (owner && !area->IsRemoved()) area->pressed_ = false;
        captures_.erase(it);
        return nullptr;
    }
    return area;
}

void Scene::PointerDown(Vec2 screen, int pointer, int clicks) {
    GuardedInput([] { return std::string("Pointer activity"); }, [&] { OnPointerActivity(); });
    LastPress& last = lastPresses_[pointer];
    if (clicks <= 0) {
        // A press at 10.0 s on (100, 100) followed by one at 10.3 s on (110, 100) is 0.3 s and 10
        // pixels away, so it counts as click 2. A third is compared with the second, not with the
        // first. The clock is that of the last Update.
        const bool continues = last.clicks > 0 && time_.realTime - last.time <= DoubleClickSeconds &&
                               (screen - last.screen).Length() <= DoubleClickRadius;
        clicks = continues ? last.clicks + 1 : 1;
    }
    // Stored before the hit test, so presses that land on no area count towards a run as well.
    last = {time_.realTime, screen, clicks};
    if (TouchArea* previous = LiveCapture(pointer)) previous->pressed_ = false;  // its release was lost
    captures_.erase(pointer);
    TouchArea* area = HitTest(screen);
    if (!area) return;
    const int layer = area->Owner().Layer();
    TouchEvent e{pointer, screen, ScreenToWorld(layer, screen), screen, clicks};
    area->pressed_ = true;
    area->last_ = e;
    // The capture must be in place before OnPress is raised, so that a handler which destroys the
    // area is noticed by the next LiveCapture.
    captures_[pointer] = Capture{area->Owner().Ref(), area};
    RaiseTouch(area->OnPress, *area, "Press", e);
}

// A touch changes hands only when it moves more vertically than horizontally and by more than
// tapSlop. With a slop of 10, a move of (4, 12) is claimed, while (15, 12) stays with the area.
// The nearest active ancestor that claims drags wins, and since such an area never gives a touch
// up here, this happens at most once per touch.
TouchArea* Scene::DragClaimer(TouchArea& area, Vec2 moved) const {
    if (area.claimsDrags || std::fabs(moved.y) <= std::fabs(moved.x) || std::fabs(moved.y) <= area.tapSlop) return nullptr;
    for (SceneObject* o = area.Owner().Parent(); o; o = o->Parent())
        for (TouchArea* above : o->GetAll<TouchArea>())
            if (above->claimsDrags && above->IsActiveAndEnabled()) return above;
    return nullptr;
}

void Scene::PointerMove(Vec2 screen, int pointer) {
    GuardedInput([] { return std::string("Pointer activity"); }, [&] { OnPointerActivity(); });
    TouchArea* area = LiveCapture(pointer);
    if (!area) return;
    TouchEvent e = area->last_;
    e.screen = screen;
    // The first area is cancelled and the claimer gets a press at the original press point,
    // followed by a drag to the current one. It thus sees the whole distance moved, including the
    // part that passed before the claim.
    if (TouchArea* claimer = DragClaimer(*area, screen - e.pressScreen)) {
        area->pressed_ = false;
        RaiseTouch(area->OnCancel, *area, "Cancel", e);
        area = claimer;
        e.world = ScreenToWorld(area->Owner().Layer(), e.pressScreen);
        TouchEvent press = e;
        press.screen = e.pressScreen;
        area->pressed_ = true;
        area->last_ = press;
        // The third field marks the touch as moved too far, so its release can't count as a tap on
        // the claimer.
        captures_[pointer] = Capture{area->Owner().Ref(), area, true};
        RaiseTouch(area->OnPress, *area, "Press", press);
        // The press handler may have destroyed the claimer or ended its touch, so the capture is
        // looked up again before the drag is sent.
        if (!LiveCapture(pointer)) return;
    }
    e.world = ScreenToWorld(area->Owner().Layer(), screen);
    area->last_ = e;
    // The flag is never reset during a touch: a finger that strays beyond the slop and comes back
    // gives no tap.
    if ((screen - e.pressScreen).Length() > area->tapSlop) captures_[pointer].movedTooFar = true;
    RaiseTouch(area->OnDrag, *area, "Drag", e);
}

void Scene::Wheel(Vec2 screen, float steps) {
    GuardedInput([] { return std::string("Pointer activity"); }, [&] { OnPointerActivity(); });
    TouchArea* hit = HitTest(screen);
    if (!hit) return;
    // The wheel goes to the first active area with a listener, from the object hit up through its
    // ancestors, and stops there. A button inside a scrolling list thus lets the list scroll.
    for (SceneObject* o = &hit->Owner(); o; o = o->Parent())
        for (TouchArea* area : o->GetAll<TouchArea>())
            if (!area->OnWheel.Empty() && area->IsActiveAndEnabled()) {
                WheelEvent e{screen, steps};
                GuardedInput([&] { return "Wheel of '" + area->Owner().Name() + "'"; }, [&] { area->OnWheel(e); });
                return;
            }
}

void Scene::PointerUp(Vec2 screen, int pointer) {
    TouchArea* area = LiveCapture(pointer);
    if (!area) return;
    const bool movedTooFar = captures_[pointer].movedTooFar;
    // The capture and pressed_ are cleared before any handler runs, so OnRelease already sees the
    // touch as finished.
    captures_.erase(pointer);
    TouchEvent e = area->last_;
    e.screen = screen;
    e.world = ScreenToWorld(area->Owner().Layer(), screen);
    area->last_ = e;
    area->pressed_ = false;
    RaiseTouch(area->OnRelease, *area, "Release", e);
    // The distance is checked again because the pointer may be released at a new place without a
    // move reported in between.
    const bool tap = !movedTooFar && (screen - e.pressScreen).Length() <= area->tapSlop;
    // OnRelease may have disabled or destroyed the area, hence the second look. A tap also has to
    // end on the area, and its OnTap comes after OnRelease.
    if (tap && area->IsActiveAndEnabled() && !area->Owner().IsDestroyed() && area->ContainsWorld(e.world))
        RaiseTouch(area->OnTap, *area, "Tap", e);
}

void Scene::BackKey() {
    // Set before the event, so a handler that asks BackKeyPressedThisFrame gets true.
    backKeyPressed_ = true;
    GuardedInput([] { return std::string("Back key"); }, [&] { OnBackKey(); });
}

void Scene::TypedKey(char key) {
    GuardedInput([] { return std::string("Key"); }, [&] { OnTypedKey(key); });
}

// The list is complete before the first visit, so objects created during a pass wait for the next
// one. Objects switched off meanwhile are skipped, but those only marked for destruction are still
// visited.
void Scene::ForEachActive(const std::function<void(SceneObject&)>& visit) {
    std::vector<SceneObject*> active;
    for (size_t i = 0; i < root_->ChildCount(); ++i) CollectActive(*root_->Child(i), active);
    for (SceneObject* o : active)
        if (o->ActiveInHierarchy() && !o->finalized_) visit(*o);
}

namespace {
// Runs `f` for the components an object had when the pass reached it, starting those not yet started.
template <typename F>
void ForEachRunnable(SceneObject& o, F&& f) {
    // Components added by a hook wait for the next pass. The loop uses an index because such an
    // addition may move the array; the component itself stays where it is.
    const size_t count = o.Components().size();
    for (size_t i = 0; i < count && i < o.Components().size(); ++i) {
        Component& c = *o.Components()[i];
        if (!c.IsActiveAndEnabled()) continue;
        f(c);
    }
}
}  // namespace

void Scene::FixedUpdate(double fixedDt) {
    ForEachActive([&](SceneObject& o) {
        ForEachRunnable(o, [&](Component& c) {
            if (!c.started_) {
                // Set before the call, so a Start that throws is not run again. FixedUpdate and
                // Update share the flag, and whichever pass reaches the component first starts it.
                c.started_ = true;
                Guarded(c, "Start", [&] { c.Start(); });
                // Start may have disabled or removed its own component, which then must not be
                // updated.
                if (!c.IsActiveAndEnabled()) return;
            }
            Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(fixedDt); });
        });
    });
}

void Scene::Update(const FrameTime& time) {
    // Stored first, so hooks that read Time() see this frame. LateUpdate and the double-click
    // count use it as well.
    time_ = time;
    ForEachActive([&](SceneObject& o) {
        ForEachRunnable(o, [&](Component& c) {
            if (!c.started_) {
                c.started_ = true;
                Guarded(c, "Start", [&] { c.Start(); });
                if (!c.IsActiveAndEnabled()) return;
            }
            Guarded(c, "Update", [&] { c.Update(time.deltaTime); });
        });
    });
}

void Scene::LateUpdate() {
    ForEachActive([&](SceneObject& o) {
        ForEachRunnable(o, [&](Component& c) {
            // A component added during Update has not had its Start yet, so its first LateUpdate
            // comes a frame later.
            if (c.started_) Guarded(c, "LateUpdate", [&] { c.LateUpdate(time_.deltaTime); });
        });
    });
}

double Scene::SecondsUntilWake() {
    if (!pendingDestroy_.empty()) return 0;
    double soonest = Never;
    ForEachActive([&](SceneObject& o) {
        for (const auto& c : o.Components()) {
            // This return leaves only the visit of one object; the remaining objects are still
            // visited but do no work.
            if (soonest <= 0) return;
            if (!c->IsActiveAndEnabled()) continue;
            soonest = c->started_ ? std::min(soonest, c->SecondsUntilWake()) : 0;
        }
    });
    return std::max(0.0, soonest);
}

void Scene::MarkForDestruction(SceneObject& object) { pendingDestroy_.push_back(object.shared_from_this()); }

// Parents end before their children, and OnDisable comes before OnDestroy, only for components
// that were last told they are enabled. Setting finalized_ first makes a nested call return at
// once.
void Scene::Finalize(SceneObject& object) {
    if (object.finalized_) return;
    object.finalized_ = true;
    for (auto& c : object.components_) {
        if (c->removed_) continue;
        c->removed_ = true;
        if (c->notifiedEnabled_) {
            c->notifiedEnabled_ = false;
            Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        // Cleared after OnDestroy, so tasks started in that handler end too.
        c->tasks_.Clear();
    }
    object.tasks_.Clear();
    for (auto& child : std::vector<std::shared_ptr<SceneObject>>(object.children_)) Finalize(*child);
}

void Scene::EndOfFrame() {
    // Destroying may mark more objects (OnDestroy handlers), so repeat until none is left.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& object : batch) {
            // When a parent and its child were both marked, finalizing the parent has already
            // dealt with the child.
            if (object->finalized_) continue;
            Finalize(*object);
            object->Detach();
        }
    }
    // Removed components leave their objects; the tree is walked only when some were removed.
    std::function<void(SceneObject&)> sweep = [&](SceneObject& o) {
        // Components are freed here, after all passes, because a hook may remove the very
        // component it is running in.
        std::erase_if(o.components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
        for (auto& child : o.children_) sweep(*child);
    };
    if (componentsRemoved_) {
        componentsRemoved_ = false;
        sweep(*root_);
    }
    // Cleared last, so a key pressed between frames is visible throughout the next frame step.
    backKeyPressed_ = false;
}

}  // namespace solitaire::rt
