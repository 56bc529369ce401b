// Which renderer a window takes: the one asked for, or the software renderer where OpenGL
// would only rasterise on the processor.
#include "platform/sdl/Renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace solitaire {

namespace {

// The names mix real drivers of both kinds, so the check has to work on parts of a longer string:
// versions, chip names and bus details surround the telling word.
TEST(RendererChoiceTest, SoftwareRasterisersAreKnownByTheirOpenGlNames) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Google SwiftShader",
                             "Software Rasterizer", "Mesa DRI swrast"})
        EXPECT_TRUE(IsSoftwareRasteriser(name)) << name;
    // The AMD name contains "LLVM 15.0.6", just as the llvmpipe name above does, so a match on
    // "LLVM" alone would wrongly reject a real graphics card.
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce RTX 3060/PCIe/SSE2",
                             "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", ""})
        EXPECT_FALSE(IsSoftwareRasteriser(name)) << name;
}

// Each row supplies its own environment and device list through two callables, so the result does
// not depend on the machine that runs the test.
TEST(RendererChoiceTest, TheEnvironmentAndTheMachinesDevicesDecide) {
    struct Case {
        const char* what;
        WindowRenderer asked;
        std::map<std::string, std::string> environment;
        std::set<std::string> devices;
        // Automatic is a valid result too: it leaves the decision open until the renderer is
        // running.
        WindowRenderer chosen;
    };
    const std::set<std::string> gpu{"/dev/dri/renderD128", "/dev/dri/card0"};
    // Rows differ from a neighbour in one input, which shows the precedence. With no devices
    // Automatic gives Software; adding the override "accelerated" turns that into Accelerated,
    // while "fast" falls back to the device check and gives Software again.
    const Case cases[] = {
        {"asked for software", WindowRenderer::Software, {}, gpu, WindowRenderer::Software},
        {"asked for accelerated", WindowRenderer::Accelerated, {}, {}, WindowRenderer::Accelerated},
        {"a graphics device: accelerated, checked once running", WindowRenderer::Automatic, {}, gpu,
         WindowRenderer::Automatic},
        {"an NVIDIA device", WindowRenderer::Automatic, {}, {"/dev/nvidiactl"}, WindowRenderer::Automatic},
        {"no graphics device (a virtual X server)", WindowRenderer::Automatic, {}, {}, WindowRenderer::Software},
        {"Mesa forced to software", WindowRenderer::Automatic, {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, gpu,
         WindowRenderer::Software},
        {"LIBGL_ALWAYS_SOFTWARE=0 forces nothing", WindowRenderer::Automatic, {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, gpu,
         WindowRenderer::Automatic},
        {"Gallium's llvmpipe", WindowRenderer::Automatic, {{"GALLIUM_DRIVER", "llvmpipe"}}, gpu,
         WindowRenderer::Software},
        {"the override: software", WindowRenderer::Automatic, {{"SOLITAIRE_RENDERER", "software"}}, gpu,
         WindowRenderer::Software},
        {"the override: accelerated", WindowRenderer::Automatic, {{"SOLITAIRE_RENDERER", "accelerated"}}, {},
         WindowRenderer::Accelerated},
        {"an unknown override is ignored", WindowRenderer::Automatic, {{"SOLITAIRE_RENDERER", "fast"}}, {},
         WindowRenderer::Software},
        {"SDL's own choice stands", WindowRenderer::Automatic, {{"SDL_RENDER_DRIVER", "opengl"}}, {},
         WindowRenderer::Accelerated},
        {"the program's own choice beats the environment", WindowRenderer::Accelerated,
         {{"SOLITAIRE_RENDERER", "software"}}, {}, WindowRenderer::Accelerated},
    };
    for (const Case& c : cases) {
        // An unset variable yields nullptr, as getenv does. The returned pointer refers to the
        // string held in the case's map, which outlives the call.
        auto environment = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        auto exists = [&](const char* path) { return c.devices.count(path) != 0; };
        EXPECT_EQ(ChooseWindowRenderer(c.asked, environment, exists), c.chosen) << c.what;
    }
}

}  // namespace

}  // namespace solitaire
