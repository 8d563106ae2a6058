#include "game/gameplay/pin_color_controller.h"

void PinColorController::ColorChange(glm::vec4 mat) {
    offered_ = mat;
}
