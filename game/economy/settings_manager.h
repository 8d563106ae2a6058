#pragma once
// The player's sound, music, vibration and timer switches, kept in the save as 1 (on) or 0 (off).

namespace Corvanta::Managers {

/// An authored configuration object owned by the hub.
class SettingsManager {
public:
    /// Reads the flags (a missing key is on, anything but 1 is off), gives the haptics the stored
    /// vibration flag and announces it.
    void Initialize();

    bool SoundFx() const { return soundFx; }
    /// Stores the flag and fades the sound-effects group to 0 dB (on) or -80 dB (off) over 0.5 s.
    void SetSoundFx(bool value);
    bool Music() const { return music; }
    /// Stores the flag and fades the music group the same way.
    void SetMusic(bool value);
    bool VibOn() const { return vibOn; }
    /// Stores the flag, switches the haptics and raises VibrationChange.
    void ChangeVib(bool newVib);
    /// Relaxed mode when off: the countdown is hidden and never loses the level. Stored as "TimerOn".
    bool TimerOn() const { return timerOn; }
    /// Stores the flag; the countdown follows it from its next frame.
    void SetTimerOn(bool value);

    bool soundFx = true;
    bool music = true;
    bool vibOn = true;
    bool timerOn = true;
};

}  // namespace Corvanta::Managers
