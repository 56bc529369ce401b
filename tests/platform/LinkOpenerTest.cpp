/*
 * Checks which links may be handed to another program and how text is encoded to become part of
 * one. IsOpenableLink is the gate that both openers apply before they act, and PercentEncode
 * prepares text so that the finished link still passes it. The openers report through a result
 * with a flag and an error text instead of throwing.
 */
#include "platform/LinkOpener.h"

#include <gtest/gtest.h>

namespace solitaire {

using platform::DesktopLinkOpener;
using platform::IsOpenableLink;
using platform::LoggingLinkOpener;
using platform::PercentEncode;

TEST(LinkOpenerTest, OnlyMailAndWebLinksWithoutSpacesOrControlsMayLeave) {
    struct Case {
        const char* link;
        // The table pins that the scheme is matched in either case, that something must follow it
        // (a host for web links), and that blanks, control characters, DEL and bytes above 127 are
        // refused anywhere in the link.
        bool openable;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"mailto:help@example.org?subject=Support&body=%20", true},
        {"MailTo:help@example.org", true},
        {"mailto:", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"--help", false},
        {"example.org", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm -rf", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x7f", false},
        {"https://ex\xc3\xa4mple.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOpenableLink(c.link), c.openable) << c.link;
}

TEST(LinkOpenerTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode(" \n&=?#%+;:/"), "%20%0A%26%3D%3F%23%25%2B%3B%3A%2F");
    EXPECT_EQ(PercentEncode("\xc3\xa4"), "%C3%A4") << "UTF-8 bytes one by one, upper-case hex";
    // The length is given because a plain literal would end at the zero byte and leave only "a".
    EXPECT_EQ(PercentEncode(std::string("a\0b", 3)), "a%00b");
    // Whatever the text, the result is a link part that cannot end the part or the link.
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    std::string encoded = PercentEncode(all);
    EXPECT_TRUE(IsOpenableLink("mailto:a@b.c?body=" + encoded));
    // The percent sign is not searched for, since the encoding itself produces it.
    EXPECT_EQ(encoded.find_first_of("&?#= "), std::string::npos);
}

TEST(LinkOpenerTest, OpenersRefuseWhatIsNotOpenable) {
    LoggingLinkOpener logging;
    EXPECT_FALSE(logging.Open("file:///etc/passwd").opened);
    // A refused link must not be remembered as the last one opened.
    EXPECT_TRUE(logging.LastLink().empty());
    EXPECT_TRUE(logging.Open("https://example.org").opened);
    EXPECT_EQ(logging.LastLink(), "https://example.org");

    // The desktop opener starts its program only for an openable link; "true" stands in for
    // xdg-open, and a program that does not exist is a clear failure.
    DesktopLinkOpener refusing("false");
    auto refused = refusing.Open("javascript:alert(1)");
    EXPECT_FALSE(refused.opened);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_TRUE(DesktopLinkOpener("true").Open("https://example.org").opened);
    auto missing = DesktopLinkOpener("solitaire-no-such-opener").Open("https://example.org");
    EXPECT_FALSE(missing.opened);
    // The error has to name the program, so that a user can tell what is not installed.
    EXPECT_NE(missing.error.find("solitaire-no-such-opener"), std::string::npos);
}

}  // namespace solitaire
