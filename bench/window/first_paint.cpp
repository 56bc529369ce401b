// How long a program takes from its start to its first painted window, told by the X server
// itself: the window's map event, then the damage events of what is drawn into it (no polling
// of pixels). Usage: solitaire-first-paint COMMAND [ARGS...]; prints the milliseconds from the
// start to the map and to the first damage that, added to the earlier ones, covers nine tenths
// of the window, then ends the program.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Toolkits make input-only windows too, which have no pictures to watch: that refusal is expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Cells of 8 x 8 pixels: how much of the window has been painted so far.
struct Coverage {
    int columns = 0, rows = 0;
    std::vector<bool> cells;
    long painted = 0;
    void Resize(int width, int height) {
        columns = (width + 7) / 8;
        rows = (height + 7) / 8;
        cells.assign(size_t(columns) * size_t(rows), false);
        painted = 0;
    }
    void Add(int x, int y, int w, int h) {
        for (int r = std::max(0, y / 8); r < std::min(rows, (y + h + 7) / 8); ++r)
            for (int c = std::max(0, x / 8); c < std::min(columns, (x + w + 7) / 8); ++c)
                if (!cells[size_t(r) * size_t(columns) + size_t(c)]) {
                    cells[size_t(r) * size_t(columns) + size_t(c)] = true;
                    ++painted;
                }
    }
    bool MostlyPainted() const { return columns > 0 && painted * 10 >= long(columns) * rows * 9; }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("exec");
        _exit(127);
    }
    // Every window the program makes is watched from its creation on, before anything can be
    // drawn into it; the program's window is the mapped one that gets painted (toolkits map and
    // destroy helper windows on the way).
    struct Watched {
        Coverage coverage;
        double mappedAt = -1;
    };
    std::map<Window, Watched> windows;
    const int descriptor = ConnectionNumber(display);
    while (MsSince(start) < 20000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                const Window window = event.xcreatewindow.window;
                XDamageCreate(display, window, XDamageReportRawRectangles);
                XSelectInput(display, window, StructureNotifyMask);
                windows[window].coverage.Resize(event.xcreatewindow.width, event.xcreatewindow.height);
            } else if (event.type == DestroyNotify) {
                windows.erase(event.xdestroywindow.window);
            } else if (event.type == ConfigureNotify && windows.count(event.xconfigure.window)) {
                windows[event.xconfigure.window].coverage.Resize(event.xconfigure.width, event.xconfigure.height);
            } else if (event.type == MapNotify && windows.count(event.xmap.window)) {
                Watched& watched = windows[event.xmap.window];
                if (watched.mappedAt < 0) watched.mappedAt = MsSince(start);
            } else if (event.type == damageEvent + XDamageNotify) {
                auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
                auto found = windows.find(damage->drawable);
                if (found == windows.end() || found->second.mappedAt < 0) continue;
                Coverage& coverage = found->second.coverage;
                coverage.Add(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
                if (coverage.MostlyPainted()) {
                    std::printf("mapped %.1f ms, painted %.1f ms\n", found->second.mappedAt, MsSince(start));
                    kill(child, SIGTERM);
                    waitpid(child, nullptr, 0);
                    return 0;
                }
            }
        }
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(descriptor, &ready);
        timeval wait{0, 20000};
        select(descriptor + 1, &ready, nullptr, nullptr, &wait);
    }
    std::fprintf(stderr, "no painted window within 20 s\n");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 1;
}
