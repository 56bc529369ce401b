#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace solitaire::rt {
class Scene;
class SceneObject;
}

namespace solitaire::ui {

// The platform's native dialogs (confirmations, messages, the rating prompt). `done` receives
// the index of the button the player chose, or -1 when the dialog was dismissed otherwise
// (the back key). It runs on the main thread, once.
class INativeDialogs {
public:
    virtual ~INativeDialogs() = default;
    virtual void ShowDialog(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons, std::function<void(int answer)> done) = 0;
    virtual bool IsShowing() const = 0;
    // True during the frame in which the back key dismissed a dialog, so that the game's own
    // back-key handling leaves that key alone.
    virtual bool ConsumedBackKey() const { return false; }
};

// Native dialogs drawn by the runtime itself: a modal panel on the overlay layer above every
// screen, over a dimmed full-screen blocker, one button per answer stacked below the message.
class ModalDialogs : public INativeDialogs {
public:
    explicit ModalDialogs(rt::Scene* scene = nullptr);  // null: rt::Scene::Instance()
    ~ModalDialogs() override;
    void ShowDialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    std::function<void(int answer)> done) override;
    bool IsShowing() const override;
    bool ConsumedBackKey() const override;
    // The dialog shown last while it is open, else null (tests and the headless dump find it).
    rt::SceneObject* Current() const;
    // Answers the open dialog as the back key would.
    void Dismiss();

private:
    struct Open;
    void Answer(int answer);
    rt::Scene* scene_;
    std::vector<std::shared_ptr<Open>> open_;
    uint64_t backKeyToken_ = 0, keysToken_ = 0;
    bool backKeyConsumed_ = false;
};

// The process's native dialogs: ModalDialogs on the process scene unless another is installed.
class NativeDialogs {
public:
    static INativeDialogs& Instance();
    static void Install(INativeDialogs* dialogs);  // nullptr: back to the built-in one
};

}  // namespace solitaire::ui
