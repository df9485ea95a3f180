// The walk-through work file read with its frame index, and walk-throughs
// resampled along splines with standing stretches and carried records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"
#include "view/movedialog.h"
#include "view/walkpath.h"

namespace walkfile_test {

using Pos = std::array<double, 6>;  // eye, target

// Little-endian records, as the work file holds them.
struct File {
    std::string bytes;
    // Writes a record header: two 32-bit integers, low byte first whatever the host's order,
    // filling the same eight bytes as one double. The unsigned cast keeps the shifts well defined
    // for the negative count in RefusesDamagedRecords.
    void word(int32_t code, int32_t count)
    {
        for (int32_t v : {code, count})
            for (int k = 0; k < 4; ++k) bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
    }
    void value(double d)
    {
        char b[8];
        std::memcpy(b, &d, 8);
        bytes.append(b, 8);
    }
    void camera(const Pos& p)
    {
        word(52, 6);
        for (double d : p) value(d);
    }
    // The values count up from the code, so a payload can be recognised after it has been moved:
    // record(111, 29) holds 111 to 139 and takes 30 words with its header.
    void record(int32_t code, int32_t count)
    {
        word(code, count);
        for (int32_t k = 0; k < count; ++k) value(code + k);
    }
};

// Offsets count doubles, not bytes. The code is the first half of the header word, copied out with
// memcpy because that word is no real double.
int32_t codeAt(const double* words, int32_t at)
{
    int32_t code;
    std::memcpy(&code, words + at, 4);
    return code;
}

// Skips the header word and copies the six doubles after it; the caller must pass the start of a
// camera record.
Pos posAt(const double* words, int32_t at)
{
    Pos p;
    std::memcpy(p.data(), words + at + 1, sizeof p);
    return p;
}

class WalkFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        azerr = 0;
        std::snprintf(walkWorkFile, sizeof walkWorkFile, "%s", dir.file("walk.tmp").c_str());
        // Paired with m_adcwbn under the same name in TearDown; the arrays handed out by
        // awmvReadWalk are used only between the two.
        m_adowbn("test");
    }
    void TearDown() override
    {
        m_adcwbn("test");
        walkWorkFile[0] = '\0';
    }
    // Replaces the work file and then reads it, overwriting the fixture's pointers and counts. A
    // test that resamples afterwards must pass its frame number as wanted, since awmvsb writes its
    // frames into these same arrays.
    int32_t read(const File& f, int32_t wanted = 0)
    {
        kvtest::writeFile(walkWorkFile, f.bytes);
        return awmvReadWalk(&index, &words, wanted, &records, &count, &other);
    }
    kvtest::TempDir dir;
    int32_t* index = nullptr;
    double* words = nullptr;
    // The counts start at -1, which no successful read gives, so one left unset shows up.
    int32_t records = -1, count = -1, other = -1;
};

TEST_F(WalkFile, IndexesCameraRecordsAndNotesOthers)
{
    File f;
    f.camera({1, 2, 3, 4, 5, 6});
    f.camera({7, 8, 9, 10, 11, 12});
    f.record(111, 29);
    f.camera({13, 14, 15, 16, 17, 18});
    ASSERT_EQ(read(f), 0);
    EXPECT_EQ(records, 3);
    EXPECT_EQ(count, 51);
    EXPECT_EQ(other, 1);
    // A camera record takes 1 + 6 = 7 words. The other record's 30 words lie in the second
    // camera's span, so the third starts at 7 + 7 + 30 = 44; the extra last entry is the end, 51.
    EXPECT_EQ((std::vector<int32_t>(index, index + 4)), (std::vector<int32_t>{0, 7, 44, 51}));
    EXPECT_EQ(posAt(words, 44), (Pos{13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(codeAt(words, 14), 111);
}

TEST_F(WalkFile, RefusesDamagedRecords)
{
    struct Case {
        const char* name;
        File file;
        int32_t result;
    };
    std::vector<Case> cases(4);
    cases[0].name = "negative count";
    cases[0].file.camera({});
    cases[0].file.word(111, -1);
    cases[0].result = 2;
    cases[1].name = "count past the end";
    cases[1].file.camera({});
    // The header announces 29 values but only one follows.
    cases[1].file.word(111, 29);
    cases[1].file.value(1);
    cases[1].result = 2;
    cases[2].name = "short camera";
    // The record is complete in itself, but a camera needs six values and this one has four.
    cases[2].file.record(52, 4);
    cases[2].result = 2;
    cases[3].name = "empty";
    cases[3].result = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because the expected result is also the expected azerr and an
        // earlier 2 would hide a missing one.
        azerr = 0;
        EXPECT_EQ(read(c.file), c.result);
        EXPECT_EQ(azerr, c.result);
        if (c.result == 0) {
            EXPECT_EQ(records, 0);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(other, 0);
        }
    }
    // Without a file name the result is 1, distinct from the 2 for damaged contents.
    walkWorkFile[0] = '\0';
    EXPECT_EQ(awmvReadWalk(&index, &words, 0, &records, &count, &other), 1);
}

TEST_F(WalkFile, PartialHeaderAtTheEndEndsTheScan)
{
    File f;
    f.camera({1, 1, 1, 2, 2, 2});
    f.bytes += "\x34\x00\x00";
    // A tail too short for an eight-byte header is neither an error nor counted, so count stays at
    // the one camera's 7 words.
    ASSERT_EQ(read(f, 20), 0);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(count, 7);
    // Room for the wanted frames: resampling writes 20 records.
    ASSERT_EQ(awmvsb(index, words, records, 20, 1), 0);
    // Frame 19 starts at word 133, far beyond the 7 words read; the 20 given to read made that
    // room.
    EXPECT_EQ(index[19], 7 * 19);
    EXPECT_EQ(posAt(words, index[19]), (Pos{1, 1, 1, 2, 2, 2}));
}

TEST_F(WalkFile, MovingKeysSpreadOverTheFrames)
{
    File f;
    for (int k = 0; k < 5; ++k) f.camera({k * 100.0, k * k * 10.0, 0, 0, 0, k * 5.0});
    ASSERT_EQ(read(f, 100), 0);
    ASSERT_EQ(awmvsb(index, words, records, 100, 1), 0);
    // Runs to 100 inclusive: the entry after the last frame holds the end, 700.
    for (int32_t i = 0; i <= 100; ++i) ASSERT_EQ(index[i], 7 * i);
    for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(codeAt(words, index[i]), 52);
    const Pos first = posAt(words, 0), last = posAt(words, index[99]);
    for (int c = 0; c < 6; ++c) {
        EXPECT_NEAR(first[c], (Pos{0, 0, 0, 0, 0, 0})[c], 1e-9);
        EXPECT_NEAR(last[c], (Pos{400, 160, 0, 0, 0, 20})[c], 1e-9);
    }
    // The frames run along the keys in order.
    for (int32_t i = 1; i < 100; ++i) EXPECT_GT(posAt(words, index[i])[0], posAt(words, index[i - 1])[0]);
}

TEST_F(WalkFile, StandingEyeStaysExactlyStill)
{
    // Keys 0..6; the eye stands from key 3 to key 5 while the target turns.
    const double eyeX[] = {0, 100, 250, 300, 300, 300, 500};
    File f;
    std::array<Pos, 7> keys;
    for (int k = 0; k < 7; ++k) {
        const bool still = k >= 3 && k <= 5;
        // The standing y of 30 equals 10 * 3, so the eye reaches key 3 without a jump. The target
        // turns by half a radian per key, which keeps keys 3 to 5 distinct although their eyes are
        // equal.
        keys[k] = {eyeX[k], still ? 30.0 : 10.0 * k, 0, std::cos(k * 0.5) * 100, std::sin(k * 0.5) * 100, 0};
        f.camera(keys[k]);
    }
    ASSERT_EQ(read(f, 100), 0);
    ASSERT_EQ(awmvsb(index, words, records, 100, 1), 0);
    const auto eye = [&](int32_t i) {
        const Pos p = posAt(words, index[i]);
        return std::array<double, 3>{p[0], p[1], p[2]};
    };
    const std::array<double, 3> standing{300, 30, 0};
    // Spread evenly over frames 0 to 99, key 3 falls at 3 * 99 / 6 = 49.5 and key 5 at 82.5, in
    // line with the section from 49 to 82. The comparison is exact because a spline passing
    // through equal keys could still swing slightly between them.
    for (int32_t i = 49; i <= 82; ++i) EXPECT_EQ(eye(i), standing) << "frame " << i;
    // Spline frames before and after.
    EXPECT_NEAR(eye(0)[0], 0, 1e-9);
    EXPECT_LT(eye(48)[0], 300);
    EXPECT_GT(eye(83)[0], 300);
    EXPECT_NEAR(eye(99)[0], 500, 1e-9);
    // The target goes on moving through the eye's standing section.
    EXPECT_NE(posAt(words, index[60])[3], posAt(words, index[70])[3]);
}

TEST_F(WalkFile, RecordsWithinTheToleranceAreDropped)
{
    File f;
    f.camera({0, 0, 0, 0, 0, 0});
    f.camera({0.0005, 0, 0, 0, 0.0005, 0});  // 2.5e-7 squared: stands
    f.camera({100, 0, 0, 0, 100, 0});
    ASSERT_EQ(read(f, 3), 0);
    // Had the second record remained a key, three frames over three keys would put the middle one
    // at 0.0005 instead of 50.
    ASSERT_EQ(awmvsb(index, words, records, 3, 1), 0);
    // Two keys: the middle frame lies half-way between them.
    EXPECT_NEAR(posAt(words, index[1])[0], 50, 1e-9);
    EXPECT_NEAR(posAt(words, index[1])[4], 50, 1e-9);
}

TEST_F(WalkFile, OneDistinctKeyRepeats)
{
    File f;
    f.camera({5, 6, 7, 8, 9, 10});
    f.camera({5, 6, 7, 8, 9, 10});
    ASSERT_EQ(read(f, 4), 0);
    ASSERT_EQ(awmvsb(index, words, records, 4, 1), 0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(posAt(words, index[i]), (Pos{5, 6, 7, 8, 9, 10}));
    // The end entry is written here too: 4 frames of 7 words.
    EXPECT_EQ(index[4], 28);
}

TEST_F(WalkFile, CarriedRecordsFollowTheFrameThatReachedThem)
{
    File f;
    f.record(115, 1);  // before the first camera record: not carried
    for (int k = 0; k < 10; ++k) {
        f.camera({k * 10.0, 0, 0, 0, k * 10.0, 0});
        if (k == 4) {
            f.record(111, 29);
            f.record(115, 2);
        }
    }
    ASSERT_EQ(read(f, 20), 0);
    ASSERT_EQ(other, 1);
    ASSERT_EQ(awmvsb(index, words, records, 20, 0), 0);
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t gap = index[i + 1] - index[i];
        // Key 4 of 0 to 9 falls at 4 * 19 / 9 = 8.44 among frames 0 to 19, so its records go
        // behind frame 8: 7 words of camera, 30 for the first record and 3 for the second.
        EXPECT_EQ(gap, i == 8 ? 7 + 30 + 3 : 7) << "frame " << i;
    }
    EXPECT_EQ(codeAt(words, index[8] + 7), 111);
    EXPECT_EQ(codeAt(words, index[8] + 37), 115);
    // Seven camera words and the record's header come first, so offset 8 is its first value.
    EXPECT_EQ(words[index[8] + 8], 111.0);  // the payload came along

    // Fewer frames than camera records: the camera records alone.
    ASSERT_EQ(read(f, 5), 0);
    // Five frames cannot hold the ten camera records, so nothing is carried, though the last
    // argument is 0 as above.
    ASSERT_EQ(awmvsb(index, words, records, 5, 0), 0);
    for (int32_t i = 0; i <= 5; ++i) EXPECT_EQ(index[i], 7 * i);
}

TEST_F(WalkFile, FailureLeavesTheWalkThroughAsRead)
{
    File f;
    for (int k = 0; k < 3; ++k) {
        f.camera({k * 10.0, 0, 0, 0, 0, 0});
        f.record(111, 2);
    }
    ASSERT_EQ(read(f, 6), 0);
    // Copies are needed because awmvsb works on the very arrays that are compared afterwards. The
    // index has four entries: three cameras and the end.
    const std::vector<double> before(words, words + count);
    const std::vector<int32_t> indexBefore(index, index + 4);
    // The file changed under the walk-through: a carried record runs past it.
    File damaged = f;
    // Cuts the last value off the final record, whose header still announces two.
    damaged.bytes.resize(damaged.bytes.size() - 8);
    kvtest::writeFile(walkWorkFile, damaged.bytes);
    EXPECT_EQ(awmvsb(index, words, records, 6, 0), 2);
    EXPECT_EQ(std::vector<double>(words, words + count), before);
    EXPECT_EQ(std::vector<int32_t>(index, index + 4), indexBefore);
}

}  // namespace walkfile_test
