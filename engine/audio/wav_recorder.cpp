#include "engine/audio/wav_recorder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Engine::Audio {

namespace {
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// A float WAVE's format chunk carries the (empty) extension size: 18 bytes.
constexpr size_t kHeaderBytes = 46;

void Header(uint8_t* h, int channels, int rate, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, static_cast<uint32_t>(kHeaderBytes - 8) + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 18);
    Put16(h + 20, 3);  // IEEE float
    Put16(h + 22, static_cast<uint16_t>(channels));
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate * channels * 4));
    Put16(h + 32, static_cast<uint16_t>(channels * 4));
    Put16(h + 34, 32);
    Put16(h + 36, 0);
    std::memcpy(h + 38, "data", 4);
    Put32(h + 42, dataBytes);
}
}  // namespace

bool WavRecorder::Open(const std::string& path, int channels, int sampleRate, std::string& error) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    channels_ = channels;
    sampleRate_ = sampleRate;
    frames_ = 0;
    failed_ = false;
    uint8_t header[kHeaderBytes];
    Header(header, channels, sampleRate, 0);
    failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    return true;
}

void WavRecorder::Write(const float* interleaved, size_t frames) {
    if (!file_ || frames == 0) return;
    if (std::fwrite(interleaved, sizeof(float) * channels_, frames, file_) != frames) failed_ = true;
    frames_ += frames;
}

void WavRecorder::Close() {
    if (!file_) return;
    uint8_t header[kHeaderBytes];
    Header(header, channels_, sampleRate_, static_cast<uint32_t>(frames_ * channels_ * sizeof(float)));
    // Buffered bytes meet the disk here: a full one shows in the flush or the close.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, file_) != sizeof header)
        failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
}

}  // namespace Engine::Audio
