// The sound service: the WAV header check, and sounds timed on the
// headless backend's virtual clock with every call logged.
#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "kvtest/tempdir.h"
#include "kvui/sound.h"

namespace {

using namespace kvtest_ui;

// The defaults describe a valid file of one second. A test changes just the fields it is about,
// and the header may then contradict the data that follows.
struct Wav {
    uint16_t format = 1, channels = 2, bits = 16;
    uint32_t rate = 8000;
    int32_t block = -1;             // -1: as the format says
    uint32_t dataBytes = 8000 * 4;  // one second
    uint32_t declared = 0;          // 0: the data's own size
    bool extra = false;             // a "LIST" chunk of odd size first
};

std::vector<uint8_t> make(const Wav& w) {
    std::vector<uint8_t> f;
    const auto put = [&](uint32_t v, int n) {
        // Numbers are written lowest byte first, as WAV requires: 16 in four bytes becomes 10 00
        // 00 00 in hex.
        for (int i = 0; i < n; ++i) f.push_back(uint8_t(v >> (8 * i)));
    };
    const auto text = [&](const char* s) { f.insert(f.end(), s, s + 4); };
    text("RIFF"), put(0, 4), text("WAVE");
    // The chunk declares 3 bytes but takes up 4, because RIFF pads odd chunks to an even length. A
    // reader that forgets the padding byte would look for the next chunk one byte too early.
    if (w.extra) text("LIST"), put(3, 4), put(0x616263, 3), f.push_back(0);
    text("fmt "), put(16, 4), put(w.format, 2), put(w.channels, 2), put(w.rate, 4);
    const uint32_t block = w.block < 0 ? uint32_t(w.channels * (w.bits / 8)) : uint32_t(w.block);
    put(w.rate * block, 4), put(block, 2), put(w.bits, 2);
    text("data"), put(w.declared ? w.declared : w.dataBytes, 4);
    f.resize(f.size() + w.dataBytes, 0);
    return f;
}

TEST(SoundWav, HeadersAreCheckedBeforeAnythingIsPlayed) {
    struct Case {
        const char* what;
        Wav wav;
        bool ok;
        uint64_t ms;
    };
    Wav cut;
    // Of the 32000 bytes declared 16001 are there. At 4 bytes a frame that is 4000 whole frames,
    // or 500 ms at 8000 a second; the odd byte is ignored.
    cut.declared = 8000 * 4, cut.dataBytes = 8000 * 2 + 1;  // a last chunk cut short: whole frames of it
    Wav floats;
    // 32-bit stereo makes frames of 8 bytes, so the same 32000 bytes last half as long, 500 ms.
    floats.format = 3, floats.bits = 32;
    Wav badBlock;
    badBlock.block = 3;
    Wav noChannels;
    noChannels.channels = 0;
    Wav oddBits;
    oddBits.bits = 12;
    Wav fast;
    fast.rate = 1000000;
    Wav listed;
    listed.extra = true;
    const Case cases[] = {{"plain", Wav{}, true, 1000},       {"cut short", cut, true, 500},
                          {"floats", floats, true, 500},      {"after an odd chunk", listed, true, 1000},
                          {"block size", badBlock, false, 0}, {"no channels", noChannels, false, 0},
                          {"12 bits", oddBits, false, 0},     {"too fast", fast, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> f = make(c.wav);
        kvui::WavInfo info;
        EXPECT_EQ(kvui::soundWavInfo(f.data(), f.size(), &info), c.ok);
        if (c.ok) { EXPECT_EQ(info.milliseconds, c.ms); }
    }
    // A format chunk running past the end, no data chunk, not a RIFF.
    std::vector<uint8_t> f = make(Wav{});
    kvui::WavInfo info;
    // The RIFF header takes 12 bytes and the format chunk 8 + 16, so 30 bytes end inside the
    // format chunk and 36 end exactly behind it, before the data chunk.
    EXPECT_FALSE(kvui::soundWavInfo(f.data(), 30, &info));
    EXPECT_FALSE(kvui::soundWavInfo(f.data(), 36, &info));
    f[0] = 'X';
    EXPECT_FALSE(kvui::soundWavInfo(f.data(), f.size(), &info));
    EXPECT_FALSE(kvui::soundWavInfo(nullptr, 0, &info));
}

class Sounds : public UiTest {};

TEST_F(Sounds, ASoundPlaysForItsLengthOnTheVirtualClockAndEveryCallIsLogged) {
    kvtest::TempDir dir;
    const std::string path = dir.file("a.wav"), bad = dir.file("b.wav");
    const std::vector<uint8_t> f = make(Wav{});
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before soundOpen reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    std::ofstream(bad, std::ios::binary) << "RIFF....WAVE";
    EXPECT_EQ(soundOpen(bad), 0);
    EXPECT_EQ(soundOpen(dir.file("none.wav")), 0);
    const SoundHandle s = soundOpen(path);
    ASSERT_NE(s, 0);
    EXPECT_FALSE(soundPlaying(s));
    EXPECT_TRUE(soundPlay(s, false));
    // The file holds 32000 bytes at 32000 a second. At 999 ms it is still playing, and at exactly
    // 1000 ms it is over.
    headless::advance(999);
    EXPECT_TRUE(soundPlaying(s));
    headless::advance(1);
    EXPECT_FALSE(soundPlaying(s)) << "ended after its second";
    EXPECT_TRUE(soundPlay(s, true));
    headless::advance(5000);
    EXPECT_TRUE(soundPlaying(s)) << "a repeating sound until stopped";
    EXPECT_TRUE(soundStop(s));
    EXPECT_FALSE(soundPlaying(s));
    EXPECT_TRUE(soundClose(s));
    EXPECT_FALSE(soundPlay(s, false)) << "closed";
    // The log has no entry for the play on the closed handle, for the queries, or for the sound
    // ending by itself.
    EXPECT_EQ(headless::soundLog(),
              (std::vector<std::string>{"refused " + bad, "refused " + dir.file("none.wav"), "open " + path,
                                        "play " + path, "repeat " + path, "stop " + path, "close " + path}));
    headless::reset();
    EXPECT_TRUE(headless::soundLog().empty());
}

}  // namespace
