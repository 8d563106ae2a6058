#pragma once
// Saving frames as PNG files (screenshots, previews, test artefacts).

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// An RGBA8 image, top row first.
struct Image {
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes.
    std::vector<uint8_t> rgba;

    /// The pixel at (x, y) as 0..1 rgba, with y counted from the BOTTOM row
    /// like screen coordinates; zero outside the image.
    glm::vec4 PixelFromBottom(int x, int y) const;
};

/// Writes `rgba` (width * height * 4 bytes, top row first) as a PNG file.
/// Returns false and fills `error` when the size is wrong or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace Engine
