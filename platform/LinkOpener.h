#pragma once
// Opening a link outside the program: a support mail, a web page. One small call that every
// screen uses, so that what may leave the program is checked in one place.
//
//   auto result = platform::LinkOpener::Instance().Open("https://example.org/faq");
//   if (!result.opened) ShowError(result.error);
#include <string>
#include <string_view>

namespace solitaire::platform {

// Whether a link may be handed to the system: its scheme is mailto:, http: or https: (in any
// letter case), something follows it (for http and https "//" and a host), and every character
// is printable ASCII without spaces, so that nothing in it can split it or smuggle a second
// argument or command. Text from outside belongs percent-encoded inside it.
bool IsOpenableLink(std::string_view link);

// Percent-encoding of UTF-8 text for a link's query: the unreserved characters A-Z a-z 0-9
// "-" "." "_" "~" stay, every other byte becomes "%" and two upper-case hex digits.
std::string PercentEncode(std::string_view text);

struct LinkResult {
    bool opened = false;
    std::string error;  // why not, for the player
};

class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    // Refuses a link that IsOpenableLink refuses.
    virtual LinkResult Open(const std::string& link) = 0;
};

// The desktop's opener: starts `program` (xdg-open) with the link as its one argument, from an
// argument vector (posix_spawnp, never a shell), and does not wait for it; a thread of its own
// collects the program's end and logs a failure.
class DesktopLinkOpener : public ILinkOpener {
public:
    explicit DesktopLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    LinkResult Open(const std::string& link) override;

private:
    std::string program_;
};

// For runs without a display (headless scripts, tests): checks the link like the desktop opener
// and writes it to the log instead of starting anything.
class LoggingLinkOpener : public ILinkOpener {
public:
    LinkResult Open(const std::string& link) override;
    const std::string& LastLink() const { return last_; }

private:
    std::string last_;
};

// The process's opener: a LoggingLinkOpener until the application installs another.
class LinkOpener {
public:
    static ILinkOpener& Instance();
    static void Install(ILinkOpener* opener);  // nullptr: back to the built-in one
};

}  // namespace solitaire::platform
