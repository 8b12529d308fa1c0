// The renderer decision: see renderer_choice.h for the reasons.
#include "platform/backend/sdl/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace tf::sdl {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A GPU is likely where the kernel offers a render node and nothing forces
// software GL. Other systems (Windows, macOS, phones) always have a GPU driver.
bool GpuLikely(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty and "0" all count as not forced; other values rule the GPU out.
    if (forced && *forced && std::string_view(forced) != "0") {
        why = "LIBGL_ALWAYS_SOFTWARE is set";
        return false;
    }
    std::error_code ec;
    bool node = false;
    // With ec passed, a missing or unreadable /dev/dri yields an empty range instead of an
    // exception, which ends as "no node".
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) node = true;
    if (!node) {
        why = "no GPU render node in /dev/dri";
        return false;
    }
    return true;
#else
    (void)why;
    return true;
#endif
}

// glGetString needs a current GL context, so this is called only just after an OpenGL renderer has
// been created. An empty result means the name could not be read.
std::string GlRendererString() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get) return {};
    const unsigned char* s = get(0x1F01);  // GL_RENDERER
    return s ? reinterpret_cast<const char*>(s) : "";
}

std::string NameOf(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0 && info.name) return info.name;
    return "?";
}

SDL_Renderer* Software(SDL_Window* window) {
    // The window's own framebuffer, never one emulated through GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// Matching is exact and case-sensitive; on false, out keeps its previous value.
bool ParseRendererChoice(std::string_view text, RendererChoice& out) {
    if (text == "auto") out = RendererChoice::Auto;
    else if (text == "software") out = RendererChoice::Software;
    else if (text == "accelerated") out = RendererChoice::Accelerated;
    else return false;
    return true;
}

const char* RendererChoiceName(RendererChoice choice) {
    switch (choice) {
        case RendererChoice::Software: return "software";
        case RendererChoice::Accelerated: return "accelerated";
        case RendererChoice::Auto: break;
    }
    return "auto";
}

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
    std::string s = Lower(glRenderer);
    // These are compared with the lowered string, so new entries must be in lower case.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (s.find(name) != std::string::npos) return true;
    return false;
}

// Tries the accelerated path if choice, hint or GPU check allows it, and otherwise, or when that
// fails, falls through to software. Even Accelerated can therefore end with a software renderer,
// so callers should read pick.software rather than infer it from choice.
RendererPick CreateRendererFor(SDL_Window* window, RendererChoice choice) {
    RendererPick pick;
    std::string why;
    const char* driverHint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool hinted = driverHint && *driverHint;
    // Short-circuiting matters here: GpuLikely runs, and may fill why, only under Auto with no
    // driver hint.
    bool accelerate = choice == RendererChoice::Accelerated ||
                      (choice == RendererChoice::Auto && (hinted || GpuLikely(why)));
    if (choice == RendererChoice::Software) why = "asked for";
    if (accelerate) {
        pick.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (pick.renderer) {
            std::string name = NameOf(pick.renderer);
            // The prefix test covers each SDL driver whose name starts with "opengl", such as
            // "opengles2"; for others gl stays empty and cannot match a software name.
            std::string gl = name.rfind("opengl", 0) == 0 ? GlRendererString() : std::string();
            // Only an unhinted Auto gives the renderer up; an explicit Accelerated or a driver
            // hint keeps even a CPU rasteriser.
            if (choice == RendererChoice::Auto && !hinted && IsSoftwareGlRenderer(gl)) {
                // Drawing through a CPU rasteriser behind GL costs more than drawing directly.
                SDL_DestroyRenderer(pick.renderer);
                pick.renderer = nullptr;
                why = "the GL driver is " + gl + ", a software one";
            } else {
                // A driver hint can select SDL's own software renderer on this path too, so the
                // flag comes from the name actually obtained.
                pick.software = name == "software";
                pick.description = name + " (" + RendererChoiceName(choice) +
                                   (gl.empty() ? std::string() : ", GL driver " + gl) + ")";
                return pick;
            }
        } else if (why.empty()) {
            why = std::string("no accelerated renderer: ") + SDL_GetError();
        }
    }
    pick.renderer = Software(window);
    pick.software = pick.renderer != nullptr;
    if (!pick.renderer) {
        pick.description = SDL_GetError();
        return pick;
    }
    // Reads for example "software (auto: no GPU render node in /dev/dri)".
    pick.description = NameOf(pick.renderer) + " (" + RendererChoiceName(choice) + (why.empty() ? "" : ": " + why) + ")";
    return pick;
}

}  // namespace tf::sdl
