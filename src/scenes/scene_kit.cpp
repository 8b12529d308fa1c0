// Scene-building helpers.
#include "scenes/scene_kit.h"

#include <algorithm>
#include <cmath>

#include "frontend/popup_manager.h"

namespace tf::scenes {

// The object builders below all come through here, directly or by way of MakeImage. The parent is
// given at creation and the position is local to it; a null parent is used for objects that stand
// outside the canvas, such as the popup manager.
GameObject* MakeObject(Engine& e, GameObject* parent, const std::string& name, Vec3 local) {
    GameObject* go = e.CreateObject(name, parent);
    go->SetLocalPosition(local);
    return go;
}

// Layer and order decide what is drawn over what, so callers have to choose them against their
// neighbours. The sprite may be null, as for the focus ring, which gets its picture later.
Image* MakeImage(Engine& e, GameObject* parent, const std::string& name, Sprite sprite, Vec3 local, Look look) {
    GameObject* go = MakeObject(e, parent, name, local);
    auto* image = go->AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->sortingLayer = look.layer;
    image->sortingOrder = look.order;
    return image;
}

SpriteRenderer* MakeSprite(Engine& e, GameObject* parent, const std::string& name, Sprite sprite, Vec3 local,
                           Look look) {
    GameObject* go = MakeObject(e, parent, name, local);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->sortingLayer = look.layer;
    r->sortingOrder = look.order;
    return r;
}

TextLabel* MakeText(Engine& e, GameObject* parent, const std::string& name, const std::string& text, Vec3 local,
                    float size, Color color, Look look, TextAlign align) {
    GameObject* go = MakeObject(e, parent, name, local);
    auto* label = go->AddComponent<TextLabel>();
    // A request below kSmallestText is raised to it: 21 becomes 24, while 84 stays. Layouts must
    // therefore reckon with at least 24 units for a line.
    label->fontSize = std::max(size, kSmallestText);
    label->SetColor(color);
    label->sortingLayer = look.layer;
    label->sortingOrder = look.order;
    label->align = align;
    label->SetText(text);
    return label;
}

namespace {
// Turns an sRGB channel in 0..1 into linear light: a straight line near black, a power curve above
// it. A channel of 0.5 gives about 0.214.
double Linear(float c) { return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The weights add up to 1, so black gives 0 and white 1. Alpha plays no part, so the result only
// holds for faces that are close to opaque.
double LuminanceOf(Color c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
}  // namespace

// White reads at 4.5:1 on a luminance of 0.183 or less (3:1 for large words); a
// little deeper still, as the face's own shading lightens parts of it. The colour
// keeps its hue.
Color FaceUnderWhite(Color face, bool largeWords) {
    // Contrast with white is 1.05 / (luminance + 0.05), so 5.2 asks for a luminance of about 0.152
    // or less, and 3.4 for about 0.259.
    const double ratio = largeWords ? 3.4 : 5.2;
    Color c = face;
    // Darkens in steps of one hundredth until the ratio is met; a face that is already deep enough
    // comes back unchanged. Each step scales the original face, not the last result, so the three
    // channels keep their proportions. A pure white face ends near 0.42 a channel, well before the
    // limit of 0.2.
    for (float k = 1.0f; k > 0.2f && (1.05 / (LuminanceOf(c) + 0.05)) < ratio; k -= 0.01f)
        c = {face.r * k, face.g * k, face.b * k, face.a};
    return c;
}

// Only a captioned face with alpha 0.9 or more is darkened: through a thinner one the background
// shows, and its contrast can't be worked out from the face alone.
Button* MakeButton(Engine& e, GameObject* parent, const std::string& name, Vec3 local, Vec2 size, Color face,
                   std::function<void()> onClick, Look look, art::Icon* icon, const std::string& caption,
                   float captionSize) {
    // A caption is white: the face is deep enough under it to be read.
    if (!caption.empty() && face.a >= 0.9f) face = FaceUnderWhite(face, captionSize >= kLargeText);
    Color border{1, 1, 1, 0.35f};
    // The corner radius follows the shorter side: a 340 x 104 button gets about 33 units.
    // MakeKeyboardNavigator uses the same 0.32 for its ring, so change both together.
    Image* image = MakeImage(e, parent, name, art::RoundedRect(size.x, size.y, std::min(size.x, size.y) * 0.32f, face, border, 3),
                             local, look);
    GameObject* go = image->gameObject();
    auto* button = go->AddComponent<Button>();
    button->onClick = std::move(onClick);
    // Icon and caption go one order above the face, so whatever lies over a button needs at least
    // two orders more.
    Look inner{look.layer, look.order + 1};
    // The icon takes 62% of the height, about 64 units on a 104 high button, and stops growing at
    // 72.
    float iconSize = std::min(size.y * 0.62f, 72.0f);
    if (icon && caption.empty()) {
        MakeImage(e, go, "Icon", art::IconSprite(*icon, iconSize), {0, 0, 0}, inner);
    } else if (icon) {
        // The icon's centre lies half a height in from the left edge. On a 340 x 104 button that
        // is x = -118, and the caption starts at -71, about 15 units past the icon.
        float x = -size.x / 2 + size.y * 0.5f;
        MakeImage(e, go, "Icon", art::IconSprite(*icon, iconSize), {x, 0, 0}, inner);
        MakeText(e, go, "Label", caption, {x + size.y * 0.45f, 0, 0}, captionSize, Color::White(), inner, TextAlign::Left);
    } else if (!caption.empty()) {
        MakeText(e, go, "Label", caption, {0, 0, 0}, captionSize, Color::White(), inner);
    }
    return button;
}

Toggle* MakeIconToggle(Engine& e, GameObject* parent, const std::string& name, Vec3 local, float size, Color face,
                       art::Icon onIcon, art::Icon offIcon, Look look) {
    // A radius of half the size turns the square into a disc.
    Image* image = MakeImage(e, parent, name, art::RoundedRect(size, size, size * 0.5f, face, {1, 1, 1, 0.35f}, 3), local, look);
    GameObject* go = image->gameObject();
    auto* toggle = go->AddComponent<Toggle>();
    Look inner{look.layer, look.order + 1};
    Image* on = MakeImage(e, go, "On", art::IconSprite(onIcon, size * 0.6f), {0, 0, 0}, inner);
    Image* off = MakeImage(e, go, "Off", art::IconSprite(offIcon, size * 0.6f), {0, 0, 0}, inner);
    toggle->onGraphic = on->gameObject();
    toggle->offGraphic = off->gameObject();
    // Set after both graphics are known, so the toggle starts from a definite off state, and
    // without reporting a change that no player made.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

Toggle* MakeCheckbox(Engine& e, GameObject* parent, const std::string& name, Vec3 local, float size, Look look) {
    // An unseen face on the checkbox's own layer, so a press finds it above its popup.
    Image* face = MakeImage(e, parent, name, art::Solid({0, 0, 0, 0}, size, size), local, look);
    face->SetAlpha(0);
    GameObject* go = face->gameObject();
    auto* toggle = go->AddComponent<Toggle>();
    // The whole square takes the press, including the corners around the round picture.
    toggle->hitSize = {size, size};
    // Both pictures share the face's order; the face is invisible, so nothing is hidden by it.
    Image* on = MakeImage(e, go, "On", art::CheckboxFace(true, size), {0, 0, 0}, look);
    Image* off = MakeImage(e, go, "Off", art::CheckboxFace(false, size), {0, 0, 0}, look);
    toggle->onGraphic = on->gameObject();
    toggle->offGraphic = off->gameObject();
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

void MakePopupPresenter(Engine& e, GameObject* canvas, std::function<void()> onHidden) {
    // The manager stands outside the canvas and stays active, while the dimming and the button it
    // controls start switched off.
    GameObject* popupsGo = MakeObject(e, nullptr, "PopupManager", {0, 0, 0});
    auto* popups = popupsGo->AddComponent<PopupManager>();
    // Order 0 of the Popup layer: over lower layers, but under the Hidden Button at 1 and the
    // panels at 5.
    Image* dim = MakeImage(e, canvas, "Dimming", art::Solid(Rgba(6, 4, 20, 170), 800, 1400), {0, 0, -15}, {"Popup", 0});
    dim->gameObject()->SetActive(false);
    // Invisible, but above everything behind the popup, so a tap beside the popup
    // reaches nothing else.
    Image* face = MakeImage(e, canvas, "Hidden Button", art::Solid({0, 0, 0, 0}, 800, 1400), {0, 0, -16}, {"Popup", 1});
    GameObject* hidden = face->gameObject();
    auto* button = hidden->AddComponent<Button>();
    // The press area is given outright and equals the sprite's size, so the whole transparent
    // sheet catches taps.
    button->hitSize = {800, 1400};
    button->showsStates = false;
    button->onClick = std::move(onHidden);
    hidden->SetActive(false);
    popups->dimmingPop = dim->gameObject();
    popups->hiddenButton = hidden;
}

KeyboardNavigator* MakeKeyboardNavigator(Engine& e, GameObject* canvas) {
    GameObject* go = MakeObject(e, nullptr, "Keyboard", {0, 0, 0});
    auto* nav = go->AddComponent<KeyboardNavigator>();
    // The navigator looks for buttons below this object, so a button placed outside the canvas
    // isn't among the scene's own.
    nav->buttonsRoot = canvas;
    // Above the popups, below the screen fade (drawn over the world).
    Image* ring = MakeImage(e, nullptr, "Focus Ring", nullptr, {0, 0, -30}, {"Top", 50});
    ring->gameObject()->SetActive(false);
    nav->focusRing = ring;
    // Makes the ring for the size it is given: 14 units wider on each side, with the corner radius
    // grown by the same 14. Around a 340 x 104 button that is 368 x 132 with a radius of about 47,
    // so ring and button keep parallel corners.
    nav->ringSprite = [](Vec2 size) {
        float pad = 14;
        return art::RoundedRect(size.x + 2 * pad, size.y + 2 * pad, std::min(size.x, size.y) * 0.32f + pad,
                                Color{1, 1, 1, 0.08f}, Rgba(255, 226, 92), 6);
    };
    return nav;
}

}  // namespace tf::scenes
