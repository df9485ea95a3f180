// Viewpoint files: plain reads keep every element, longer paths are
// resampled, damage is refused, and what is written reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "schedule/viewpointfile.h"

namespace {

// Elements as the file holds them: header words then doubles.
struct Stream {
    std::vector<unsigned char> bytes;
    // Means that the count is taken from the words. It cannot be -1, because a test writes a count
    // of -1 as deliberate damage.
    static constexpr int32_t kAsGiven = INT32_MIN;
    // Appends one element: eight bytes of header, the code before the count, then the words. A
    // count passed in goes into the header as it is and does not change how many words follow,
    // which is how the damaged files are made.
    void element(int32_t code, const std::vector<double>& words, int32_t count = kAsGiven)
    {
        const int32_t header[2] = {code, count != kAsGiven ? count : static_cast<int32_t>(words.size())};
        const auto* h = reinterpret_cast<const unsigned char*>(header);
        bytes.insert(bytes.end(), h, h + 8);
        const auto* w = reinterpret_cast<const unsigned char*>(words.data());
        bytes.insert(bytes.end(), w, w + 8 * words.size());
    }
    // Viewpoints along a straight line: eye (k, 0, 0), target (k, 10, 2).
    void viewpoints(int n)
    {
        // Every viewpoint takes 7 words, 56 bytes. For k = 3 the eye is (3, 0, 0) and the target
        // (3, 10, 2), so n viewpoints span a length of n - 1.
        for (int k = 0; k < n; ++k) element(52, {double(k), 0, 0, double(k), 10, 2});
    }
};

class ViewpointFile : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
    }
    std::string write(const Stream& s)
    {
        // A new name for each call, so files written in one test do not replace each other.
        const std::string path = dir_.file("walk" + std::to_string(++files_) + ".avb");
        // The stream is a temporary and is closed at the end of this statement, so the bytes are
        // in the file before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
        return path;
    }
    kvtest::TempDir dir_;
    int files_ = 0;
};

TEST_F(ViewpointFile, UpToMaxViewpointsAreReadUnchanged)
{
    Stream s;
    s.viewpoints(2);
    s.element(111, std::vector<double>(29, 1.5));
    s.element(115, {20250101.0});
    // 2 + 48 makes exactly the 50 allowed, the largest list that is not resampled.
    s.viewpoints(48);
    CkViewpointList list;
    ASSERT_EQ(CKRVFL(write(s).c_str(), 50, &list), 0);
    EXPECT_EQ(list.count, 50);
    EXPECT_EQ(list.words, 50 * 7 + 30 + 2);
    ASSERT_EQ(list.stream.size() * 8, s.bytes.size());
    EXPECT_EQ(std::memcmp(list.stream.data(), s.bytes.data(), s.bytes.size()), 0);
    // Offsets count words from the start of the stream and point at the header of a viewpoint.
    EXPECT_EQ(list.offsets[1], 7);
    // Two viewpoints take 14 words, the element of 29 words takes 30 and that of one word 2, so
    // the third viewpoint starts at 46.
    EXPECT_EQ(list.offsets[2], 14 + 30 + 2) << "the light and the option lie between";
}

TEST_F(ViewpointFile, MoreViewpointsAreResampledAlongThePaths)
{
    Stream s;
    // One more than the limit, with x running from 0 to 50. Resampled to 50 viewpoints there are
    // 49 gaps of 50 / 49, about 1.02, so hardly any new viewpoint falls on an old one.
    s.viewpoints(51);
    CkViewpointList list;
    ASSERT_EQ(CKRVFL(write(s).c_str(), 50, &list), 0);
    ASSERT_EQ(list.count, 50);
    ASSERT_EQ(list.words, 350);
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list.offsets[k], 7 * k);
        int32_t header[2];
        std::memcpy(header, &list.stream[7 * k], 8);
        EXPECT_EQ(header[0], 52);
        EXPECT_EQ(header[1], 6);
        // Evenly along the straight paths: k / 49 of 50 units.
        const double x = 50.0 * k / 49;
        EXPECT_NEAR(list.stream[7 * k + 1], x, 1e-6);
        EXPECT_NEAR(list.stream[7 * k + 4], x, 1e-6);
        EXPECT_NEAR(list.stream[7 * k + 5], 10, 1e-9);
        EXPECT_NEAR(list.stream[7 * k + 6], 2, 1e-9);
    }
    // Both ends of the path are kept; the first is exact, the last is compared with a tolerance.
    EXPECT_EQ(list.stream[1], 0.0);
    EXPECT_NEAR(list.stream[7 * 49 + 1], 50.0, 1e-9);
}

TEST_F(ViewpointFile, FilesWithoutViewpointsOrWithDamageAreRefused)
{
    struct Case {
        const char* what;
        Stream s;
        int32_t status;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, 2});
    {
        Stream s;
        s.element(111, std::vector<double>(29, 0));
        cases.push_back({"no viewpoint", s, 2});
    }
    {
        Stream s;
        s.viewpoints(1);
        s.element(111, {}, -1);
        cases.push_back({"negative count", s, 3});
    }
    {
        Stream s;
        s.viewpoints(1);
        // The header promises three words and two follow.
        s.element(111, {1, 2}, 3);
        cases.push_back({"count past the end", s, 3});
    }
    {
        Stream s;
        s.element(52, {1, 2, 3, 4, 5});
        cases.push_back({"a short viewpoint", s, 3});
    }
    {
        Stream s;
        s.viewpoints(3);
        // Five bytes are too few for the eight of a header. The three viewpoints before them are
        // still read.
        s.bytes.insert(s.bytes.end(), {1, 2, 3, 4, 5});
        cases.push_back({"a torn header is ignored", s, 0});
    }
    {
        Stream s;
        // Three viewpoints exceed the limit of 2 used below, so resampling is forced, on a path of
        // length 0.
        for (int k = 0; k < 3; ++k) s.element(52, {1, 1, 1, 2, 2, 2});
        cases.push_back({"all in one point cannot be resampled", s, 3});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CkViewpointList list;
        // Cleared for each case, so that a status left by the case before cannot pass for this
        // one.
        azerr = 0;
        EXPECT_EQ(CKRVFL(write(c.s).c_str(), 2, &list), c.status);
        EXPECT_EQ(azerr, c.status);
        if (c.status != 0) {
            EXPECT_EQ(list.count, 0);
            EXPECT_EQ(list.words, 0);
            EXPECT_TRUE(list.stream.empty());
        }
    }
    CkViewpointList list;
    EXPECT_EQ(CKRVFL(dir_.file("missing.avb").c_str(), 50, &list), 1);
    // More elements than any walk-through holds: refused before anything is taken.
    Stream many;
    many.viewpoints(1);
    // Eight zero bytes read as a header with code 0 and count 0, an element without words. With
    // the viewpoint in front the stream holds one element more than kCkMaxElements.
    many.bytes.resize(many.bytes.size() + 8 * static_cast<size_t>(kCkMaxElements), 0);
    EXPECT_EQ(ckParseViewpoints(many.bytes.data(), many.bytes.size(), 50, &list), 3);
    EXPECT_TRUE(list.offsets.empty());
}

TEST_F(ViewpointFile, AWrittenListReadsBackWordForWord)
{
    Stream s;
    s.viewpoints(3);
    s.element(115, {7.0, 8.0});
    CkViewpointList list;
    ASSERT_EQ(CKRVFL(write(s).c_str(), 50, &list), 0);
    const std::string path = dir_.file("saved.avb");
    ASSERT_EQ(ckWriteViewpointFile(path.c_str(), list.stream.data(), list.words), 0);
    // Writing again replaces the file.
    ASSERT_EQ(ckWriteViewpointFile(path.c_str(), list.stream.data(), list.words), 0);
    CkViewpointList back;
    ASSERT_EQ(CKRVFL(path.c_str(), 50, &back), 0);
    // Had the second write been appended to the first, twice the words would come back here.
    EXPECT_EQ(back.stream, list.stream);
    EXPECT_EQ(back.offsets, list.offsets);
    EXPECT_EQ(ckWriteViewpointFile(dir_.file("no/such/folder.avb").c_str(), list.stream.data(), list.words), 1);
}

}  // namespace
