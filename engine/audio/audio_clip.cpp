#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "engine/platform/files.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Engine::Audio {

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

[[noreturn]] void Fail(const std::string& name, const std::string& problem) {
    throw AudioError("sound '" + name + "': " + problem);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

float PcmSample(const uint8_t* p, int bits) {
    switch (bits) {
        case 8:
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<int16_t>(Le16(p))) / 32768.0f;
        case 24: {
            int32_t v = int32_t(p[0]) | int32_t(p[1]) << 8 | int32_t(p[2]) << 16;
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<int32_t>(Le32(p))) / 2147483648.0f;
    }
}

// The clip plays `count` 16-bit samples at `data`, which `owner` keeps alive.
void SetPcm16(AudioClip& clip, const int16_t* data, size_t count, std::shared_ptr<const void> owner) {
    clip.pcm16 = data;
    clip.pcm16Count = count;
    clip.pcm16Owner = std::move(owner);
}

// 16-bit samples in a buffer of their own, shared by every copy of the clip.
void SetPcm16(AudioClip& clip, std::vector<int16_t> values) {
    auto owned = std::make_shared<const std::vector<int16_t>>(std::move(values));
    const int16_t* data = owned->data();
    const size_t count = owned->size();
    SetPcm16(clip, data, count, std::move(owned));
}

// A file's bytes, held in memory for as long as a clip plays from them.
struct FileBytes {
    std::shared_ptr<const void> owner;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Read whole rather than mapped: a mapped file cut short while it plays faults the sound
// thread; a copy stays as it was read.
FileBytes ReadFile(const std::string& path) {
    std::string error;
    std::shared_ptr<const std::vector<uint8_t>> bytes = Engine::ReadWholeFile(path, error);
    if (!bytes) throw AudioError("sound '" + path + "': cannot be read (" + error + ")");
    FileBytes file;
    file.data = bytes->data();
    file.size = bytes->size();
    file.owner = std::move(bytes);
    return file;
}

}  // namespace

std::vector<float> AudioClip::ToFloat() const {
    std::vector<float> out(SampleCount());
    for (size_t i = 0; i < out.size(); ++i) out[i] = Sample(i);
    return out;
}

AudioClip DecodeWav(const uint8_t* data, size_t size, const std::string& name,
                    std::shared_ptr<const void> owner) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        Fail(name, "is not a RIFF WAVE file");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t chunk = Le32(data + at + 4);
        const uint8_t* body = data + at + 8;
        const size_t available = size - (at + 8);
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            if (chunk < 16 || available < 16) Fail(name, "has a truncated 'fmt ' chunk");
            format = Le16(body);
            channels = Le16(body + 2);
            rate = Le32(body + 4);
            bits = Le16(body + 14);
            if (format == kFormatExtensible && chunk >= 26 && available >= 26) format = Le16(body + 24);
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            samples = body;
            // A streamed file may say 0 or more than there is: take what is there.
            sampleBytes = chunk == 0 || chunk > available ? available : chunk;
        }
        at += 8 + static_cast<size_t>(chunk) + (chunk & 1u);
    }
    if (!format) Fail(name, "has no 'fmt ' chunk");
    if (!samples) Fail(name, "has no 'data' chunk");
    if (channels != 1 && channels != 2)
        Fail(name, "has " + std::to_string(channels) + " channels; only mono and stereo are played");
    if (rate < 8000 || rate > 192000) Fail(name, "has a sample rate of " + std::to_string(rate) + " Hz");
    const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFormatFloat && bits == 32;
    if (!pcm && !flt)
        Fail(name, "uses WAVE format " + std::to_string(format) + " with " + std::to_string(bits) +
                       " bits; expected PCM 8/16/24/32-bit or 32-bit float");
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = static_cast<int>(rate);
    clip.channels = channels;
    const size_t bytes = bits / 8u;
    const size_t count = sampleBytes / bytes / channels * channels;
    if (pcm && bits == 16) {
        // The shipped clips' format: played straight from the file's bytes
        // when they stay alive and are laid out as this machine reads them.
        const bool inPlace = owner && std::endian::native == std::endian::little &&
                             reinterpret_cast<uintptr_t>(samples) % alignof(int16_t) == 0;
        if (inPlace) {
            SetPcm16(clip, reinterpret_cast<const int16_t*>(samples), count, std::move(owner));
            return clip;
        }
        std::vector<int16_t> values(count);
        for (size_t i = 0; i < count; ++i) values[i] = static_cast<int16_t>(Le16(samples + 2 * i));
        SetPcm16(clip, std::move(values));
        return clip;
    }
    if (pcm && bits == 8) {
        // (p - 128) / 128 is (p - 128) * 256 / 32768: the same levels in 16 bits.
        std::vector<int16_t> values(count);
        for (size_t i = 0; i < count; ++i) values[i] = static_cast<int16_t>((int(samples[i]) - 128) * 256);
        SetPcm16(clip, std::move(values));
        return clip;
    }
    clip.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = samples + i * bytes;
        if (flt) {
            uint32_t u = Le32(p);
            float f;
            std::memcpy(&f, &u, sizeof f);
            // Not a number or infinite, one sample would silence the whole mix from then on.
            clip.samples[i] = std::isfinite(f) ? f : 0.0f;
        } else {
            clip.samples[i] = PcmSample(p, bits);
        }
    }
    return clip;
}

namespace {

// stb_vorbis takes the lengths in a stream's comment header on trust and allocates and reads
// that much: a damaged length of 4 GB hangs or exhausts the game. The header is the stream's
// second packet; it is put together from the pages here and its lengths checked against it.
bool CommentHeaderFits(const uint8_t* data, size_t size) {
    std::vector<uint8_t> packets[2];
    size_t packet = 0;
    for (size_t at = 0; packet < 2;) {
        if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return false;
        const size_t segments = data[at + 26];
        if (size - at - 27 < segments) return false;
        const uint8_t* lacing = data + at + 27;
        size_t body = at + 27 + segments;
        for (size_t i = 0; i < segments && packet < 2; ++i) {
            if (size - body < lacing[i]) return false;
            packets[packet].insert(packets[packet].end(), data + body, data + body + lacing[i]);
            body += lacing[i];
            // A lacing value under 255 ends the packet.
            if (lacing[i] < 255) ++packet;
        }
        at = at + 27 + segments;
        for (size_t i = 0; i < segments; ++i) at += lacing[i];
    }
    const std::vector<uint8_t>& comments = packets[1];
    size_t at = 7;
    if (comments.size() < at || comments[0] != 3 || std::memcmp(comments.data() + 1, "vorbis", 6) != 0)
        return false;
    const auto length = [&](uint64_t& out) {
        if (comments.size() - at < 4) return false;
        out = Le32(comments.data() + at);
        at += 4;
        return true;
    };
    uint64_t vendor = 0, count = 0;
    if (!length(vendor) || vendor > comments.size() - at) return false;
    at += vendor;
    if (!length(count) || count > (comments.size() - at) / 4) return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t text = 0;
        if (!length(text) || text > comments.size() - at) return false;
        at += text;
    }
    return true;
}

}  // namespace

AudioClip DecodeOgg(const uint8_t* data, size_t size, const std::string& name) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) Fail(name, "is too large");
    if (!CommentHeaderFits(data, size))
        Fail(name, "is not a readable Ogg Vorbis stream (its headers are damaged)");
    // The decoder's tables come from a fixed arena, not the heap: a damaged setup header can ask
    // for gigabytes of codebooks. Real streams need well under a megabyte.
    constexpr int kArenaBytes = 8 << 20;
    const std::unique_ptr<char[]> arena(new char[kArenaBytes]);
    stb_vorbis_alloc alloc{arena.get(), kArenaBytes};
    int error = 0;
    stb_vorbis* stream = stb_vorbis_open_memory(data, static_cast<int>(size), &error, &alloc);
    if (!stream)
        Fail(name, error == VORBIS_outofmem
                       ? "is not a readable Ogg Vorbis stream (its setup asks for too much memory)"
                       : "is not a readable Ogg Vorbis stream");
    const stb_vorbis_info info = stb_vorbis_get_info(stream);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    // Decoded a frame at a time into a buffer that doubles as it fills.
    std::vector<short> pcm;
    size_t filled = 0;
    const size_t chunk = static_cast<size_t>(std::max(channels, 1)) * 4096;
    for (;;) {
        if (pcm.size() - filled < chunk) pcm.resize(std::max(pcm.size() * 2, chunk * 2));
        const int got = stb_vorbis_get_frame_short_interleaved(
            stream, std::max(channels, 1), pcm.data() + filled, static_cast<int>(pcm.size() - filled));
        if (got <= 0) break;
        filled += static_cast<size_t>(got) * static_cast<size_t>(std::max(channels, 1));
    }
    stb_vorbis_close(stream);
    if (filled == 0) Fail(name, "is not a readable Ogg Vorbis stream");
    const int frames = static_cast<int>(filled / static_cast<size_t>(std::max(channels, 1)));
    pcm.resize(filled);
    pcm.shrink_to_fit();
    auto samples = std::make_shared<std::vector<short>>(std::move(pcm));
    short* decoded = samples->data();
    std::shared_ptr<short> owned(samples, decoded);
    if (channels != 1 && channels != 2)
        Fail(name, "has " + std::to_string(channels) + " channels; only mono and stereo are played");
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = rate;
    clip.channels = channels;
    // The decoder's own 16-bit buffer is what the mixer plays.
    SetPcm16(clip, decoded, static_cast<size_t>(frames) * static_cast<size_t>(channels), std::move(owned));
    return clip;
}

std::shared_ptr<const AudioClip> LoadClip(const std::string& path) {
    FileBytes file = ReadFile(path);
    if (file.size >= 4 && std::memcmp(file.data, "OggS", 4) == 0)
        return std::make_shared<const AudioClip>(DecodeOgg(file.data, file.size, path));
    return std::make_shared<const AudioClip>(DecodeWav(file.data, file.size, path, std::move(file.owner)));
}

bool WriteWavFile(const std::string& path, const float* interleaved, size_t frames, int channels,
                  int sampleRate, int bits) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto u32 = [&](uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    const bool pcm = bits == 16;
    const uint32_t bytesPerSample = pcm ? 2 : 4;
    const size_t count = frames * static_cast<size_t>(channels);
    const uint32_t dataBytes = static_cast<uint32_t>(count * bytesPerSample);
    // A float format chunk carries an empty extension (18 bytes); PCM's has none.
    out.write("RIFF", 4);
    u32((pcm ? 36 : 38) + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(pcm ? 16 : 18);
    u16(pcm ? kFormatPcm : kFormatFloat);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate) * channels * bytesPerSample);
    u16(static_cast<uint16_t>(channels * bytesPerSample));
    u16(static_cast<uint16_t>(pcm ? 16 : 32));
    if (!pcm) u16(0);
    out.write("data", 4);
    u32(dataBytes);
    for (size_t i = 0; i < count; ++i) {
        const float v = interleaved[i];
        if (pcm) {
            const float c = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
            u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
        } else {
            uint32_t u;
            std::memcpy(&u, &v, sizeof u);
            u32(u);
        }
    }
    return static_cast<bool>(out);
}

}  // namespace Engine::Audio
