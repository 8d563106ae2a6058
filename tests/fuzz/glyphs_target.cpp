// Fuzz target: a baked glyph file through the loader, on the game's own font. The first byte
// chooses: the input as the whole file, or a real file baked from the input's characters and
// then damaged where the rest of the input says (so the file's key matches and its body is read).

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<Engine::Font> font = [] {
        std::string error;
        return Engine::Font::Load(SOCKETFALL_FONT_FILE, error);
    }();
    if (!font || size == 0) return 0;
    const auto path = Socketfall::Fuzz::ScratchDir() / "glyphs.sdf";
    std::string error;
    if (data[0] % 2 == 0) {
        Socketfall::Fuzz::WriteFile(path, data + 1, size - 1);
    } else {
        const size_t characters = std::min<size_t>(size - 1, 4);
        std::u32string text;
        for (size_t i = 0; i < characters; ++i) text += static_cast<char32_t>(0x20 + data[1 + i] % 0x60);
        if (!font->BakeGlyphs(text, path.string(), error)) __builtin_trap();
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Pairs of (offset, byte) damage the file; a last odd byte cuts it short.
        for (size_t at = 1 + characters; at + 2 < size; at += 3) {
            const size_t offset = (size_t{data[at]} << 8 | data[at + 1]) % (bytes.size() + 1);
            if (offset < bytes.size()) bytes[offset] = static_cast<char>(data[at + 2]);
        }
        if ((size - 1 - characters) % 3 == 1) bytes.resize(bytes.size() / 2);
        Socketfall::Fuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    if (!font->LoadBakedGlyphs(path.string(), error) && error.empty()) __builtin_trap();
    std::vector<Engine::Font::Quad> quads;
    font->Layout("Lv 12 ~", 32.0f, {0.0f, 0.0f}, Engine::TextAlign::Center, quads);
    return 0;
}
