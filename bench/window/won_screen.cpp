// The game in its window, won on cue, for measuring what the won screen costs: plays the script
// given on standard input in the window, with one command more, `win`, which wins the game in
// progress at once (as if its last card had gone home). Usage:
//   solitaire-won-screen DATA_DIR < script      e.g. "wait 3\nwin\nwait 60\n"
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "table/SolitaireSessionScript.h"

#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    using namespace solitaire;
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " DATA_DIR < script\n";
        return 2;
    }
    const std::string script{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    int result = 0;
    {
        Backend backend(BackendOptions{});
        auto app = CreateSolitaireApplication(backend, {argv[1]});
        HostLoop host(backend, *app, app->Scene(), std::cout);
        host.Commands().Define("win", {}, "win", [&](const commandscript::Command&) {
            app->session->game()->TriggerGameWon();
        });
        try {
            result = host.RunWindow(host.Commands().ParseText(script));
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            result = 1;
        }
        std::cerr << "frames: " << host.FrameCount() << " stepped, " << host.DrawnFrameCount() << " drawn, "
                  << backend.Drawer().PartialFrames() << " of them in part\n";
    }
    Connection::ShutdownIfRunning();
    return result;
}
