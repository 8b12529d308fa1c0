// Font opening and text rasterising for the SDL back end. Lines are composed in
// straight alpha by hand: SDL's surface blending darkens anti-aliased edges when the
// destination is transparent, which would leave grey fringes round every letter.
#include "platform/backend/sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/log.h"

namespace tf::sdl {
namespace {

// Sizes, weights and outlines. A font object holds about 175 KiB once it has drawn
// (its face, the hinter's state for its size, the shaper's tables, its glyphs): the
// labels of a screen and the numbers flying over it fit in twelve; with more a
// 20-block pop, which draws at a dozen new sizes, added megabytes to the peak, and
// with eight the fonts it drops draw their glyphs again (a tenth more CPU in a pop).
constexpr std::size_t kMaxFonts = 12;

bool Readable(const std::string& path) {
    // A regular file only: a pipe in a font's place would hold the start forever.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

// Tries every name in the fonts folder beside the program before any system folder, and within
// each stage the order of names outranks the order of folders. A bundled DejaVu therefore wins
// over a system Quicksand. An empty result means nothing was found.
std::string FindFont(std::initializer_list<const char*> names) {
    std::vector<std::string> dirs;
    // SDL hands over ownership of this string and ends it with a separator, so "fonts/" can be
    // appended directly.
    if (char* base = SDL_GetBasePath()) {
        dirs.push_back(std::string(base) + "fonts/");
        SDL_free(base);
    }
    for (const char* name : names) {
        for (const auto& d : dirs)
            if (Readable(d + name)) return d + name;
    }
    static const char* system[] = {"/usr/share/fonts/truetype/quicksand/", "/usr/share/fonts/truetype/dejavu/"};
    for (const char* name : names)
        for (const char* d : system)
            if (Readable(std::string(d) + name)) return std::string(d) + name;
    return {};
}

// Clamping first keeps out-of-range colours from wrapping in eight bits; 0.5 becomes 127.5 and
// rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Straight-alpha "over" of src onto dst at (x, y); both ARGB8888.
void Over(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    for (int j = 0; j < src->h; ++j) {
        int dy = y + j;
        // Rows and columns outside dst are skipped, so src may hang over any edge.
        if (dy < 0 || dy >= dst->h) continue;
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + j * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int i = 0; i < src->w; ++i) {
            int dx = x + i;
            if (dx < 0 || dx >= dst->w) continue;
            Uint32 sp = s[i];
            unsigned sa = sp >> 24;
            if (sa == 0) continue;
            Uint32 dp = d[dx];
            unsigned da = dp >> 24;
            // An opaque source or an empty destination needs no mixing. Copying also keeps the
            // exact colour instead of a rounded one.
            if (sa == 255 || da == 0) {
                d[dx] = sp;
                continue;
            }
            // Colours are weighted by alpha and divided by the resulting alpha, which keeps the
            // result straight. Alpha 128 over alpha 128 gives fa 0.502, fd 0.25 and oa 0.752,
            // stored as 192; a channel of 255 over 0 becomes 170. oa cannot be zero because sa is
            // above zero here.
            float fa = sa / 255.0f, fd = da / 255.0f * (1 - fa), oa = fa + fd;
            auto ch = [&](int shift) {
                float v = (((sp >> shift) & 255) * fa + ((dp >> shift) & 255) * fd) / oa;
                return static_cast<Uint32>(std::lround(v)) << shift;
            };
            d[dx] = (static_cast<Uint32>(std::lround(oa * 255)) << 24) | ch(16) | ch(8) | ch(0);
        }
    }
}

// Returns at least one line, even for empty text, and keeps blank ones: "a\n" gives "a" and "".
// Get relies on this when it subtracts one from the count.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() != 0) {
        log::Warn(std::string("text disabled, the font library failed to start: ") + TTF_GetError());
        warned_ = true;
        // ttfReady_ stays false, so Font returns null from here on and the destructor does not
        // call TTF_Quit.
        return;
    }
    ttfReady_ = true;
    boldPath_ = FindFont({"Quicksand-Bold.ttf", "DejaVuSans-Bold.ttf"});
    regularPath_ = FindFont({"Quicksand-Medium.ttf", "DejaVuSans.ttf"});
    // Each weight stands in for the other, so both paths are empty only when no font was found at
    // all.
    if (regularPath_.empty()) regularPath_ = boldPath_;
    if (boldPath_.empty()) boldPath_ = regularPath_;
}

// Fonts must be closed while the library is still running, hence TTF_Quit comes last.
TextCache::~TextCache() {
    Clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

// Destroys every cached texture, so handles returned earlier by Get become invalid. Open fonts are
// kept, and the next Get renders the words again.
void TextCache::Clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}

// Really opens a font, or finds it open, so the probe takes a place among the cached fonts.
bool TextCache::available() { return Font(32, true) != nullptr; }

// The cache keeps ownership of the returned font. The pointer holds only until later calls for
// other keys push it out, so it should not be stored.
TTF_Font* TextCache::Font(int pointSize, bool bold, int outlinePixels) {
    if (!ttfReady_) return nullptr;
    // Clamped before the key is built, so sizes 0 and 2 share one font object.
    pointSize = std::clamp(pointSize, 2, 1024);
    const FontKey key{pointSize, bold, outlinePixels};
    // A hit moves the key to the front of fontOrder_, which holds the same keys as fonts_; the
    // linear search is short because kMaxFonts bounds the list.
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        fontOrder_.remove(key);
        fontOrder_.push_front(key);
        return it->second;
    }
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pointSize);
    if (!font) {
        if (!warned_) {
            warned_ = true;
            log::Warn(path.empty() ? std::string("no font found (Quicksand or DejaVu Sans), text is not drawn")
                                   : "cannot open font " + path + ": " + TTF_GetError() + "; text is not drawn");
        }
        return nullptr;
    }
    if (outlinePixels > 0) TTF_SetFontOutline(font, outlinePixels);
    // Room is made only after the new font has opened, so a failed open costs no cached font.
    if (fonts_.size() >= kMaxFonts) {
        auto oldest = fontOrder_.back();
        fontOrder_.pop_back();
        TTF_CloseFont(fonts_[oldest]);
        fonts_.erase(oldest);
    }
    fonts_[key] = font;
    fontOrder_.push_front(key);
    return font;
}

// Measures the font once per weight at 100 points and scales from there. A height of 125 gives a
// ratio of 1.25, so 40 pixels ask for 32 points. Zero means not measured yet; without a font it
// stays zero and pixels are taken as points.
int TextCache::PointSizeForLineHeight(float pixels, bool bold) {
    float& ratio = lineRatio_[bold ? 1 : 0];
    if (ratio == 0) {
        TTF_Font* ref = Font(100, bold);
        if (!ref) return std::max(2, static_cast<int>(std::lround(pixels)));
        ratio = static_cast<float>(TTF_FontHeight(ref)) / 100.0f;
    }
    return std::max(2, static_cast<int>(std::lround(pixels / ratio)));
}

TextTexture TextCache::Get(const std::string& text, const TextStyle& style) {
    // Asked for even when the texture is cached, which also keeps this font recent.
    TTF_Font* font = Font(style.pointSize, style.bold);
    if (!font || text.empty()) return {};
    bool outlined = style.outline.a > 0 && style.outlinePixels > 0;
    char head[96];
    // Everything that changes the pixels goes into the key. Fill alpha is left out because the
    // letters are rendered opaque.
    std::snprintf(head, sizeof head, "%d|%d|%d|%02x%02x%02x|%02x%02x%02x%02x|%d|", style.pointSize, style.bold ? 1 : 0,
                  static_cast<int>(style.align), Byte(style.fill.r), Byte(style.fill.g), Byte(style.fill.b),
                  Byte(style.outline.r), Byte(style.outline.g), Byte(style.outline.b), outlined ? Byte(style.outline.a) : 0,
                  outlined ? style.outlinePixels : 0);
    // The text comes last, so a '|' inside it cannot be mistaken for a field separator.
    std::string key = head + text;
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Splicing moves the list node without invalidating the iterator stored in the entry.
        order_.splice(order_.begin(), order_, it->second.order);
        it->second.lastUsed = frame_;
        return it->second.tex;
    }

    const int o = outlined ? style.outlinePixels : 0;
    const SDL_Color fill{Byte(style.fill.r), Byte(style.fill.g), Byte(style.fill.b), 255};
    const SDL_Color edge{Byte(style.outline.r), Byte(style.outline.g), Byte(style.outline.b), Byte(style.outline.a)};
    std::vector<SDL_Surface*> rendered;
    // Starts at one so that text made only of newlines still gets a valid surface.
    int width = 1;
    auto lines = SplitLines(text);
    for (const auto& line : lines) {
        // A blank or failed line stays in the list as null, so the index still gives its vertical
        // position.
        SDL_Surface* s = nullptr;
        if (!line.empty()) {
            SDL_Surface* body = TTF_RenderUTF8_Blended(font, line.c_str(), fill);
            // The outlined font comes second: the plain one was used last, so making
            // room for the other never closes it.
            TTF_Font* rimFont = body && outlined ? Font(style.pointSize, style.bold, o) : nullptr;
            if (rimFont) {
                SDL_Surface* rim = TTF_RenderUTF8_Blended(rimFont, line.c_str(), edge);
                if (rim) {
                    // The outlined surface extends o pixels further on each side, so the plain
                    // letters go at (o, o) to sit centred on their rim.
                    Over(rim, body, o, o);
                    SDL_FreeSurface(body);
                    body = rim;
                }
            }
            s = body;
        }
        if (s) width = std::max(width, s->w);
        rendered.push_back(s);
    }
    const int skip = TTF_FontLineSkip(font);
    // Two lines with a skip of 40, a font height of 38 and an outline of 2 need 40 + 38 + 4 = 82
    // pixels.
    const int height = skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font) + 2 * o;
    SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (all) {
        SDL_FillRect(all, nullptr, 0);
        for (std::size_t i = 0; i < rendered.size(); ++i) {
            if (!rendered[i]) continue;
            int w = rendered[i]->w;
            // For a 60 pixel line in a width of 100, x is 0, 40 or 20 for left, right and centre.
            int x = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? width - w : (width - w) / 2;
            Over(all, rendered[i], x, static_cast<int>(i) * skip);
        }
    }
    for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
    if (!all) return {};
    // Bounds of the visible pixels, so lettering can fill its box with ink rather
    // than with the font's line spacing.
    int ix0 = width, iy0 = height, ix1 = -1, iy1 = -1;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(all->pixels) + y * all->pitch);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) > 16) {
                ix0 = std::min(ix0, x), ix1 = std::max(ix1, x);
                iy0 = std::min(iy0, y), iy1 = std::max(iy1, y);
            }
    }
    // With no pixel above the threshold the whole surface counts as ink, so the bounds are never
    // empty or negative.
    if (ix1 < 0) ix0 = iy0 = 0, ix1 = width - 1, iy1 = height - 1;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, all);
    SDL_FreeSurface(all);
    if (!tex) return {};
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);

    Entry e;
    e.tex = {tex, width, height, TTF_FontHeight(font), ix0, iy0, ix1 - ix0 + 1, iy1 - iy0 + 1};
    // The cast comes first so the product is computed in size_t. A 512 x 128 texture counts 262144
    // bytes, and 32 of those fill kMaxBytes.
    e.bytes = static_cast<std::size_t>(width) * height * 4;
    // Evicts from the back until both limits hold. It stops at an empty cache, so a single texture
    // above the byte limit is still stored.
    while (!order_.empty() && (entries_.size() >= kMaxEntries || bytes_ + e.bytes > kMaxBytes))
        Drop(entries_.find(order_.back()));
    e.lastUsed = frame_;
    order_.push_front(key);
    e.order = order_.begin();
    bytes_ += e.bytes;
    // Copied before the entry is moved into the map. The cache still owns the texture, so the
    // caller must not destroy it.
    TextTexture out = e.tex;
    entries_.emplace(std::move(key), std::move(e));
    return out;
}

// The list node is erased through the iterator held in the entry, so the entry itself has to go
// last.
void TextCache::Drop(std::unordered_map<std::string, Entry>::iterator it) {
    bytes_ -= it->second.bytes;
    SDL_DestroyTexture(it->second.tex.texture);
    order_.erase(it->second.order);
    entries_.erase(it);
}

void TextCache::EndFrame() {
    ++frame_;
    // The least recently asked for are at the back.
    while (!order_.empty()) {
        auto last = entries_.find(order_.back());
        // Get refreshes lastUsed and moves the entry to the front together, so the list is sorted
        // by age and the first entry young enough ends the scan. A word last used in frame 10
        // survives when frame_ is 40 and goes at 41.
        if (last->second.lastUsed + kKeptFrames >= frame_) break;
        Drop(last);
    }
}

}  // namespace tf::sdl
