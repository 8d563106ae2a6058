// Fuzz target: a font file through the font loader, then text measured and laid out (which
// rasterises its glyphs). The first byte chooses: the input as the whole file, or the game's own
// font damaged where the rest of the input says (so the tables are found and their bodies read).

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string real = [] {
        std::ifstream in(SOCKETFALL_FONT_FILE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    if (size == 0) return 0;
    const auto path = Socketfall::Fuzz::ScratchDir() / "f.ttf";
    if (data[0] % 2 == 0) {
        Socketfall::Fuzz::WriteFile(path, data + 1, size - 1);
    } else {
        std::string bytes = real;
        // Groups of (offset high, middle, low, byte) damage the font; a last odd byte cuts it short.
        for (size_t at = 1; at + 3 < size; at += 4) {
            const size_t offset =
                (size_t{data[at]} << 16 | size_t{data[at + 1]} << 8 | data[at + 2]) % bytes.size();
            bytes[offset] = static_cast<char>(data[at + 3]);
        }
        if ((size - 1) % 4 != 0) bytes.resize(bytes.size() * data[size - 1] / 256);
        Socketfall::Fuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::string error;
    if (auto font = Engine::Font::Load(path.string(), error)) {
        font->Measure("Level 12", 32.0f);
        std::vector<Engine::Font::Quad> quads;
        font->Layout("Lv 12 ~", 32.0f, {0.0f, 0.0f}, Engine::TextAlign::Center, quads);
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
