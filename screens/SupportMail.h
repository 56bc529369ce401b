#pragma once
// The support mail's link: the address, the subject "Support" and a body that tells the support
// which version and device the player has.
#include "screens/SettingsServices.h"

#include <string>

namespace solitaire::screens {

// The body's text before encoding: "Ver. {version}\nUser: {advertising id}\nDevice: {model}; v.
// {os}\n{width}:{height}".
std::string SupportMailBody(const std::string& version, const DeviceFacts& device);

// The address of a setting ("support@example.org" or "mailto:support@example.org") when it is
// one plain address: one "@", no spaces, and none of the characters that would end the address
// part of a mail link ("?", "&", "#", "%", ","); empty otherwise.
std::string PlainMailAddress(const std::string& setting);

// "mailto:{address}?subject=Support&body=" followed by the percent-encoded two spaces, line
// break, rule, line break and body; empty when the address is not usable. Every character of
// the device's texts is encoded, so none of them can add a header or end the body.
std::string SupportMailLink(const std::string& addressSetting, const std::string& version, const DeviceFacts& device);

}  // namespace solitaire::screens
