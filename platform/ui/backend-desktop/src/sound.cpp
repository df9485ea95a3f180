// Sounds on the desktop: files decoded by libsndfile from memory and played
// through PulseAudio's simple interface, one worker thread a sound.
//
// Invariants
//  - A sound's thread is joined before its decoder and stream are freed;
//    stop() and the device's end wait for it.
//  - A WAV reaches the decoder only after the window system checked its
//    header.
#include "sound.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

namespace kvui::desktop {
namespace {

// libsndfile's reading of a file in memory.
struct Memory {
    // Borrowed, not copied: the vector must outlive the decoder. In run() it is the Playing's own
    // copy.
    const std::vector<uint8_t>* bytes;
    // Stays between 0 and the size: seek refuses a target outside that range, and read advances by
    // no more than is left.
    sf_count_t at = 0;
};
sf_count_t length(void* m) { return sf_count_t(static_cast<Memory*>(m)->bytes->size()); }
sf_count_t seek(sf_count_t offset, int whence, void* p) {
    Memory* m = static_cast<Memory*>(p);
    const sf_count_t size = sf_count_t(m->bytes->size());
    // In a 100-byte file at offset 40, SEEK_CUR with -50 gives -10, which is refused and leaves
    // the offset at 40; SEEK_END with -4 gives 96.
    const sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
    // The size itself is a valid target: it is the end of the file, where the next read gives 0
    // bytes.
    if (to < 0 || to > size) return -1;
    return m->at = to;
}
sf_count_t read(void* out, sf_count_t count, void* p) {
    Memory* m = static_cast<Memory*>(p);
    // Clamped to what is left: at offset 96 of 100 bytes, a request for 10 copies 4 and the one
    // after it copies none.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, sf_count_t(m->bytes->size()) - m->at));
    if (n > 0) std::memcpy(out, m->bytes->data() + m->at, size_t(n));
    m->at += n;
    return n;
}
sf_count_t write(const void*, sf_count_t, void*) { return 0; }
sf_count_t tell(void* p) { return static_cast<Memory*>(p)->at; }

SF_VIRTUAL_IO kIo{length, seek, read, write, tell};

// An open decoder over the file's bytes; null when libsndfile cannot read it.
struct Decoder {
    Memory memory;
    SF_INFO info{};
    SNDFILE* file = nullptr;
    explicit Decoder(const std::vector<uint8_t>& bytes) : memory{&bytes} {
        // The library keeps the address of this object's memory member for as long as the file is
        // open, which is why a Decoder can be neither copied nor assigned.
        file = sf_open_virtual(&kIo, SFM_READ, &info, &memory);
        // The bounds let run() narrow the channel count to a byte and size its block from it: at 8
        // channels that is 8192 floats.
        if (file && (info.channels < 1 || info.channels > 8 || info.samplerate < 1 || info.samplerate > 768000)) {
            sf_close(file);
            file = nullptr;
        }
    }
    ~Decoder() {
        if (file) sf_close(file);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

class PulseSounds final : public SoundDevice {
public:
    ~PulseSounds() override {
        // The map is emptied under the lock but the threads are joined after it is released, since
        // a join can last as long as a write to the audio server.
        std::map<SoundHandle, std::unique_ptr<Playing>> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            all.swap(playing_);
        }
        for (auto& [h, p] : all) finish(*p);
    }
    bool accepts(const std::vector<uint8_t>& file) override { return Decoder(file).file != nullptr; }
    void play(SoundHandle sound, const std::vector<uint8_t>& file, bool repeat) override {
        // An earlier sound under the same handle is joined first; replacing its entry below with
        // the thread still joinable would end the program.
        stop(sound);
        auto p = std::make_unique<Playing>();
        p->bytes = file;
        p->repeat = repeat;
        Playing* raw = p.get();
        // Set before the thread starts, so that playing() is true at once and the worker's own
        // final false cannot be overwritten.
        raw->running = true;
        // The raw pointer stays good when the unique_ptr moves into the map, as the Playing itself
        // does not move.
        raw->thread = std::thread([raw] { run(*raw); });
        std::lock_guard<std::mutex> lock(mutex_);
        playing_[sound] = std::move(p);
    }
    void stop(SoundHandle sound) override {
        std::unique_ptr<Playing> p;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto it = playing_.find(sound);
            if (it == playing_.end()) return;
            p = std::move(it->second);
            playing_.erase(it);
        }
        finish(*p);
    }
    bool playing(SoundHandle sound) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = playing_.find(sound);
        // A sound that ran out by itself keeps its entry, with its thread still to be joined,
        // until stop(), the next play() or the destructor.
        return it != playing_.end() && it->second->running;
    }

private:
    struct Playing {
        std::vector<uint8_t> bytes;
        bool repeat = false;
        std::atomic<bool> running{false}, cancel{false};
        std::thread thread;
    };

    static void finish(Playing& p) {
        // The worker looks at the flag between blocks, so a write or drain already under way ends
        // before the join returns.
        p.cancel = true;
        if (p.thread.joinable()) p.thread.join();
    }

    static void run(Playing& p) {
        Decoder d(p.bytes);
        pa_sample_spec format{PA_SAMPLE_FLOAT32LE, uint32_t(d.info.samplerate), uint8_t(d.info.channels)};
        int error = 0;
        pa_simple* out = d.file ? pa_simple_new(nullptr, "Kelvane", PA_STREAM_PLAYBACK, nullptr, "schedule sound",
                                                &format, nullptr, nullptr, &error)
                                : nullptr;
        if (out) {
            // A block is 1024 frames; in stereo that is 2048 floats, or 8192 bytes a write.
            std::vector<float> block(size_t(1024) * size_t(d.info.channels));
            while (!p.cancel) {
                const sf_count_t frames = sf_readf_float(d.file, block.data(), 1024);
                if (frames <= 0) {
                    if (!p.repeat || sf_seek(d.file, 0, SEEK_SET) < 0) break;
                    continue;
                }
                if (pa_simple_write(out, block.data(), size_t(frames) * size_t(d.info.channels) * sizeof(float),
                                    &error) < 0)
                    break;
            }
            // Lets the buffered end of the sound be heard; a cancelled sound skips this so that
            // stop() does not wait for it.
            if (!p.cancel) pa_simple_drain(out, &error);
            pa_simple_free(out);
        }
        // Reached on every path, also when the file could not be decoded or no stream was opened.
        p.running = false;
    }

    // Guards the map alone; running and cancel are atomics, so the worker never takes this lock.
    std::mutex mutex_;
    std::map<SoundHandle, std::unique_ptr<Playing>> playing_;
};

}  // namespace

std::unique_ptr<SoundDevice> makeSoundDevice() { return std::make_unique<PulseSounds>(); }

}  // namespace kvui::desktop
