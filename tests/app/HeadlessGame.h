#pragma once
// The game as the program runs it, headless, on a data folder of the test's own.
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "platform/runtime/Scene.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "table/SolitaireSessionScript.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace solitaire {

// A fresh, empty folder named after the running test.
inline std::filesystem::path FreshDataDir(const std::string& prefix) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (prefix + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct HeadlessGame {
    // The whole start-up, then `seconds` of frames.
    void Launch(const std::filesystem::path& dataDir, double seconds = 0.1) {
        BackendOptions options;
        options.headless = true;
        backend = std::make_unique<Backend>(options);
        app = CreateSolitaireApplication(*backend, {dataDir});
        host = std::make_unique<HostLoop>(*backend, *app, app->Scene(), output);
        host->Start();
        host->Advance(seconds);
    }
    // Deals the winnable deal of `seed`, draws from the stock and ends the run: the next start
    // resumes that game, one move in.
    void LeaveDealOneMoveIn(int32_t seed) {
        app->StartGameWinDeck(seed);
        host->Advance(2.5);  // the deal animation is over
        app->session->game()->DealCardsFromWasteStack();
        host->Advance(0.5);
        Stop();
    }
    // The process ends: queued database writes are done, the objects go.
    void Stop() {
        if (!app) return;
        Connection::Instance().WaitForScheduledWork();
        host.reset();
        app.reset();
        backend.reset();
        rt::Scene::Instance().EndOfFrame();
    }

    // What the screen shows is what drawing the scene afresh gives: no frame was left undrawn.
    bool ScreenShowsTheSceneAsItIs() {
        SurfacePtr shown = backend->GetRenderer().ReadPixels();
        host->Draw();
        SurfacePtr fresh = backend->GetRenderer().ReadPixels();
        return testsupport::DifferentPixels(shown.get(), fresh.get()) == 0;
    }

    std::unique_ptr<Backend> backend;
    std::ostringstream output;
    std::unique_ptr<SolitaireApplication> app;
    std::unique_ptr<HostLoop> host;
};

}  // namespace solitaire
