/*
 * Turns an address setting and some facts about the device into a ready mail link. SupportMailLink
 * first has PlainMailAddress reduce the setting to a bare address and gives up with an empty
 * string if that fails; otherwise it percent-encodes the text from SupportMailBody and appends it.
 */
#include "screens/SupportMail.h"

#include "platform/LinkOpener.h"

#include <algorithm>

namespace solitaire::screens {

std::string SupportMailBody(const std::string& version, const DeviceFacts& device) {
    return "Ver. " + version + "\nUser: " + device.advertisingIdentifier + "\nDevice: " + device.deviceModel + "; v." +
           device.operatingSystem + "\n" + std::to_string(device.screenWidth) + ":" + std::to_string(device.screenHeight);
}

std::string PlainMailAddress(const std::string& setting) {
    std::string address = setting;
    // The length is tested first, so that begin() + 7 stays inside the string. Only ASCII capitals
    // are folded, so "MailTo:" is removed too.
    if (address.size() >= 7 && std::equal(address.begin(), address.begin() + 7, "mailto:", [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
        }))
        address.erase(0, 7);
    auto at = std::count(address.begin(), address.end(), '@');
    // An empty address has no "@" and is turned away by the count, before front() and back() would
    // be undefined.
    if (at != 1 || address.front() == '@' || address.back() == '@') return {};
    for (char c : address) {
        auto byte = static_cast<unsigned char>(c);
        // The address is not encoded later, so it must pass this list; bytes of non-ASCII
        // characters fail it.
        bool allowed = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       std::string_view("@.-_+=!$'*/^`{|}~").find(c) != std::string_view::npos;
        if (!allowed) return {};
    }
    return address;
}

std::string SupportMailLink(const std::string& addressSetting, const std::string& version, const DeviceFacts& device) {
    std::string address = PlainMailAddress(addressSetting);
    if (address.empty()) return {};
    std::string body = "  \n____________________\n" + SupportMailBody(version, device);
    return "mailto:" + address + "?subject=Support&body=" + platform::PercentEncode(body);
}

}  // namespace solitaire::screens
