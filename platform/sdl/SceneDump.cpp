/*
 * Writes a scene's active objects as text, one JSON object to a line, by walking the tree depth
 * first from each root. An object's line comes before those of its children, which get its path as
 * their prefix.
 */
#include "platform/sdl/SceneDump.h"

#include "platform/runtime/Drawables.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace solitaire {

namespace {
// Rounded so dumps stay stable and readable; positions are never finer than this on screen.
double Round(float value) { return std::round(double(value) * 1000.0) / 1000.0; }

void DumpObject(rt::Scene& scene, rt::SceneObject& object, const std::string& parentPath, std::ostream& out) {
    // Returning here leaves out the whole subtree, children that are active themselves included.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
    rt::Vec3 position = object.Position();
    rt::Vec2 screen = scene.WorldToScreen(object.Layer(), position.XY());
    nlohmann::ordered_json line;
    line["name"] = object.Name();
    line["path"] = path;
    line["layer"] = object.Layer();
    line["x"] = Round(position.x);
    line["y"] = Round(position.y);
    line["z"] = Round(position.z);
    line["screenX"] = Round(screen.x);
    line["screenY"] = Round(screen.y);
    if (auto* text = object.Get<rt::TextRenderer>()) line["text"] = text->text;
    // A list that scrolls switches off what lies outside its view.
    auto* sprite = object.Get<rt::SpriteRenderer>();
    auto* text = object.Get<rt::TextRenderer>();
    // A switched-off renderer only marks the line; the object's children are still visited.
    if ((sprite && !sprite->Enabled()) || (text && !text->Enabled())) line["hidden"] = true;
    // The indent of -1 keeps the object on one line, and a name or text with invalid UTF-8 gets
    // replacement characters where dump would otherwise throw.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    for (rt::SceneObject* child : object.Children()) DumpObject(scene, *child, path, out);
}
}  // namespace

void DumpScene(rt::Scene& scene, std::ostream& out) {
    for (rt::SceneObject* root : scene.RootObjects()) DumpObject(scene, *root, "", out);
    out.flush();
}

}  // namespace solitaire
