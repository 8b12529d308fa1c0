// SelectionMarker: makes the selected group impossible to miss. It draws a light
// outline (over a dark rim, so it reads on every colour) along the group's outer
// edge, pulses it gently for a moment after each new selection, and writes a status
// line under the board ("5 blocks · +125"). A lone selected block cannot be popped:
// it gets a short shake when it is selected and again when it is tapped a second
// time, and the status line says so.
// It only reads the board, through a view the scene wires to the game: the selection
// itself lives in the blocks' states.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

// What the marker reads of the board each frame.
struct BoardView {
    int columns = 10, rows = 10;
    std::function<GameObject*(int x, int y)> blockAt;  // the block's object, or null for an empty cell
    std::function<bool(int x, int y)> selectedAt;       // the cell holds a selected block
    std::function<bool()> inputOpen;                    // taps are taken (not while a group pops)
    std::function<bool()> inPlay;                       // a board is played (not laid in, not ended)
    std::function<bool()> gameOver;                     // the game has ended: the line gives way to the result
};

class SelectionMarker : public Cloneable<SelectionMarker, Behaviour> {
public:
    BoardView board;             // scene-configured
    TextLabel* tag = nullptr;    // scene-configured status line
    GameObject* tagPanel = nullptr;  // shown behind the tag while it has text
    bool reducedMotion = false;  // no pulse, and a smaller, shorter shake

    static constexpr float kPulseSeconds = 1.8f;
    static constexpr float kShakeSeconds = 0.32f;
    static constexpr const char* kHint = "Tap a group, then tap it again";

    void Start() override;
    void Update() override;
    // Every frame while the pulse or the shake moves; otherwise it only follows the
    // board, whose changes come with frames of their own.
    double SecondsUntilUpdateNeeded() const override {
        return pulseClock_ < kPulseSeconds || shakeClock_ < kShakeSeconds ? 0 : kNothingDue;
    }
    // The cell (x, y) was tapped while selected and held a group of one.
    void ShakeLoneBlock(int x, int y);
    // The status line for a selected group of n blocks.
    static std::string TagText(int n);

private:
    struct Edge {
        Ref<GameObject> dark;
        SpriteRenderer* darkBar = nullptr;
        SpriteRenderer* lightBar = nullptr;
    };
    void Rebuild(const std::vector<std::pair<int, int>>& cells);
    void PlaceEdges(const std::vector<std::pair<int, int>>& cells);
    Edge& EdgeAt(std::size_t i);
    void SetTag(const std::string& text);

    GameObject* root_ = nullptr;
    std::vector<Edge> edges_;
    std::size_t edgesInUse_ = 0;
    std::vector<std::pair<int, int>> selected_;
    std::vector<Vec3> placedAt_;
    float pulseClock_ = kPulseSeconds;
    Ref<GameObject> shaking_;
    float shakeClock_ = kShakeSeconds;
};

}  // namespace tf
