// The sound tasks: sounds started, kept, restarted and stopped as the
// current time moves, on the window system's headless sound service (the
// virtual clock, a log of every call).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "hlwaz/status.h"
#include "kvui/headless.h"
#include "forms/helpers.h"
#include "kvui/sound.h"
#include "schedule/recording.h"
#include "schedule/sounds.h"
#include "schedule/taskops.h"

namespace sounds_test {
namespace {

using scheduletest::ScheduleDrawing;

// A WAV of 16-bit mono samples at 8000 frames a second, lasting ms.
std::vector<uint8_t> wav(uint32_t ms)
{
    // Samples first, then two bytes for each: 500 ms give 4000 samples and 8000 bytes.
    const uint32_t data = 8000 * ms / 1000 * 2;
    std::vector<uint8_t> f;
    // Writes the low byte first, the order RIFF files use.
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.push_back(uint8_t(v >> (8 * i)));
    };
    const auto text = [&](const char* s) { f.insert(f.end(), s, s + 4); };
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data head make 36, and the samples follow.
    text("RIFF"), put(36 + data, 4), text("WAVE");
    text("fmt "), put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
    text("data"), put(data, 4);
    f.resize(f.size() + data, 0);
    return f;
}

// Gives each test an open schedule with a sound row and reads the sound service's log piece by
// piece, so a check sees only the calls caused since the last one.
class SoundTasks : public ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        useSlot();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        ckRecording() = ckRecordingState{};
        row_ = child(ckCurrentSchedule(), "音声");
    }
    void TearDown() override
    {
        // Closing the schedule stops its sounds, so it comes before the slot is released.
        ckCloseSchedule();
        releaseSlot();
        ScheduleDrawing::TearDown();
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir_.file(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The stored text goes into the entry as it is, so a test can put the repeat mark "?" before
    // the path or store one that cannot be used.
    int32_t task(const std::string& name, int32_t start, int32_t end, const std::string& stored)
    {
        const int32_t t = child(row_, name, {start, end});
        EXPECT_EQ(ckPutEntry(t, kCkEntrySoundFile, stored.data(), static_cast<int32_t>(stored.size())), 0);
        return t;
    }
    // The time must be marked as set in the recording state too; ckSoundMove alone starts nothing.
    static int32_t move(int32_t t)
    {
        ckRecording().timeSet = 1, ckRecording().currentTime = t;
        return ckSoundMove(t);
    }
    static std::vector<int32_t> playing()
    {
        std::vector<int32_t> tasks(kCkMaxSounds);
        tasks.resize(size_t(ckSoundTasks(tasks.data(), kCkMaxSounds)));
        return tasks;
    }
    // The log since the last look.
    std::vector<std::string> calls()
    {
        const std::vector<std::string> all = kvui::headless::soundLog();
        // The smaller of the two counts keeps the start inside the log should it have become
        // shorter since the last look.
        std::vector<std::string> out(all.begin() + std::ptrdiff_t(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return out;
    }
    int32_t row_ = 0;
    size_t seen_ = 0;
};

using Log = std::vector<std::string>;

TEST_F(SoundTasks, ASoundPlaysThroughItsIntervalBoundsIncludedAndStartsAgainOnReentry)
{
    const std::string a = file("a.wav", wav(500));
    const int32_t t = task("音声1", 100, 200, a);
    ASSERT_EQ(ckhset(), 0);
    EXPECT_EQ(ckSoundMove(150), 0);
    EXPECT_TRUE(calls().empty()) << "no current time";
    EXPECT_EQ(move(99), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(move(100), 0);
    EXPECT_EQ(calls(), (Log{"open " + a, "play " + a}));
    // Twice the sound's 500 ms, so it has ended while its task's interval still runs.
    kvui::headless::advance(1000);
    EXPECT_EQ(move(200), 0);
    EXPECT_EQ(playing(), std::vector<int32_t>{t});
    EXPECT_TRUE(calls().empty()) << "an ended sound without repeat stays silent";
    EXPECT_EQ(move(201), 0);
    EXPECT_EQ(calls(), (Log{"stop " + a, "close " + a}));
    EXPECT_TRUE(playing().empty());
    // Stepping back into the interval plays it from its beginning.
    EXPECT_EQ(move(150), 0);
    EXPECT_EQ(calls(), (Log{"open " + a, "play " + a}));
}

TEST_F(SoundTasks, ARepeatedSoundLoopsAndClosingTheDrawingStopsEverySound)
{
    const std::string a = file("a.wav", wav(200)), b = file("b.wav", wav(200));
    task("音声1", 100, 200, "?" + a);
    task("音声2", 150, 300, b);
    ASSERT_EQ(ckhset(), 0);
    EXPECT_EQ(move(160), 0);
    EXPECT_EQ(calls(), (Log{"open " + a, "repeat " + a, "open " + b, "play " + b}));
    kvui::headless::advance(5000);
    EXPECT_EQ(move(170), 0);
    EXPECT_TRUE(calls().empty()) << "a repeating sound is still playing";
    ckCloseSchedule();
    const Log closed = calls();
    // A stop and a close for each of the two sounds; their order is left open.
    EXPECT_EQ(closed.size(), 4u);
    EXPECT_TRUE(playing().empty());
    ASSERT_EQ(ckOpenSchedule(0), 0);
}

TEST_F(SoundTasks, UnusablePathsAreSkippedAndTheLaterTasksStillPlay)
{
    const std::string a = file("a.wav", wav(200));
    std::vector<uint8_t> cut = wav(200);
    // 30 bytes end inside the format chunk, before any samples.
    cut.resize(30);
    const std::string broken = file("cut.wav", cut);
    task("音声1", 100, 200, "?");
    task("音声2", 100, 200, std::string(258, 'x'));
    task("音声3", 100, 200, broken);
    task("音声4", 100, 200, a);
    ASSERT_EQ(ckhset(), 0);
    azerr = 0;
    // The bare mark, the 258-byte path and the cut file make the status 1, yet the fourth task is
    // still reached. Only the cut file gets as far as the sound service.
    EXPECT_EQ(move(100), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(calls(), (Log{"refused " + broken, "open " + a, "play " + a}));
    EXPECT_EQ(move(110), 1);
    EXPECT_EQ(calls(), Log{}) << "the damaged file is reported once";
    // The refused file keeps its place beside the playing one, which stops it from being opened
    // again at each move. Leaving the interval frees it without a stop or close.
    EXPECT_EQ(playing().size(), 2u);
    EXPECT_EQ(move(300), 0);
    EXPECT_EQ(calls(), (Log{"stop " + a, "close " + a}));
}

TEST_F(SoundTasks, ARelativePathIsUnderTheProgramFolderAndAHundredSoundsAtMostPlay)
{
    // ".\x.wav" of a drawing names a file of the program folder, not of the
    // current folder.
    const std::string stored = ".\\no-such-sound.wav";
    task("音声1", 100, 200, stored);
    ASSERT_EQ(ckhset(), 0);
    EXPECT_EQ(move(100), 0);
    const Log refused = calls();
    ASSERT_EQ(refused.size(), 1u);
    char folder[300];
    int32_t length = 0;
    b1ProgramFolder(folder, sizeof folder, &length);
    // The leading dot is replaced by the program folder and the backslash becomes a slash.
    EXPECT_EQ(refused[0], "refused " + std::string(folder, size_t(length)) + "./no-such-sound.wav");
    EXPECT_EQ(move(300), 0);

    const std::string a = file("a.wav", wav(100));
    // One task more than the limit, all starting at the same time.
    for (int i = 0; i < kCkMaxSounds + 1; ++i) task("音声" + std::to_string(i + 2), 400, 500, a);
    ASSERT_EQ(ckhset(), 0);
    calls();
    EXPECT_EQ(move(400), 0);
    EXPECT_EQ(playing().size(), size_t(kCkMaxSounds));
    // An open and a play for each sound within the limit; the task beyond it leaves no call, and
    // the move still gives 0.
    EXPECT_EQ(calls().size(), size_t(2 * kCkMaxSounds));
}

}  // namespace
}  // namespace sounds_test
