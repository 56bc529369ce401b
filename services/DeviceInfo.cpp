#include "services/DeviceInfo.h"

#include <fmt/format.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <random>

namespace solitaire::services {

DeviceInfo& DeviceInfo::Current() {
    static DeviceInfo current = FromSystem();
    return current;
}

namespace {
std::string LanguageCodeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        if (text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0) return "en";
        size_t end = text.find_first_of("_.@");
        std::string code = text.substr(0, end);
        if (code.size() >= 2 && code.size() <= 3) return code;
    }
    return "en";
}

std::string LanguageName(const std::string& code) {
    static const std::map<std::string, std::string> names = {
        {"en", "English"}, {"fr", "French"},    {"de", "German"},     {"es", "Spanish"},
        {"it", "Italian"}, {"pt", "Portuguese"}, {"nl", "Dutch"},     {"ru", "Russian"},
        {"pl", "Polish"},  {"sv", "Swedish"},    {"da", "Danish"},    {"fi", "Finnish"},
        {"nb", "Norwegian"}, {"no", "Norwegian"}, {"ja", "Japanese"}, {"ko", "Korean"},
        {"zh", "Chinese"}, {"tr", "Turkish"},    {"cs", "Czech"},     {"hu", "Hungarian"},
        {"el", "Greek"},   {"ar", "Arabic"},     {"he", "Hebrew"},    {"uk", "Ukrainian"},
    };
    auto it = names.find(code);
    return it == names.end() ? "Unknown" : it->second;
}
}  // namespace

DeviceInfo DeviceInfo::FromSystem() {
    DeviceInfo info;
    utsname name{};
    if (uname(&name) == 0) info.operatingSystem = fmt::format("{} {} {}", name.sysname, name.release, name.machine);
    else info.operatingSystem = "Unknown";
    info.languageCode = LanguageCodeFromEnvironment();
    info.systemLanguage = LanguageName(info.languageCode);
    return info;
}

float ScreenDpi(const DeviceInfo& device) {
    static const std::map<std::string, float> corrected = {
        {"iPhone12,8", 326.0f}, {"iPhone13,1", 476.0f}, {"iPhone13,2", 460.0f},
        {"iPhone13,3", 460.0f}, {"iPhone13,4", 458.0f},
    };
    auto it = corrected.find(device.deviceModel);
    return it == corrected.end() ? device.screenDpi : it->second;
}

std::string NewGuid() {
    static std::random_device entropy;
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t v = entropy();
        for (int b = 0; b < 4; ++b) bytes[i + b] = uint8_t(v >> (8 * b));
    }
    bytes[6] = uint8_t((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += fmt::format("{:02x}", bytes[i]);
    }
    return out;
}

std::string UtcOffsetText(long offsetSeconds) {
    bool negative = offsetSeconds < 0;
    long s = negative ? -offsetSeconds : offsetSeconds;
    return fmt::format("{}{:02}:{:02}:{:02}", negative ? "-" : "", s / 3600, (s / 60) % 60, s % 60);
}

std::string UtcOffsetText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return UtcOffsetText(local.tm_gmtoff);
}

}  // namespace solitaire::services
