/*
 * Checks how a support mail is put together: the readable body with the facts about the device,
 * the mailto link that carries this body percent-encoded, and the address taken from a setting.
 * The address decides whether there is a link at all, as a setting that is not one plain address
 * gives an empty string for both.
 */
#include "platform/LinkOpener.h"
#include "screens/SupportMail.h"

#include <gtest/gtest.h>

namespace solitaire {

using namespace solitaire::screens;

TEST(SupportMailTest, TheBodyTellsVersionUserDeviceAndScreen) {
    DeviceFacts device{"0000-ad", "iPhone13,4", "iOS 17.2", 1170, 2532};
    EXPECT_EQ(SupportMailBody("1.0.0", device), "Ver. 1.0.0\nUser: 0000-ad\nDevice: iPhone13,4; v.iOS 17.2\n1170:2532");
}

TEST(SupportMailTest, DeviceTextCannotChangeTheLink) {
    // A model name that tries to add a recipient and a header, and to end the body.
    DeviceFacts device{"id&to=x@evil.org", "Pixel\r\nBcc: x@evil.org", "14#frag?q=1 %41", 1, 2};
    std::string link = SupportMailLink("help@example.org", "1.0 beta", device);
    // A search backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(link.rfind("mailto:help@example.org?subject=Support&body=", 0), 0u) << link;
    std::string body = link.substr(std::string("mailto:help@example.org?subject=Support&body=").size());
    // What follows the prefix must be one single field. A raw "&" or "#" would end the body early,
    // and a raw line break or blank has no place in a link.
    EXPECT_EQ(body.find_first_of("&?#= \r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Pixel%0D%0ABcc%3A%20x%40evil.org"), std::string::npos) << body;
    // The device text holds "%41". Left as it is, it would be decoded to "A" in the mail; encoded
    // as "%2541", it comes back as the text that was put in.
    EXPECT_NE(body.find("%2541"), std::string::npos) << "a percent sign of the device is encoded too";
    EXPECT_TRUE(platform::IsOpenableLink(link));
}

TEST(SupportMailTest, OnlyAPlainAddressMakesALink) {
    struct Case {
        const char* setting;
        const char* address;  // empty: no link, the button is hidden
    } cases[] = {
        {"help@example.org", "help@example.org"},
        {"mailto:help@example.org", "help@example.org"},
        {"MAILTO:first.last+solitaire@example.org", "first.last+solitaire@example.org"},
        {"", ""},
        {"mailto:", ""},
        {"help", ""},
        {"@example.org", ""},
        {"help@", ""},
        {"a@b@c", ""},
        {"help@example.org?cc=x@evil.org", ""},
        {"help@example.org&body=x", ""},
        {"help@example.org,x@evil.org", ""},
        {"help @example.org", ""},
        {"help@example.org\n", ""},
        {"h%65lp@example.org", ""},
    };
    // The scheme is removed in lower and upper case. A second "@", a comma, a blank, a line break,
    // a percent sign or an added field makes the setting refused as a whole, not cut down to its
    // good part. The link must be empty in the same cases as the address.
    for (const Case& c : cases) {
        EXPECT_EQ(PlainMailAddress(c.setting), c.address) << c.setting;
        EXPECT_EQ(SupportMailLink(c.setting, "1", {}).empty(), std::string(c.address).empty()) << c.setting;
    }
}

}  // namespace solitaire
