// Text for the SDL back end: fonts opened per point size, and rendered words kept
// as textures in a least-recently-used cache bounded by count and by bytes, so
// animated or changing labels never grow memory without limit. A missing font is
// reported once and text is then simply not drawn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/components.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace tf::sdl {

struct TextStyle {
    int pointSize = 0;
    bool bold = true;
    Color fill = Color::White();  // alpha ignored: the caller applies it when drawing
    Color outline{0, 0, 0, 0};    // alpha 0: none
    int outlinePixels = 0;
    TextAlign align = TextAlign::Center;  // of lines against each other
};

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels, outline included
    int lineHeight = 0;         // of the font, without the outline
    int inkX = 0, inkY = 0, inkW = 0, inkH = 0;  // the drawn pixels' bounds
};

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool available();  // a font can be opened
    // Point size whose line height is about `pixels` tall.
    int PointSizeForLineHeight(float pixels, bool bold);
    // The text rendered in the style; nullptr texture when it cannot be drawn.
    TextTexture Get(const std::string& text, const TextStyle& style);
    void Clear();  // drop textures (after the renderer lost them)
    // Ends a frame: words not asked for in the last kKeptFrames frames go, so the
    // cache holds what is on screen (a rolling score or flying numbers leave dozens
    // of values behind in a second).
    void EndFrame();
    std::size_t entries() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

    static constexpr std::size_t kMaxEntries = 256;
    static constexpr std::uint64_t kKeptFrames = 30;
    // Sized for what one screen shows: a zooming praise word rasterized at many
    // sizes cannot add more than this to peak memory.
    static constexpr std::size_t kMaxBytes = 8u << 20;

private:
    // A font at a size, with an outline of outlinePixels (0: none). An outlined font is
    // a font object of its own: changing the outline of one flushes its glyph cache,
    // and every outlined string would load and hint its glyphs twice anew.
    TTF_Font* Font(int pointSize, bool bold, int outlinePixels = 0);
    struct Entry {
        TextTexture tex;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;  // the frame it was last asked for in
        std::list<std::string>::iterator order;
    };
    SDL_Renderer* renderer_;
    bool ttfReady_ = false, warned_ = false;
    std::string boldPath_, regularPath_;
    float lineRatio_[2] = {0, 0};  // line height per point, [bold]
    using FontKey = std::tuple<int, bool, int>;  // point size, bold, outline pixels
    std::map<FontKey, TTF_Font*> fonts_;
    std::list<FontKey> fontOrder_;  // most recent first
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> order_;  // most recent first
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    void Drop(std::unordered_map<std::string, Entry>::iterator it);
};

}  // namespace tf::sdl
