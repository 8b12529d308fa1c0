// Procedural art of the game: every picture is drawn in code at first use and
// cached, so the game ships no image files. All functions are deterministic and
// cheap enough to call at scene build time (results are cached by their arguments).
// Sizes are world units at scale 1; pixel resolution is about 2 pixels per world
// unit so pictures stay crisp on large windows.
#pragma once
#include <string>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace tf::art {

// Block colours 0 blue, 1 green, 2 purple, 3 red, 4 yellow: the same hues as the
// bubble colour table, tuned to stay apart under colour-vision deficiencies.
Color BlockColor(int colorType);
// A rounded glossy block of about 60 inside its 64 x 64 cell, pivot at the lower-left
// corner; the selected look is lighter with a white outline and a faint glow. With
// symbol, the face carries its colour's shape (circle, triangle, diamond, square, star).
Sprite Block(int colorType, bool selected, bool symbol = false);
// The opaque band behind the score line; pivot at the middle of its lower edge.
Sprite HeaderBand(float width, float height);
// The face of a settings checkbox: a green disc with a tick, or an empty grey ring.
Sprite CheckboxFace(bool on, float size);

// Night-blue to violet vertical gradient with a few large faint circles; 660 x 1160, centred.
Sprite Background();
// A rounded rectangle, centred pivot: fill, border and corner radius in world units.
Sprite RoundedRect(float width, float height, float radius, Color fill, Color border = {0, 0, 0, 0},
                   float borderWidth = 0);
// A solid one-colour square (for dimming layers and the fade overlay), centred pivot.
Sprite Solid(Color color, float width = 4, float height = 4);
// Soft round particle and a four-pointed sparkle, white (tinted by the particle colour).
Sprite SoftDot();
Sprite Sparkle();

enum class Icon { Classic, Timed, Move, OneStage, Pause, SoundOn, SoundOff, Play, Restart, Home, Close,
                  Leaderboard, Achievements, Settings, Info, Star, Check };
// A white icon on a transparent background, centred pivot, size x size world units.
Sprite IconSprite(Icon icon, float size = 64, Color color = Color::White());

// Big bold lettering with an outline (praise texts, result banners), centred pivot.
Sprite Lettering(const std::string& text, float width, float height, Color fill, Color outline);

}  // namespace tf::art
