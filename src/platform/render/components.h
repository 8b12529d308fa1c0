// Drawn and interactive components: sprites, images, text labels, toggles,
// buttons, particle systems and the orthographic camera. Every setter that
// changes the picture tells the engine, which redraws only when something changed.
// Sorting: by sorting layer (Background < Default < Foreground < UI < Popup < Top),
// then sorting order, then depth (larger z is farther and drawn first).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"

namespace tf {

int SortingLayerRank(const std::string& layer);

class Graphic : public Component {
public:
    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite sprite);
    Color color() const { return color_; }
    void SetColor(Color color);
    void SetAlpha(float a) { Color c = color_; c.a = a; SetColor(c); }
    // Size in world units at scale 1; zero means the sprite's own size.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot);
    bool usesOwnPivot = false;  // true: pivot_ overrides the sprite's pivot
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    bool raycastTarget = false;  // buttons and toggles hit-test their graphic

    Vec2 DrawSize() const;
    Vec2 DrawPivot() const;

protected:
    void Changed() const;
    Sprite sprite_;
    Color color_ = Color::White();
    Vec2 size_{0, 0};
    Vec2 pivot_{0.5f, 0.5f};
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Graphic> {};
class Image : public Cloneable<Image, Graphic> {
public:
    Image() { sortingLayer = "UI"; }
};

enum class TextAlign { Left, Center, Right };

class TextLabel : public Cloneable<TextLabel> {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);  // traced when it changes
    Color color() const { return color_; }
    void SetColor(Color c);
    float fontSize = 32;  // world units, cap height roughly
    TextAlign align = TextAlign::Center;
    bool bold = true;
    bool shadow = true;
    Color outline{0, 0, 0, 0};  // alpha 0: no outline
    std::string sortingLayer = "UI";
    int sortingOrder = 0;

private:
    std::string text_;
    Color color_ = Color::White();
};

// A clickable area the size of its object's Graphic (or of hitSize when set).
class Button : public Cloneable<Button> {
public:
    std::function<void()> onClick;
    bool interactable = true;
    Vec2 hitSize{0, 0};
    bool showsStates = true;  // brightens under the pointer, sinks while pressed
    void Click();
};

// On/off switch. Setting isOn to a new value fires onValueChanged. The objects
// named in onGraphic/offGraphic (children) are shown by state.
class Toggle : public Cloneable<Toggle> {
public:
    bool isOn() const { return on_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    std::function<void(bool)> onValueChanged;
    GameObject* onGraphic = nullptr;   // shown while on (e.g. a check mark or a muted icon)
    GameObject* offGraphic = nullptr;  // shown while off
    bool interactable = true;
    Vec2 hitSize{0, 0};
    bool showsStates = true;  // brightens under the pointer, sinks while pressed
    void Click() { if (interactable) SetIsOn(!on_); }

private:
    void ShowState();
    bool on_ = false;
};

// A burst of particles simulated deterministically. Plays when its object starts.
class ParticleSystem : public Cloneable<ParticleSystem, Behaviour> {
public:
    struct Particle {
        Vec3 position;  // relative to the system's world position when emitted
        Vec3 velocity;
        float age = 0, lifetime = 1;
        float size = 8, rotation = 0;
        Color color;
    };
    Color startColor = Color::White();
    int burstCount = 20;
    float emissionRate = 0;      // particles per second after the burst
    float emissionDuration = 0;  // seconds of continuous emission
    float speedMin = 80, speedMax = 240;
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float sizeMin = 6, sizeMax = 16;
    float gravity = -400;     // world units per second squared
    float spreadDegrees = 360;
    float directionDegrees = 90;
    bool colorVariety = false;  // each particle picks one of the palette colours
    std::vector<Color> palette;
    Sprite particleSprite;
    std::string sortingLayer = "Default";
    int sortingOrder = 10;
    bool playOnStart = true;

    void Start() override;
    void Play();
    void Simulate(float dt);  // called by the engine's tween step
    const std::vector<Particle>& particles() const { return particles_; }
    bool alive() const { return !particles_.empty() || emitting_; }
    Vec3 origin() const { return origin_; }

private:
    void Emit(int count);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitClock_ = 0, emitCarry_ = 0;
    Vec3 origin_;
    std::uint32_t seed_ = 0;
};

// Marks an object whose picture is sized to the camera's view (a background): when
// the screen's shape changes, it is scaled with the view (see FitViewToScreen).
class ScalesWithView : public Cloneable<ScalesWithView, Component> {};

class Camera : public Component {
public:
    float orthographicSize = 570;  // half the visible height in world units
    Color backgroundColor{0.05f, 0.05f, 0.12f, 1};
    // Screen pixels (origin lower-left) to world, at the camera's depth plane.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    static Camera* main();
};

// The screen went from oldW x oldH to the engine's current size: the main camera
// keeps the width it shows (its orthographic size follows the height-to-width
// ratio, the rule the scenes size it by), and objects marked ScalesWithView are
// scaled by the same factor, so a running scene is never cropped.
void FitViewToScreen(class Engine& engine, int oldW, int oldH);

}  // namespace tf
