/*
 * Reads single pixels from a top-row-first RGBA8 image using bottom-up coordinates, and writes
 * such images as PNG after checking their size.
 */
#include "engine/render/image_io.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Engine {

glm::vec4 Image::PixelFromBottom(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    // Flips y to the stored row: in a 2x4 image, (1, 0) is row 3, so byte (3 * 2 + 1) * 4 = 28.
    const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // The PNG writer gets only a bare pointer, so a short buffer would be read past its end.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "WritePng: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
                "x" + std::to_string(height) + " RGBA image";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "WritePng: cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace Engine
