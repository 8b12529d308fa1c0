// Block: one coloured block of the board, with its selection state. Its colour
// number never changes; two blocks are of one group only if the numbers are equal.
#pragma once
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class Block : public Cloneable<Block, Behaviour> {
public:
    enum class StateType : std::int32_t { STATE_NORMAL = 0, STATE_SELECTED = 1 };

    Sprite normalSprite;
    Sprite selectedSprite;
    std::int32_t colorType = 0;  // 0 blue, 1 green, 2 purple, 3 red, 4 yellow

    StateType state() const { return _state; }
    void set_state(StateType value);
    void SetNormal();
    void SetSelected();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    SpriteRenderer* renderer() const { return _render; }

private:
    StateType _state = StateType::STATE_NORMAL;
    SpriteRenderer* _render = nullptr;
};

}  // namespace tf
