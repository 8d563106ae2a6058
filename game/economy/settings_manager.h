#pragma once
// The player's sound, music and vibration switches, kept in the save as 1 (on) or 0 (off).

namespace Corvanta::Managers {

/// An authored configuration object owned by the hub.
class SettingsManager {
public:
    /// Reads the three flags (a missing key is on, anything but 1 is off) and announces the vibration flag.
    void Initialize();

    bool SoundFx() const { return soundFx; }
    /// Stores the flag and fades the sound-effects group to 0 dB (on) or -80 dB (off) over 0.5 s.
    void SetSoundFx(bool value);
    bool Music() const { return music; }
    /// Stores the flag and fades the music group the same way.
    void SetMusic(bool value);
    bool VibOn() const { return vibOn; }
    /// Stores the flag and raises VibrationChange.
    void ChangeVib(bool newVib);

    bool soundFx = true;
    bool music = true;
    bool vibOn = true;
};

}  // namespace Corvanta::Managers
