// Block: shows its normal or selected picture.
#include "game/block.h"

namespace tf {

void Block::Awake() {
    // The renderer is needed before Start: a block may be selected in the frame it
    // was created (a refill followed by a tap in the same frame).
    _render = gameObject()->GetComponent<SpriteRenderer>();
}

void Block::Start() {
    _render = gameObject()->GetComponent<SpriteRenderer>();
    _state = StateType::STATE_NORMAL;
    SetNormal();
}

void Block::set_state(StateType value) {
    _state = value;
    if (value != StateType::STATE_NORMAL)
        SetSelected();
    else
        SetNormal();
}

void Block::SetNormal() {
    if (_render) _render->SetSprite(normalSprite);
}

void Block::SetSelected() {
    if (_render) _render->SetSprite(selectedSprite);
}

void Block::OnDestroy() {
    if (_render) _render->SetSprite(nullptr);
}

}  // namespace tf
