// The sounds of the window system: files read whole and checked, their
// handles, and their timing on the backend's clock when no device plays
// them.
//
// Invariants
//  - A handle names one open sound until it is closed; handles are not
//    used again within a run.
//  - Nothing of a file is read outside its bytes: every chunk of a WAV is
//    checked against the file's size before it is looked at.
#include "kvui/sound.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "kvui/backend.h"

namespace kvui {
namespace {

constexpr size_t kMaxSoundBytes = size_t{256} << 20;

struct Sound {
    std::string path;
    std::vector<uint8_t> file;
    WavInfo wav;
    bool isWav = false, started = false, repeat = false, onDevice = false;
    uint64_t startedAt = 0;
};

struct Sounds {
    std::map<SoundHandle, Sound> open;
    SoundHandle next = 1;
    std::vector<std::string> log;
    SoundDevice* device = nullptr;
};

Sounds& sounds() {
    static Sounds s;
    return s;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

Sound* find(SoundHandle h) {
    const auto it = sounds().open.find(h);
    return it == sounds().open.end() ? nullptr : &it->second;
}

void note(const char* what, const std::string& path) { sounds().log.push_back(std::string(what) + " " + path); }

}  // namespace

bool soundWavInfo(const uint8_t* data, size_t size, WavInfo* info) {
    *info = WavInfo{};
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    WavInfo w;
    uint16_t block = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* chunk = data + at;
        const size_t length = le32(chunk + 4), body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > size - body) return false;
            w.format = le16(chunk + 8), w.channels = le16(chunk + 10), w.rate = le32(chunk + 12);
            block = le16(chunk + 20), w.bits = le16(chunk + 22);
            if (w.format == 0xFFFE && length >= 40) w.format = le16(chunk + 32);  // the extensible form's sub-format
            const bool pcm = w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32);
            const bool floats = w.format == 3 && (w.bits == 32 || w.bits == 64);
            if (!(pcm || floats) || w.channels < 1 || w.channels > 8 || w.rate < 1 || w.rate > 768000 ||
                block != w.channels * (w.bits / 8))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            const size_t bytes = std::min(length, size - body);
            w.dataOffset = body;
            w.dataBytes = bytes / block * block;
            w.milliseconds = uint64_t(w.dataBytes / block) * 1000 / w.rate;
            *info = w;
            return true;
        }
        if (length > size - body) return false;
        at = body + length + (length & 1);
    }
    return false;
}

void setSoundDevice(SoundDevice* device) { sounds().device = device; }

SoundHandle soundOpen(const std::string& path) {
    Sound s;
    s.path = path;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    bool ok = size > 0 && size_t(size) <= kMaxSoundBytes;
    if (ok) {
        s.file.resize(size_t(size));
        in.seekg(0);
        ok = bool(in.read(reinterpret_cast<char*>(s.file.data()), size));
    }
    const bool riff = ok && s.file.size() >= 4 && std::memcmp(s.file.data(), "RIFF", 4) == 0;
    if (riff) ok = s.isWav = soundWavInfo(s.file.data(), s.file.size(), &s.wav);
    // Without a device only a WAV has a length to play for.
    if (ok) ok = sounds().device ? sounds().device->accepts(s.file) : s.isWav;
    if (!ok) {
        note("refused", path);
        return 0;
    }
    const SoundHandle h = sounds().next++;
    note("open", path);
    sounds().open[h] = std::move(s);
    return h;
}

bool soundPlay(SoundHandle sound, bool repeat) {
    Sound* s = find(sound);
    if (!s) return false;
    note(repeat ? "repeat" : "play", s->path);
    s->started = true, s->repeat = repeat;
    s->startedAt = currentBackend().now();
    s->onDevice = sounds().device != nullptr;
    if (s->onDevice) sounds().device->play(sound, s->file, repeat);
    return true;
}

bool soundStop(SoundHandle sound) {
    Sound* s = find(sound);
    if (!s) return false;
    note("stop", s->path);
    if (s->onDevice && sounds().device) sounds().device->stop(sound);
    s->started = false;
    return true;
}

bool soundClose(SoundHandle sound) {
    Sound* s = find(sound);
    if (!s) return false;
    if (s->onDevice && sounds().device) sounds().device->stop(sound);
    note("close", s->path);
    sounds().open.erase(sound);
    return true;
}

bool soundPlaying(SoundHandle sound) {
    const Sound* s = find(sound);
    if (!s || !s->started) return false;
    if (s->onDevice && sounds().device) return sounds().device->playing(sound);
    return s->repeat || currentBackend().now() - s->startedAt < s->wav.milliseconds;
}

void resetSounds() {
    Sounds& s = sounds();
    if (s.device)
        for (const auto& [h, sound] : s.open)
            if (sound.onDevice) s.device->stop(h);
    s.open.clear();
    s.log.clear();
}

namespace headless {
std::vector<std::string> soundLog() { return sounds().log; }
}  // namespace headless

}  // namespace kvui
