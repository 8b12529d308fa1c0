// Where the desktop window goes and how big it is, as plain arithmetic so it can be
// tested without a display. The game is drawn for a 9:16 portrait screen: the first
// window is the largest 9:16 window (540 x 960 at most) whose frame fits the usable
// screen area with a margin; a remembered window is reused if it still fits, else
// shrunk and moved back on screen. Rectangles are in screen pixels, y down; a window
// rectangle is its client area, its frame lies outside it.
#pragma once
#include <vector>

namespace tf::sdl {

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

// The frame a window manager draws round the client area.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Below this the blocks (a tenth of the width) would be too small to read.
inline constexpr int kMinWindowWidth = 288, kMinWindowHeight = 512;
inline constexpr int kLargestWindowWidth = 540, kLargestWindowHeight = 960;
inline constexpr int kScreenMargin = 24;

// The first window, centred in the usable area.
IntRect FirstWindow(IntRect usable, FrameBorders frame);
// A remembered client rectangle made to fit one of the usable areas: the area that
// holds its centre (else the first), shrunk to fit keeping its shape, and moved
// so its frame lies inside that area. Without a position it is centred.
IntRect FitWindow(IntRect saved, bool hasPosition, const std::vector<IntRect>& usableAreas, FrameBorders frame);
// The largest 9:16 rectangle centred in an output of w x h pixels: what the game
// draws into, the rest is bars.
IntRect PortraitViewport(int w, int h);

}  // namespace tf::sdl
