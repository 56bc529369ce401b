/*
 * Checks links against a small allow-list and passes accepted ones on to be opened. Both openers
 * call IsOpenableLink before anything else and answer a refused link with an error text, so
 * nothing is started or recorded for it. The desktop opener then uses a browser tab or a child
 * process, depending on the build, while the logging one only remembers the link. LinkOpener holds
 * a bare pointer to the installed opener and falls back to a built-in one.
 */
#include "platform/LinkOpener.h"

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace solitaire::platform {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string Refusal(std::string_view link) {
    return "This link cannot be opened: " + std::string(link.substr(0, 80));
}

}  // namespace

bool IsOpenableLink(std::string_view link) {
    for (char c : link) {
        // Plain char may be signed; the cast puts bytes from 0x80 up in the range 128 to 255 for
        // the comparison below.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return false;  // controls, space, DEL and non-ASCII
    }
    // "mailto:" is 7 characters long, so it is refused alone and accepted with one more character.
    if (StartsWithNoCase(link, "mailto:")) return link.size() > 7;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (StartsWithNoCase(link, scheme)) {
            std::string_view rest = link.substr(scheme.size());
            return !rest.empty() && rest.front() != '/';
        }
    return false;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                          byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first: byte 0xC3 gives hex[12] and hex[3], so "%C3".
            out += hex[byte >> 4];
            out += hex[byte & 0x0f];
        }
    }
    return out;
}

LinkResult DesktopLinkOpener::Open(const std::string& link) {
    if (!IsOpenableLink(link)) {
        Logger::Warning(LogGroups::System, "Refused to open a link: " + link.substr(0, 80));
        return {false, Refusal(link)};
    }
#ifdef __EMSCRIPTEN__
    // In the browser the page opens the link in a new tab; the checked link is the only input.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, link.c_str());
    Logger::Info(LogGroups::System, "Opening " + link + " in a new tab");
    return {true, {}};
#else
    // By convention the first entry is the program's own name, and the null ends the list. The
    // pointers borrow program_ and link, which both outlive the spawn call.
    std::vector<char*> argv{program_.data(), const_cast<char*>(link.c_str()), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno; the program is looked up on PATH.
    int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Logger::Warning(LogGroups::System, "Cannot start " + program_ + ": " + std::strerror(error));
        return {false, "Cannot start " + program_ + " to open the link (" + std::strerror(error) + ")."};
    }
    Logger::Info(LogGroups::System, "Opening " + link + " with " + program_);
    // Collected off the main thread so that a slow opener never holds up a frame.
    std::thread([pid, program = program_] {
        int status = 0;
        // A signal can interrupt the wait, so it is repeated; an uncollected child would stay
        // behind as a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Logger::Warning(LogGroups::System, program + " could not open the link");
    }).detach();
    // True means the program was started; its later failure reaches only the log.
    return {true, {}};
#endif
}

LinkResult LoggingLinkOpener::Open(const std::string& link) {
    if (!IsOpenableLink(link)) {
        Logger::Warning(LogGroups::System, "Refused to open a link: " + link.substr(0, 80));
        return {false, Refusal(link)};
    }
    // Set only after the check, so a refused link leaves the previous one in place.
    last_ = link;
    Logger::Info(LogGroups::System, "Link to open (not started in this run): " + link);
    return {true, {}};
}

namespace {
ILinkOpener*& Installed() {
    static ILinkOpener* opener = nullptr;
    return opener;
}
}  // namespace

ILinkOpener& LinkOpener::Instance() {
    static LoggingLinkOpener builtIn;
    return Installed() ? *Installed() : builtIn;
}

// Ownership stays with the caller, who must keep the opener alive until another, or nullptr, is
// installed.
void LinkOpener::Install(ILinkOpener* opener) { Installed() = opener; }

}  // namespace solitaire::platform
