#pragma once
// Streams interleaved float frames into a WAV file as they are made.

#include <cstddef>
#include <cstdio>
#include <string>

namespace Engine::Audio {

/// A 32-bit float RIFF WAVE file written as it grows; the header's sizes are
/// patched on Close (and by the destructor). Not thread-safe: one writer.
class WavRecorder {
public:
    WavRecorder() = default;
    ~WavRecorder() { Close(); }
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    /// Creates or truncates `path`; false with `error` when it cannot.
    bool Open(const std::string& path, int channels, int sampleRate, std::string& error);
    /// Appends `frames` interleaved frames.
    void Write(const float* interleaved, size_t frames);
    /// Fixes the header and closes the file; safe to call twice.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    /// True once a write or the close failed (a full disk, /dev/full); the recording is then
    /// incomplete. Cleared by Open.
    bool Failed() const { return failed_; }
    /// Frames written so far.
    size_t Frames() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    int channels_ = 2;
    int sampleRate_ = 48000;
    size_t frames_ = 0;
};

}  // namespace Engine::Audio
