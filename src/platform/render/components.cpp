// Drawn and interactive components.
#include "platform/render/components.h"

#include <cmath>
#include <numbers>

#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

int SortingLayerRank(const std::string& layer) {
    static const char* kLayers[] = {"Background", "Default", "Foreground", "UI", "Popup", "Top"};
    for (int i = 0; i < 6; ++i)
        if (layer == kLayers[i]) return i;
    // An unlisted name ranks with "Default".
    return 1;
}

void Graphic::Changed() const {
    // A template stands outside the scene, so editing one asks for no redraw.
    if (gameObject() && !gameObject()->isTemplate() && gameObject()->engine()) gameObject()->engine()->MarkChanged();
}
void Graphic::SetSprite(Sprite sprite) {
    // Setting an equal value must not mark the picture changed: SecondsUntilDue returns 0 while it
    // is, and an idle window loop could not sleep.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    Changed();
}
void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}
void Graphic::SetSize(Vec2 size) {
    if (size == size_) return;
    size_ = size;
    Changed();
}
void Graphic::SetPivot(Vec2 pivot) {
    pivot_ = pivot;
    // From here on DrawPivot ignores the sprite's pivot, even after SetSprite brings in another
    // sprite.
    usesOwnPivot = true;
    Changed();
}
Vec2 Graphic::DrawSize() const {
    // Both sides must be positive; a size of {100, 0} is dropped whole in favour of the sprite's
    // world size.
    if (size_.x > 0 && size_.y > 0) return size_;
    return sprite_ ? sprite_->worldSize : Vec2{0, 0};
}
Vec2 Graphic::DrawPivot() const {
    if (usesOwnPivot || !sprite_) return pivot_;
    return sprite_->pivot;
}

void TextLabel::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    GameObject* go = gameObject();
    if (go && !go->isTemplate() && go->engine()) {
        go->engine()->MarkChanged();
        // What a scene is built with is its configuration, not an event of play.
        if (!go->engine()->buildingScene()) trace::Emit("text", trace::Quote(go->name()) + " " + trace::Quote(text_));
    }
}
void TextLabel::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    if (gameObject() && gameObject()->engine()) gameObject()->engine()->MarkChanged();
}

void Button::Click() {
    if (!interactable || !onClick) return;
    // Traced before the handler runs, so the click comes ahead of whatever the handler traces. A
    // button that is disabled or has no handler leaves no trace.
    if (gameObject()) trace::Emit("click", trace::Quote(gameObject()->name()));
    onClick();
}

void Toggle::ShowState() {
    if (onGraphic) onGraphic->SetActive(on_);
    if (offGraphic) offGraphic->SetActive(!on_);
}
void Toggle::SetIsOn(bool on) {
    if (on == on_) {
        // The graphics are brought in line even when the value stays the same, but onValueChanged
        // is not called.
        ShowState();
        return;
    }
    on_ = on;
    ShowState();
    // Called last, so the handler finds the new value and graphics in place; setting the same
    // value from inside it ends in the early return above.
    if (onValueChanged) onValueChanged(on_);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    on_ = on;
    ShowState();
}

// ---------------------------------------------------------------- particles

namespace {
// A xorshift step: a state of zero would stay zero for good, so the seed must never be zero.
std::uint32_t NextRand(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// The low 24 bits fit a float exactly; the result runs from 0 to 1, both ends included.
float Rand01(std::uint32_t& s) { return static_cast<float>(NextRand(s) & 0xffffff) / 16777215.0f; }
}  // namespace

void ParticleSystem::Start() {
    if (playOnStart) Play();
}

void ParticleSystem::Play() {
    // Each burst's spread comes from the engine's seeded source, so a seed replays the picture too.
    Engine* engine = gameObject() ? gameObject()->engine() : &Engine::Current();
    // The set low bit keeps the seed from being zero, as NextRand requires.
    seed_ = engine->random().LookBits() | 1u;
    // Set before Emit, which stores positions relative to this point.
    origin_ = gameObject() ? gameObject()->position() : Vec3{};
    particles_.clear();
    Emit(burstCount);
    emitting_ = emissionRate > 0 && emissionDuration > 0;
    emitClock_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Emit(int count) {
    Vec3 here = gameObject() ? gameObject()->position() : origin_;
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The spread is centred on the direction: 90 degrees with a spread of 60 gives angles from
        // 60 to 120.
        float angle = (directionDegrees + (Rand01(seed_) - 0.5f) * spreadDegrees) * std::numbers::pi_v<float> / 180;
        float speed = speedMin + (speedMax - speedMin) * Rand01(seed_);
        // Zero during Play; if the object has since moved 10 units, later particles start 10 units
        // from the origin.
        p.position = here - origin_;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        p.lifetime = lifetimeMin + (lifetimeMax - lifetimeMin) * Rand01(seed_);
        p.size = sizeMin + (sizeMax - sizeMin) * Rand01(seed_);
        p.color = startColor;
        if (colorVariety && !palette.empty()) p.color = palette[NextRand(seed_) % palette.size()];
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (emitting_) {
        emitClock_ += dt;
        // The fraction is carried over so that slow rates still emit: at 30 per second and dt
        // 0.05, the first step makes 1 and keeps 0.5, the next makes 2.
        emitCarry_ += emissionRate * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        // Tested after Emit, so the step that crosses the end still emits its full share.
        if (emitClock_ >= emissionDuration) emitting_ = false;
    }
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already counts in the move.
        // Particles emitted just above also age and move by the full dt.
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

// ---------------------------------------------------------------- camera

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().FindObjectOfType<Camera>();
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Engine& e = gameObject() ? *gameObject()->engine() : Engine::Current();
    float h = static_cast<float>(e.screenHeight()), w = static_cast<float>(e.screenWidth());
    // orthographicSize is half the visible height: with size 4.8 and 960 pixels, one pixel is 0.01
    // units, and x = 540 on a 540-pixel screen lies 2.7 right of the camera.
    float unitsPerPixel = 2 * orthographicSize / h;
    Vec3 cam = gameObject() ? gameObject()->position() : Vec3{};
    return {cam.x + (screen.x - w / 2) * unitsPerPixel, cam.y + (screen.y - h / 2) * unitsPerPixel, cam.z + screen.z};
}

// The inverse of ScreenToWorldPoint for the same camera and screen size.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Engine& e = gameObject() ? *gameObject()->engine() : Engine::Current();
    float h = static_cast<float>(e.screenHeight()), w = static_cast<float>(e.screenWidth());
    float pixelsPerUnit = h / (2 * orthographicSize);
    Vec3 cam = gameObject() ? gameObject()->position() : Vec3{};
    return {(world.x - cam.x) * pixelsPerUnit + w / 2, (world.y - cam.y) * pixelsPerUnit + h / 2, world.z - cam.z};
}

void FitViewToScreen(Engine& engine, int oldW, int oldH) {
    const int w = engine.screenWidth(), h = engine.screenHeight();
    if (oldW <= 0 || oldH <= 0 || w <= 0 || h <= 0) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    // In single precision, as the scenes compute the size: half height = width / 2 x h / w.
    const float before = cam->orthographicSize;
    // Keeps the visible width: size 960 at 540x960 shows a half width of 540, so at 1080x960 the
    // size becomes 480.
    const float after = before / (static_cast<float>(oldH) / static_cast<float>(oldW)) *
                        (static_cast<float>(h) / static_cast<float>(w));
    // Written as a negation so that NaN is turned away too; a zero size also stops here, before
    // the division by it.
    if (!(after > 0) || after == before) return;
    cam->orthographicSize = after;
    const float k = after / before;
    // Inactive objects are found as well, so one shown later already has the right scale. The
    // factor multiplies the current scale, so each resize builds on the last.
    for (ScalesWithView* v : engine.FindObjectsOfType<ScalesWithView>()) {
        Vec3 s = v->gameObject()->localScale();
        v->gameObject()->SetLocalScale({s.x * k, s.y * k, s.z});
    }
    engine.ForceRedraw();
}

}  // namespace tf
