// ModeImage: picks the icon by mode; OneStage keeps the one it has.
#include "frontend/mode_image.h"

namespace tf {

void ModeImage::setModeImage(GameMode mode) {
    auto* image = gameObject()->GetComponent<Image>();
    if (!image) return;
    switch (mode) {
        case GameMode::Classic: image->SetSprite(targetSprite); break;
        case GameMode::Timed: image->SetSprite(timeSprite); break;
        case GameMode::Move: image->SetSprite(moveSprite); break;
        default: break;
    }
}

}  // namespace tf
