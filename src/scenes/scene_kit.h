// Small builders that scene code uses to lay out objects: sprites, labels,
// buttons and panels, each placed in local coordinates of its parent.
#pragma once
#include <functional>
#include <string>

#include "assets/art/sprites.h"
#include "frontend/keyboard_nav.h"
#include "platform/engine.h"
#include "platform/render/components.h"

namespace tf::scenes {

struct Look {
    std::string layer = "UI";
    int order = 0;
};

GameObject* MakeObject(Engine& e, GameObject* parent, const std::string& name, Vec3 local);
// The quit popup asks in the same words in both scenes.
inline constexpr const char* kQuitHeading = "QUIT?";
inline constexpr const char* kQuitCaption = "Your progress and best scores are kept";
// No label is drawn smaller than this (world units): 11 pixels at the window the
// game opens on a 1366 x 768 screen.
inline constexpr float kSmallestText = 24;
// Words this large (world units) are 18 pixels or more there: 3:1 is enough for them.
inline constexpr float kLargeText = 44;
// A button face deep enough that a white caption on it reads at 4.5:1 (3:1 for large
// words), in its hue.
Color FaceUnderWhite(Color face, bool largeWords = false);
Image* MakeImage(Engine& e, GameObject* parent, const std::string& name, Sprite sprite, Vec3 local, Look look = {});
SpriteRenderer* MakeSprite(Engine& e, GameObject* parent, const std::string& name, Sprite sprite, Vec3 local,
                           Look look = {"Default", 0});
TextLabel* MakeText(Engine& e, GameObject* parent, const std::string& name, const std::string& text, Vec3 local,
                    float size, Color color = Color::White(), Look look = {}, TextAlign align = TextAlign::Center);
// A rounded button with an optional icon and caption; the whole face is clickable.
Button* MakeButton(Engine& e, GameObject* parent, const std::string& name, Vec3 local, Vec2 size, Color face,
                   std::function<void()> onClick, Look look, art::Icon* icon = nullptr, const std::string& caption = "",
                   float captionSize = 30);
// A toggle drawn as a round button whose icon shows the state.
Toggle* MakeIconToggle(Engine& e, GameObject* parent, const std::string& name, Vec3 local, float size, Color face,
                       art::Icon onIcon, art::Icon offIcon, Look look);

// A settings checkbox: a green disc with a tick when on, an empty grey ring when off.
Toggle* MakeCheckbox(Engine& e, GameObject* parent, const std::string& name, Vec3 local, float size, Look look);

// The scene's PopupManager with its dimming layer and the invisible full-screen
// button behind popups, which calls onHidden.
void MakePopupPresenter(Engine& e, GameObject* canvas, std::function<void()> onHidden);

// The scene's keyboard navigator with its focus ring; buttons below canvas are the
// scene's own.
KeyboardNavigator* MakeKeyboardNavigator(Engine& e, GameObject* canvas);

inline Color Rgba(int r, int g, int b, int a = 255) { return Color::FromBytes(r, g, b, a); }

}  // namespace tf::scenes
