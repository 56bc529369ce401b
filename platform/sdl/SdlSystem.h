#pragma once
#include <cstdint>
#include <string>

namespace solitaire {

// Starts and stops SDL, SDL_ttf and SDL_image for the life of the program. Headless selects the
// dummy video driver unless the caller already chose one, so no display is needed.
class SdlSystem {
public:
    // Throws NoDisplayError when a window is wanted but no display can be reached, and
    // std::runtime_error for any other start-up failure.
    explicit SdlSystem(bool headless);
    ~SdlSystem();
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;

    std::string VideoDriver() const;
    // Milliseconds since SDL started in this process (the platform's own start-up figure).
    static std::uint32_t MillisecondsSinceStart();
};

struct NoDisplayError : std::exception {
    explicit NoDisplayError(std::string reason) : reason_(std::move(reason)) {}
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    std::string reason_;
};

}  // namespace solitaire
