// Which SDL renderer a window gets. A 2D game that redraws only what changed costs
// little to draw in software, while a GL driver costs tens of MiB, a pool of
// threads and tens of milliseconds of start-up; so the accelerated path is taken
// only where a real GPU is likely, and given up again when the driver it lands on
// turns out to rasterise in software after all (llvmpipe, softpipe, swrast).
#pragma once
#include <string>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace tf::sdl {

enum class RendererChoice { Auto, Software, Accelerated };

// "auto", "software", "accelerated"; false for anything else.
bool ParseRendererChoice(std::string_view text, RendererChoice& out);
const char* RendererChoiceName(RendererChoice choice);

// True when a GL_RENDERER string names a driver that rasterises on the CPU.
bool IsSoftwareGlRenderer(std::string_view glRenderer);

struct RendererPick {
    SDL_Renderer* renderer = nullptr;
    bool software = false;
    std::string description;  // for the log: what was chosen and why
};

// Creates the renderer for window as choice asks; renderer is null (with the SDL
// error in description) when none could be made. SDL_RENDER_DRIVER, when set, is
// obeyed under Auto: whoever set it knows the machine.
RendererPick CreateRendererFor(SDL_Window* window, RendererChoice choice);

}  // namespace tf::sdl
