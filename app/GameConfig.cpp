/*
 * Fills a GameConfig from JSON text, starting from the defaults and overwriting single fields.
 * Load reads the file and passes its text to Parse, which picks the two sections and calls the
 * Read overload that fits each field's type. A value that cannot be used leaves its field
 * untouched.
 */
#include "app/GameConfig.h"

#include "platform/JsonInput.h"
#include "platform/Log.h"

#include <fstream>
#include <sstream>

namespace solitaire::app {
namespace {

// Only a JSON boolean is accepted: 1 or a quoted "true" is logged and ignored. An absent key or
// null returns without a warning, since leaving a setting out is normal.
void Read(const nlohmann::json& section, const char* key, bool& value, const std::string& origin) {
    auto found = section.find(key);
    if (found == section.end() || found->is_null()) return;
    if (found->is_boolean())
        value = found->get<bool>();
    else
        Logger::Warning(LogGroups::System, origin + ": \"" + key + "\" is not true or false; it stays off");
}

void Read(const nlohmann::json& section, const char* key, std::string& value, const std::string& origin) {
    auto found = section.find(key);
    if (found == section.end() || found->is_null()) return;
    if (found->is_string())
        value = found->get<std::string>();
    else
        Logger::Warning(LogGroups::System, origin + ": \"" + key + "\" is not a text; no address is used");
}

const nlohmann::json& Section(const nlohmann::json& root, const char* name) {
    // Static because the function returns a reference, which would dangle if the fallback were a
    // local object.
    static const nlohmann::json empty = nlohmann::json::object();
    auto found = root.find(name);
    // Both arms are const lvalues, so nothing is copied. The result may point into root, which
    // must therefore outlive it, as it does in Parse.
    return found != root.end() && found->is_object() ? *found : empty;
}

}  // namespace

GameConfig GameConfig::Parse(const std::string& text, const std::string& origin) {
    GameConfig config;
    auto root = JsonInput::TryParse(text);
    // Valid JSON that is not an object, such as a list, counts as damaged too.
    if (!root || !root->is_object()) {
        Logger::Warning(LogGroups::System, origin + " is damaged: the build variant and the links keep their defaults");
        return config;
    }
    const nlohmann::json& variant = Section(*root, "variant");
    Read(variant, "isNormalModeOnly", config.variant.IsNormalModeOnly, origin);
    Read(variant, "isVegasModeOnly", config.variant.IsVegasModeOnly, origin);
    Read(variant, "is1CardOnly", config.variant.Is1CardOnly, origin);
    Read(variant, "is3CardsOnly", config.variant.Is3CardsOnly, origin);
    const nlohmann::json& links = Section(*root, "links");
    Read(links, "androidContactUs", config.links.androidContactUs, origin);
    Read(links, "iosContactUs", config.links.iosContactUs, origin);
    Read(links, "privacyPolicy", config.links.privacyPolicy, origin);
    Read(links, "termsAndConditions", config.links.termsAndConditions, origin);
    Read(links, "faq", config.links.faq, origin);
    Read(links, "storePage", config.storePage, origin);
    Read(links, "webGame", config.webGame, origin);
    return config;
}

GameConfig GameConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    // Only the file's name goes along as the origin, so warnings show no folder path.
    return Parse(text.str(), file.filename().string());
}

}  // namespace solitaire::app
