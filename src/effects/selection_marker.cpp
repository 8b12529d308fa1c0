// SelectionMarker: outline, pulse, status line and the lone block's shake.
#include "effects/selection_marker.h"

#include <cmath>

#include "platform/engine.h"

namespace tf {
namespace {

constexpr float kCell = 64;
constexpr float kDark = 10, kLight = 5.2f;
constexpr float kTwoPi = 6.2831853f;

// A one-colour bar, stretched to each edge's size.
Sprite Bar(Color c) {
    auto s = std::make_shared<SpriteData>();
    s->name = "OutlineBar";
    s->width = s->height = 2;
    auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    s->pixels.assign(4, PackRGBA(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    s->worldSize = {2, 2};
    return Sprite(s);
}

}  // namespace

std::string SelectionMarker::TagText(int n) {
    if (n <= 0) return "";
    // A group of one is selected like any other but cannot be popped.
    if (n == 1) return "1 block \xC2\xB7 cannot pop";
    return std::to_string(n) + " blocks \xC2\xB7 +" + std::to_string(5 * n * n);
}

void SelectionMarker::Start() {
    root_ = gameObject()->engine()->CreateObject("Selection Outline", gameObject());
    SetTag("");
}

SelectionMarker::Edge& SelectionMarker::EdgeAt(std::size_t i) {
    while (edges_.size() <= i) {
        Engine* e = gameObject()->engine();
        GameObject* dark = e->CreateObject("Outline Edge", root_);
        auto* d = dark->AddComponent<SpriteRenderer>();
        static const Sprite darkBar = Bar(Color{0.04f, 0.02f, 0.12f, 0.6f});
        d->SetSprite(darkBar);
        d->sortingOrder = 5;
        GameObject* light = e->CreateObject("Outline Light", dark);
        auto* l = light->AddComponent<SpriteRenderer>();
        static const Sprite lightBar = Bar(Color::White());
        l->SetSprite(lightBar);
        l->sortingOrder = 6;
        edges_.push_back({Ref<GameObject>(dark), d, l});
    }
    return edges_[i];
}

void SelectionMarker::SetTag(const std::string& text) {
    if (tag && tag->text() != text) tag->SetText(text);
    // Once the game has ended the line is hidden, whatever it last said (a lone
    // block's "cannot pop" stayed under the result); its text is kept as it was.
    const bool shown = !(board.gameOver && board.gameOver());
    if (tag && tag->gameObject()->activeSelf() != shown) tag->gameObject()->SetActive(shown);
    const bool panel = shown && !text.empty();
    if (tagPanel && tagPanel->activeSelf() != panel) tagPanel->SetActive(panel);
    if (tag) tag->SetColor(text == kHint ? Color{0.78f, 0.82f, 1, 0.8f} : Color::White());
}

void SelectionMarker::ShakeLoneBlock(int x, int y) {
    GameObject* b = board.blockAt ? board.blockAt(x, y) : nullptr;
    if (!b) return;
    shaking_ = Ref<GameObject>(b);
    shakeClock_ = 0;
}

void SelectionMarker::Update() {
    if (!board.blockAt || !board.selectedAt) return;
    std::vector<std::pair<int, int>> cells;
    // While a group pops, its last blocks are still selected for a few frames; they
    // are on their way out, not a new selection.
    const bool open = !board.inputOpen || board.inputOpen();
    if (open)
        for (int x = 0; x < board.columns; ++x)
            for (int y = 0; y < board.rows; ++y)
                if (board.selectedAt(x, y)) cells.push_back({x, y});

    if (cells != selected_) {
        selected_ = cells;
        placedAt_.clear();
        pulseClock_ = cells.empty() ? kPulseSeconds : 0;
        if (cells.size() == 1) ShakeLoneBlock(cells[0].first, cells[0].second);
    }
    // With nothing selected on a board in play, the line says how to play.
    const bool playable = open && (!board.inPlay || board.inPlay());
    SetTag(!cells.empty() ? TagText(static_cast<int>(cells.size())) : playable ? kHint : "");
    PlaceEdges(cells);

    // Pulse: the light line breathes for a moment after a new selection, then rests,
    // so an idle screen stays still.
    if (pulseClock_ < kPulseSeconds) {
        pulseClock_ += Time::deltaTime();
        float a = 1;
        if (!reducedMotion && pulseClock_ < kPulseSeconds) a = 0.85f + 0.15f * std::cos(kTwoPi * pulseClock_ / 0.6f);
        for (std::size_t i = 0; i < edgesInUse_; ++i) edges_[i].lightBar->SetAlpha(a);
    }

    // Shake: the lone block's picture (not its object, which the board may be moving)
    // sways left and right a few times, by moving the picture's pivot.
    if (shakeClock_ < kShakeSeconds) {
        const float length = reducedMotion ? kShakeSeconds * 0.5f : kShakeSeconds;
        const float amplitude = reducedMotion ? 1.5f : 5.0f;
        shakeClock_ += Time::deltaTime();
        auto* r = shaking_ ? shaking_->GetComponent<SpriteRenderer>() : nullptr;
        float t = shakeClock_ / length, dx = 0;
        if (t >= 1 || !r)
            shakeClock_ = kShakeSeconds;
        else
            dx = amplitude * (1 - t) * std::sin(kTwoPi * 3 * t);
        if (r) {
            r->usesOwnPivot = dx != 0;
            r->SetPivot({-dx / kCell, 0});
        }
        root_->SetLocalPosition({dx, 0, 0});
    }
}

void SelectionMarker::PlaceEdges(const std::vector<std::pair<int, int>>& cells) {
    auto selectedAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < board.columns && y < board.rows && board.selectedAt(x, y);
    };
    // Redo the outline only when a selected block moved (falls and slides), so a
    // resting selection costs nothing per frame.
    std::vector<Vec3> at;
    at.reserve(cells.size());
    for (auto [x, y] : cells) at.push_back(board.blockAt(x, y)->position());
    if (at == placedAt_ && !at.empty()) return;
    placedAt_ = at;

    std::size_t n = 0;
    auto edge = [&](float cx, float cy, bool vertical) {
        Edge& e = EdgeAt(n++);
        e.dark->SetActive(true);
        e.dark->SetLocalPosition({cx, cy, 0});
        float length = kCell + kDark;
        e.darkBar->SetSize(vertical ? Vec2{kDark, length} : Vec2{length, kDark});
        float light = kCell + kLight;
        e.lightBar->SetSize(vertical ? Vec2{kLight, light} : Vec2{light, kLight});
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto [x, y] = cells[i];
        Vec3 p = at[i];
        if (!selectedAt(x - 1, y)) edge(p.x, p.y + kCell / 2, true);
        if (!selectedAt(x + 1, y)) edge(p.x + kCell, p.y + kCell / 2, true);
        if (!selectedAt(x, y + 1)) edge(p.x + kCell / 2, p.y + kCell, false);
        if (!selectedAt(x, y - 1)) edge(p.x + kCell / 2, p.y, false);
    }
    for (std::size_t i = n; i < edgesInUse_; ++i) edges_[i].dark->SetActive(false);
    edgesInUse_ = n;
}

}  // namespace tf
