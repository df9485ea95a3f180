// Sounds played from files: each opened sound has a handle, plays from its
// beginning once or repeatedly, and is stopped and closed by its owner.
// The headless backend plays nothing: a sound plays for its length on the
// virtual clock, and every call is logged (headless::soundLog). A backend
// with a device decodes and plays the file on a thread of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvui {

// The format of a WAV file as its header gives it.
struct WavInfo {
    uint16_t format = 0;  // 1 integer PCM, 3 floating point
    uint16_t channels = 0;
    uint32_t rate = 0;  // frames a second
    uint16_t bits = 0;  // bits a sample
    size_t dataOffset = 0, dataBytes = 0;
    uint64_t milliseconds = 0;
};

// The header of a WAV file held in data: a RIFF "WAVE" with a format chunk
// (PCM of 8, 16, 24 or 32 bits or floats of 32 or 64, 1-8 channels, 1 to
// 768,000 frames a second, a block size that agrees) before a data chunk
// that lies inside the file (a last chunk cut short is taken as far as it
// goes, whole frames). false for anything else.
bool soundWavInfo(const uint8_t* data, size_t size, WavInfo* info);

using SoundHandle = int32_t;

// The file at the native path read and checked; 0 when it cannot be read
// or is no sound the window system plays (larger than 256 MB, a WAV whose
// header is not sound, or a file the backend cannot decode).
SoundHandle soundOpen(const std::string& path);
// Plays from the beginning, in a loop when repeat. false for no such sound.
bool soundPlay(SoundHandle sound, bool repeat);
bool soundStop(SoundHandle sound);
bool soundClose(SoundHandle sound);
// true while the sound plays (a repeating one until stopped).
bool soundPlaying(SoundHandle sound);

// What a backend with a device does with the sounds; the window system's
// own keeps the files and the times.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Whether it can decode the file (its bytes, the WAV header when it is one).
    virtual bool accepts(const std::vector<uint8_t>& file) = 0;
    virtual void play(SoundHandle sound, const std::vector<uint8_t>& file, bool repeat) = 0;
    virtual void stop(SoundHandle sound) = 0;
    // Whether a sound started by play is still playing.
    virtual bool playing(SoundHandle sound) = 0;
};
// Installs the device (null: none, the virtual clock's timing). The window
// system does not own it.
void setSoundDevice(SoundDevice* device);

namespace headless {
// Every sound call since the last reset: "open PATH", "play PATH",
// "repeat PATH", "stop PATH", "close PATH", "refused PATH".
std::vector<std::string> soundLog();
}  // namespace headless

}  // namespace kvui
