// The engine's drawing step: the overlay is asked for, and the draw list is built
// from the active objects in drawing order and handed to the renderer, only when
// the picture changed (an undrawn frame of Advance leaves what changed marked).
#include <algorithm>

#include "platform/engine.h"
#include "platform/render/components.h"

namespace tf {
namespace {

// Hovering moves each channel 16% of the way to white, so 0.5 becomes 0.58; pressing multiplies by
// 0.84, so 0.5 becomes 0.42. Alpha is kept in both cases.
Color Looked(Color c, Engine::PointerLook look) {
    if (look == Engine::PointerLook::Hovered) return {c.r + (1 - c.r) * 0.16f, c.g + (1 - c.g) * 0.16f, c.b + (1 - c.b) * 0.16f, c.a};
    if (look == Engine::PointerLook::Pressed) return {c.r * 0.84f, c.g * 0.84f, c.b * 0.84f, c.a};
    return c;
}

}  // namespace

DrawList Engine::BuildDrawList() {
    DrawList list;
    list.screenWidth = screenWidth_;
    list.screenHeight = screenHeight_;
    list.fullRedraw = fullRedraw_;
    // Building a list uses up the request for a full redraw; the next list asks for one only after
    // another ForceRedraw.
    fullRedraw_ = false;
    // With no main camera the list keeps its default clear colour, size and camera position.
    if (Camera* cam = Camera::main()) {
        list.clearColor = cam->backgroundColor;
        list.orthographicSize = cam->orthographicSize;
        Vec3 p = cam->gameObject()->position();
        list.cameraPosition = {p.x, p.y};
    }
    // The sort keys travel beside each item, since DrawItem itself is not asked for layer, order
    // or depth.
    struct Keyed {
        int layer, order;
        float z;
        std::uint64_t serial;
        int sub;
        DrawItem item;
    };
    std::vector<Keyed> keyed;
    for (GameObject* go : objects_) {
        if (go->destroyed_ || !go->activeInHierarchy()) continue;
        Vec3 pos = go->position();
        Vec3 scale = go->lossyScale();
        const PointerLook look = LookOf(go);
        // The sink grows with the object's vertical scale. It moves graphics and text, but not
        // particles, which are placed from their system's own origin.
        if (look == PointerLook::Pressed) pos.y -= kPressedSink * scale.y;
        // Keys: the object, then which of its components, then which particle.
        std::uint64_t part = 0;
        for (auto& c : go->components_) {
            // The serial starts at bit 24, the component index fills bits 16 to 23 and the low 16
            // bits are left for particles. Serial 5 with component 2 gives 5 * 16777216 + 2 *
            // 65536 = 84017152. Components that draw nothing are counted too, so hiding one does
            // not change the keys of the others.
            const std::uint64_t key = go->serial_ << 24 | (part++ & 0xff) << 16;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                if (!g->sprite() || g->color().a <= 0) continue;
                Vec2 size = g->DrawSize(), pivot = g->DrawPivot();
                float w = size.x * scale.x, h = size.y * scale.y;
                // Only an exact zero is dropped; a negative scale passes through as a negative
                // width or height.
                if (w == 0 || h == 0) continue;
                DrawItem item;
                item.key = key;
                item.sprite = g->sprite();
                // The pivot is a fraction of the size: at x 3, a width of 2 and a pivot of 0.5 put
                // the left edge at 2.
                item.world = {pos.x - pivot.x * w, pos.y - pivot.y * h, w, h};
                item.color = Looked(g->color(), look);
                keyed.push_back({SortingLayerRank(g->sortingLayer), g->sortingOrder, pos.z, go->serial_, 0, std::move(item)});
            } else if (auto* t = dynamic_cast<TextLabel*>(c.get())) {
                if (t->text().empty() || t->color().a <= 0 || scale.y == 0) continue;
                DrawItem item;
                item.kind = DrawItem::Kind::Text;
                item.key = key;
                item.text = t->text();
                item.anchor = pos;
                item.fontSize = t->fontSize * scale.y;
                // Text darkens with a pressed button but, unlike its graphic, does not brighten
                // under the mouse.
                item.color = look == PointerLook::Pressed ? Looked(t->color(), look) : t->color();
                item.align = t->align;
                item.bold = t->bold;
                item.shadow = t->shadow;
                item.outline = t->outline;
                keyed.push_back({SortingLayerRank(t->sortingLayer), t->sortingOrder, pos.z, go->serial_, 1, std::move(item)});
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
                int sub = 2;
                for (const auto& p : ps->particles()) {
                    if (!ps->particleSprite) break;
                    // Runs from 0 at birth to 1 at the end of life. Halfway through, a particle
                    // has 0.75 of its size and 0.75 of its alpha; at 1 it has half its size and no
                    // alpha. A lifetime of zero counts as ended, which also avoids the division.
                    float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
                    float s = p.size * (1 - 0.5f * life);
                    DrawItem item;
                    item.key = key | (static_cast<std::uint64_t>(sub) & 0xffff);
                    item.sprite = ps->particleSprite;
                    Vec3 at = ps->origin() + p.position;
                    item.world = {at.x - s / 2, at.y - s / 2, s, s};
                    item.color = p.color;
                    item.color.a *= 1 - life * life;
                    // Particles sort by the z of their object, not their own, so a system stays
                    // together among other objects.
                    keyed.push_back({SortingLayerRank(ps->sortingLayer), ps->sortingOrder, pos.z, go->serial_, sub++, std::move(item)});
                }
            }
        }
    }
    // Larger z comes earlier within a layer and order. Ties fall back to creation order, then
    // within one object to graphic (0), text (1) and particles (2 and up), so the order does not
    // flicker between frames.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.sub < b.sub;
    });
    list.items.reserve(keyed.size());
    for (auto& k : keyed) list.items.push_back(std::move(k.item));
    list.overlay = overlay_;
    // Larger depth comes first; items of equal depth keep the order in which OnGUI added them.
    std::stable_sort(list.overlay.begin(), list.overlay.end(),
                     [](const OverlayItem& a, const OverlayItem& b) { return a.depth > b.depth; });
    return list;
}

void Engine::Draw() {
    if (skipDraw_) {
        // The picture waits for the drawn frame; what changed stays marked.
        drewLastFrame_ = false;
        // Leaves before OnGUI is called and before changed_ is cleared, so changes from skipped
        // frames add up until the drawn one.
        return;
    }
    // OnGUI fills the overlay anew each drawn frame, and colour and depth are reset so that the
    // last frame's settings do not carry over.
    overlay_.clear();
    overlayColor = Color::White();
    overlayDepth = 0;
    {
        std::vector<Behaviour*> all = behaviours_;
        for (Behaviour* b : all)
            if (b && b->token_ && b->started_ && b->isActiveAndEnabled()) b->OnGUI();
    }
    // The overlay is rebuilt whether or not it differs, so it is compared with the previous one
    // item by item, order included. A different count settles it at once, which also keeps the
    // index within lastOverlay_.
    bool overlayChanged = overlay_.size() != lastOverlay_.size();
    for (std::size_t i = 0; !overlayChanged && i < overlay_.size(); ++i) {
        const OverlayItem &a = overlay_[i], &b = lastOverlay_[i];
        overlayChanged = !(a.screen.x == b.screen.x && a.screen.y == b.screen.y && a.screen.w == b.screen.w &&
                           a.screen.h == b.screen.h && a.sprite == b.sprite && a.color == b.color && a.depth == b.depth);
    }
    drewLastFrame_ = changed_ || overlayChanged;
    // drewLastFrame_ is set even when no renderer is installed, so input dispatch and
    // SecondsUntilDue see the same value in headless runs.
    if (drewLastFrame_ && renderer_) renderer_->Render(BuildDrawList());
    // Cleared only after OnGUI and the render, so a change marked by an OnGUI call is drawn in
    // this same frame.
    changed_ = false;
    lastOverlay_ = overlay_;
}

}  // namespace tf
