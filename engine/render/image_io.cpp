/*
 * Looks up single pixels in an RGBA8 image and saves such images as PNG files. Rows are stored top
 * first, so the lookup flips y while the writer passes rows on as they are.
 */
#include "engine/render/image_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Engine {

glm::vec4 Image::PixelFromBottom(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    // Row flip: in a 4x3 image, (1, 0) lies in stored row 2, so i = (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // The sign tests come first, so the casts to size_t never see a negative size.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "WritePng: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
                "x" + std::to_string(height) + " RGBA image";
        return false;
    }
    // Encoded in memory and written here, where a failed write (a full disk) is seen; stb's own
    // file writer ignores it.
    std::vector<unsigned char> png;
    // Appends because stb may deliver the PNG in several pieces; capturing nothing lets the lambda
    // convert to stb's plain callback pointer.
    const auto append = [](void* out, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(out)->insert(
            static_cast<std::vector<unsigned char>*>(out)->end(), bytes, bytes + size);
    };
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Each step runs only if the one before succeeded; the flush pushes buffered bytes out so that
    // a late write error counts too.
    const bool written = file &&
                         stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) &&
                         std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed) {
        error = "WritePng: cannot write '" + path + "' (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace Engine
