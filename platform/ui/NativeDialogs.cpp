/*
 * Builds modal dialogs out of scene objects and hands the player's choice to a callback.
 * ShowDialog creates the panel and pushes an entry on open_, which serves as a stack with the
 * newest dialog last. A button, the back key and Dismiss all end in Answer, which pops an entry,
 * destroys its objects and runs its callback. Typed keys go to the dialog that Current finds, and
 * NativeDialogs picks the implementation callers get.
 */
#include "platform/ui/NativeDialogs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/runtime/Scene.h"
#include "platform/runtime/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/KeyFocus.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

namespace solitaire::ui {

struct ModalDialogs::Open {
    rt::ObjectRef root;
    std::function<void(int)> done;
};

ModalDialogs::ModalDialogs(rt::Scene* scene) : scene_(scene ? scene : &rt::Scene::Instance()) {
    backKeyToken_ = scene_->OnBackKey.Add([this] {
        // Noted before Dismiss, which may take the last dialog off the stack and make IsShowing
        // false.
        backKeyConsumed_ = IsShowing();
        if (backKeyConsumed_) Dismiss();
    });
    // The open dialog's buttons take the keys, as a screen's do.
    keysToken_ = scene_->OnTypedKey.Add([this](char key) {
        if (rt::SceneObject* dialog = Current())
            if (auto* focus = dialog->Get<KeyFocus>()) focus->Key(key);
    });
}

// Both handlers capture this, so they must not outlive the object.
ModalDialogs::~ModalDialogs() {
    scene_->OnBackKey.Remove(backKeyToken_);
    scene_->OnTypedKey.Remove(keysToken_);
}

bool ModalDialogs::IsShowing() const { return Current() != nullptr; }

// The flag stays set until the next back key press, so it counts only together with the scene's
// own check for this frame.
bool ModalDialogs::ConsumedBackKey() const { return backKeyConsumed_ && scene_->BackKeyPressedThisFrame(); }

// Searches from the newest entry down and passes over dialogs whose objects were destroyed
// elsewhere; those entries stay in open_ until Answer drops them.
rt::SceneObject* ModalDialogs::Current() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (rt::SceneObject* o = (*it)->root.Get(); o && !o->IsDestroyed()) return o;
    return nullptr;
}

void ModalDialogs::ShowDialog(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons, std::function<void(int)> done) {
    rt::SceneObject& root = scene_->CreateObject("Native Dialog", nullptr, rt::Layers::Overlay);
    Canvas& canvas = root.Add<Canvas>();
    canvas.matchWidthOrHeight = 0.5f;
    root.Add<KeyFocus>();
    InputBlocker::Create(root, "Dim", rt::Color::Rgba8(0, 0, 0, 140));

    float width = 460;
    float buttonHeight = 64, spacing = 12;
    rt::SceneObject& panel = Widgets::MakeImage(root, "Panel", {width, 100}, {}, Widgets::PanelColor()).Owner();
    auto& layout = panel.Add<LayoutGroup>();
    layout.padding = {24, 24, 24, 24};
    layout.spacing = spacing;
    layout.fitContent = true;
    Widgets::MakeText(panel, "Title", title, {width, 44}, 30, Widgets::TextColor()).Renderer().bold = true;
    Label& text = Widgets::MakeText(panel, "Message", message, {width, 0}, 22, Widgets::TextColor());
    text.Renderer().wrap = true;
    // Room for the message at the dialog's width; a measurer, when installed, gives its height.
    float lines = 3;
    if (rt::TextMeasure::Installed()) {
        // The width is divided by 412 (460 less 48) and one spare line is added for word breaks: a
        // message 1000 wide gives ceil(2.43) + 1 = 4 lines, a height of 114.4. An empty one gets
        // one line.
        float textWidth = rt::TextMeasure::Get().Measure(message, 22).x;
        lines = std::max(1.0f, std::ceil(textWidth / (width - 48)) + 1);
    }
    text.Owner().Add<LayoutElement>().preferredHeight = lines * 22 * 1.3f;

    auto entry = std::make_shared<Open>();
    entry->root = root.Ref();
    entry->done = std::move(done);
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button& button = Widgets::MakeButton(panel, "Button " + std::to_string(i), buttons[i], {width, buttonHeight});
        // Weak, so that the button does not keep the entry alive: once it has been answered and
        // released, a further click finds nothing and returns.
        std::weak_ptr<Open> weak = entry;
        int answer = int(i);
        button.OnClick += [this, weak, answer] {
            auto open = weak.lock();
            if (!open) return;
            // The tapped dialog answers, even when another one opened above it meanwhile.
            for (auto& candidate : open_)
                if (candidate == open) std::swap(candidate, open_.back());
            Answer(answer);
        };
    }
    open_.push_back(entry);
    canvas.Layout();
}

void ModalDialogs::Dismiss() { Answer(-1); }

// Entries whose objects are already gone are dropped without running their callback, and the first
// live one takes the answer. The entry leaves open_ before done runs, so the callback can show
// another dialog without disturbing this one.
void ModalDialogs::Answer(int answer) {
    while (!open_.empty()) {
        auto entry = open_.back();
        open_.pop_back();
        rt::SceneObject* root = entry->root.Get();
        if (!root || root->IsDestroyed()) continue;
        root->Destroy();
        if (entry->done) entry->done(answer);
        return;
    }
}

namespace {
INativeDialogs* installed = nullptr;
}

INativeDialogs& NativeDialogs::Instance() {
    if (installed) return *installed;
    // Created on the first call made while nothing is installed; only then does it register its
    // key handlers with the scene.
    static ModalDialogs builtIn;
    return builtIn;
}

// Only the pointer is kept, so the caller must keep the object alive while it is installed.
void NativeDialogs::Install(INativeDialogs* dialogs) { installed = dialogs; }

}  // namespace solitaire::ui
