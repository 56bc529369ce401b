#pragma once
// Scene: owns the tree of scene objects, the cameras of the drawing layers, touch dispatch and
// end-of-frame destruction. The frame loop (FrameLoop.h) drives it; the SDL backend feeds it
// pointer and key input and draws DrawList() of every layer with its camera.
//
//   rt::Scene& scene = rt::Scene::Instance();
//   rt::SceneObject& table = scene.CreateObject("Table");                 // top level, Layers::Table
//   rt::SceneObject& hud = scene.CreateObject("HUD", nullptr, rt::Layers::UI);
//   scene.Instantiate(MakeButton, &hud);                                   // a template
//   scene.PointerDown({270, 480}); scene.PointerUp({270, 480});            // a tap
//
// Layers are drawn in increasing number, each with its own camera; touches are hit-tested in
// the reverse order. Within a layer the drawing order is: farther world depth (larger z) first,
// equal depths in tree order (parent before children, siblings in order).
//
// Input is dispatched at once when the backend calls PointerDown/Move/Up and BackKey (between
// frames, on the main thread). BackKeyPressedThisFrame() stays true until the end of the next
// frame step, for code that looks at the key once per frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/TouchArea.h"

namespace solitaire::rt {

namespace Layers {
inline constexpr int Table = 0;
inline constexpr int UI = 1;
inline constexpr int Overlay = 2;  // native dialogs and anything above every screen
}  // namespace Layers

// A template builds an object tree into the freshly created object it is given.
using Template = std::function<void(SceneObject& root)>;

// Templates by name, for code that picks one at run time (screens, win animations).
class TemplateLibrary {
public:
    static TemplateLibrary& Instance();
    void Register(const std::string& name, Template t) { templates_[name] = std::move(t); }
    bool Has(const std::string& name) const { return templates_.count(name) != 0; }
    // Throws std::out_of_range naming the template when it is unknown.
    const Template& Get(const std::string& name) const;

private:
    std::map<std::string, Template> templates_;
};

// Typed keys without a character of their own (control codes no text entry takes).
namespace Keys {
inline constexpr char Left = '\x11';
inline constexpr char Right = '\x12';
inline constexpr char Up = '\x13';
inline constexpr char Down = '\x14';
inline constexpr char Undo = '\x1a';  // Ctrl+Z, the code a terminal gives it
inline constexpr char Redo = '\x19';  // Ctrl+Y (or Ctrl+Shift+Z), the code a terminal gives Ctrl+Y
inline constexpr char Tab = '\t';
inline constexpr char BackTab = '\x0f';  // Shift+Tab
inline constexpr char PageUp = '\x15';
inline constexpr char PageDown = '\x16';
inline constexpr char Home = '\x01';
inline constexpr char End = '\x05';
}  // namespace Keys

struct FrameTime {
    double deltaTime = 0;          // scaled
    double unscaledDeltaTime = 0;
    double time = 0;               // scaled seconds since start
    double realTime = 0;           // unscaled seconds since start (background excluded)
    uint64_t frame = 0;
};

class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();  // destroys every object (OnDestroy runs)

    static Scene& Instance();

    // A new object under `parent` (null: top level), as its last child, on `layer` (default:
    // the parent's layer, or Layers::Table at top level).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr, int layer = -1);
    SceneObject& Instantiate(const Template& t, SceneObject* parent = nullptr, std::string name = "Object",
                             int layer = -1);
    std::vector<SceneObject*> RootObjects() const;
    // First object with that name or path ("UI Panel/Popup"), inactive ones included.
    SceneObject* Find(const std::string& path) const;
    size_t ObjectCount() const;  // every object in the tree, inactive ones included

    // Cameras. Layers 0..2 exist from the start; CameraFor creates others on first use.
    Camera& CameraFor(int layer);
    std::vector<int> LayerNumbers() const;
    Vec2 ScreenSize() const { return screenSize_; }
    // Also re-centres the UI and overlay cameras so that their world is screen pixels.
    void SetScreenSize(Vec2 size);
    Vec2 ScreenToWorld(int layer, Vec2 screen) { return CameraFor(layer).ScreenToWorld(screen, screenSize_); }
    Vec2 WorldToScreen(int layer, Vec2 world) { return CameraFor(layer).WorldToScreen(world, screenSize_); }

    // Active objects of a layer in drawing order (back to front).
    std::vector<SceneObject*> DrawList(int layer) const;
    // Every layer's DrawList in one walk of the tree, each object with its WorldMatrix (the same
    // numbers), worked out once per parent however many children it has.
    struct DrawnObject {
        SceneObject* object;
        Affine2 world;
        float z;
    };
    void DrawLists(std::map<int, std::vector<DrawnObject>>& layers) const;

    // Touch input, screen pixels with y down. `clicks` is the press's place in a run of quick
    // presses on one spot, as the system counts them; 0 lets the scene count: a press within
    // DoubleClickSeconds (real time) and DoubleClickRadius pixels of the pointer's last one
    // continues its run. A move without a press (a mouse passing over) reaches no area.
    void PointerDown(Vec2 screen, int pointer = 0, int clicks = 0);
    void PointerMove(Vec2 screen, int pointer = 0);
    void PointerUp(Vec2 screen, int pointer = 0);
    void BackKey();
    // A mouse wheel turned with the pointer at `screen` (see TouchArea).
    void Wheel(Vec2 screen, float steps);
    // A key typed on a keyboard, for whatever takes it: '0' to '9', '\b' (Backspace), '\n'
    // (Enter), ' ', the lower-case letters of keyboard play and the Keys below. Phones without a
    // keyboard never send one.
    void TypedKey(char key);
    // The front-most touch area under a screen point, or null.
    TouchArea* HitTest(Vec2 screen);
    bool BackKeyPressedThisFrame() const { return backKeyPressed_; }
    Event<> OnBackKey;
    Event<char> OnTypedKey;
    // Raised by every press and every pointer move, pressed or not, before it is dispatched.
    Event<> OnPointerActivity;
    double DoubleClickSeconds = 0.5;
    float DoubleClickRadius = 32;

    // Frame passes, called by the frame loop in this order within a frame.
    void FixedUpdate(double fixedDt);
    void Update(const FrameTime& time);
    void LateUpdate();
    void EndOfFrame();  // destroys what was marked, frees removed components, clears the back key
    // Seconds of scaled time until a component changes something by itself (the earliest
    // Component::SecondsUntilWake of the active ones): 0 while a component waits for its Start
    // or an object for its destruction; Never when none asks.
    double SecondsUntilWake();
    const FrameTime& Time() const { return time_; }

    // Called by SceneObject::Destroy.
    void MarkForDestruction(SceneObject& object);

private:
    friend class SceneObject;
    struct Capture {
        ObjectRef owner;
        TouchArea* area = nullptr;
        bool movedTooFar = false;
    };
    TouchArea* LiveCapture(int pointer);
    // The scrolling area above `area` that takes over a touch moved by `moved`, or null.
    TouchArea* DragClaimer(TouchArea& area, Vec2 moved) const;
    void Finalize(SceneObject& object);
    void ForEachActive(const std::function<void(SceneObject&)>& visit);

    std::shared_ptr<SceneObject> root_;
    std::map<int, Camera> cameras_;
    Vec2 screenSize_{540, 960};
    std::vector<std::shared_ptr<SceneObject>> pendingDestroy_;
    bool componentsRemoved_ = false;  // since the last end of frame
    std::map<int, Capture> captures_;
    struct LastPress {
        double time = 0;
        Vec2 screen{};
        int clicks = 0;
    };
    std::map<int, LastPress> lastPresses_;
    FrameTime time_{};
    bool backKeyPressed_ = false;
    bool inUpdate_ = false;
};

}  // namespace solitaire::rt
