// The region clip of 2D element streams and its re-entry through the loop
// kernel's face clip.
#include "solid/clip.h"
#include "solid/cliphooks.h"

#include "solid/region.h"
#include "solidtest.h"

namespace soltest {
namespace streamclip_tests {

// A double of the loop kernel's face clips. By default it cuts every face
// along x = 5 into two faces (the "cut" mode); other modes fail, or re-enter
// the stream clip with the face's own records.
struct FaceKernel {
    enum Mode { Cut, Fail, Reenter } mode = Cut;
    int calls = 0;
    std::string levelsBefore, levelsAfter;
};
FaceKernel& kernel()
{
    static FaceKernel k;
    return k;
}

int32_t fakeFaceClip(const double* face, const double* region, int32_t regionWords, const double* box, double* out,
                     int32_t capacity, int32_t* written)
{
    FaceKernel& k = kernel();
    ++k.calls;
    if (k.mode == FaceKernel::Fail) return kv::fail(7);
    if (k.mode == FaceKernel::Reenter) {
        // clips the face's members with the stream clip, as the loop kernel does
        k.levelsBefore = openLevelNames();
        const int32_t status = a8lGZ2IL(face + 1, countOf(face), region, regionWords, box, out, capacity, written);
        k.levelsAfter = openLevelNames();
        return status;
    }
    const Words halves = StreamBuilder().face2({0, 0, 5, 0, 5, 10, 0, 10}).face2({5, 0, 10, 0, 10, 10, 5, 10}).build();
    if (size32(halves) > capacity) return kv::fail(1);
    std::copy(halves.begin(), halves.end(), out);
    *written = size32(halves);
    return 0;
}

class StreamClipTest : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        kernel() = FaceKernel{};
        const kv::solid::SolidClipHooks fake = {fakeFaceClip, fakeFaceClip};
        kv::solid::setClipHooks(&fake);
    }
    // The fixture does not run the library's reset, which would put the seam back.
    void TearDown() override
    {
        kv::solid::setClipHooks(nullptr);
        SolidTest::TearDown();
    }
    std::vector<Record> clip(const Words& s, bool outside = false, int32_t capacity = 400)
    {
        Words out(400);
        int32_t written = -1;
        const auto routine = outside ? a8lGZ2ILTwin : a8lGZ2IL;
        EXPECT_EQ(routine(s.data(), size32(s), square.data(), size32(square), kSquareBox, out.data(), capacity, &written), 0);
        return records(out, written);
    }
    const Words square = squareRegion();
};

std::vector<int32_t> codes(const std::vector<Record>& r)
{
    std::vector<int32_t> c;
    for (const auto& x : r) c.push_back(x.code);
    return c;
}

TEST_F(StreamClipTest, RecordsByKind)
{
    EXPECT_TRUE(clip({}).empty());
    const Words set = StreamBuilder().set2([](auto& b) { b.seg(1, 1, 2, 2).seg(5, 5, 15, 5); }).build();
    auto r = clip(set);
    EXPECT_EQ(codes(r), (std::vector<int32_t>{10005, 10005}));  // no set header
    expectNear(r[1].payload, {5, 5, 10, 5}, "inside piece");

    const Words points = StreamBuilder().record(10002, {0, 5}).record(10002, {5, 5}).record(10002, {15, 5}).build();
    r = clip(points);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, (std::vector<double>{5, 5}));
    r = clip(points, true);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, (std::vector<double>{15, 5}));

    // Attributes and texts keep their places; a composite curve is flattened,
    // a text of kind 154 loses its head.
    const Words mixed = StreamBuilder()
                            .colourNo(3)
                            .group(10022, [](auto& b) { b.seg(-5, 5, 5, 5).arc(5, 5, 5, 15, 5, 10, 5); })
                            .lineWidth(0.5f)
                            .record(10154, {1, 2, 3, 4})
                            .poly(10006, {1, 1, 2, 1})
                            .record(10047, {1, 2})
                            .build();
    EXPECT_EQ(codes(clip(mixed)), (std::vector<int32_t>{74, 10005, 10011, 76, 10006, 10047}));
    EXPECT_EQ(codes(clip(mixed, true)), (std::vector<int32_t>{74, 10005, 10011, 76, 10047}));
}

TEST_F(StreamClipTest, ContainersOfNestedRecords)
{
    const Words outside = StreamBuilder().group(10068, [](auto& b) { b.seg(20, 20, 30, 30); }, {StreamBuilder::ints(7)}).build();
    EXPECT_TRUE(clip(outside).empty());
    const Words across = StreamBuilder().group(10068, [](auto& b) { b.seg(-5, 5, 5, 5); }, {StreamBuilder::ints(7)}).build();
    Words out(40);
    int32_t written = 0;
    ASSERT_EQ(a8lGZ2IL(across.data(), size32(across), square.data(), size32(square), kSquareBox, out.data(), 40, &written), 0);
    ASSERT_EQ(written, 7);
    EXPECT_EQ(codeOf(out.data()), 10068);
    EXPECT_EQ(countOf(out.data()), 6);
    EXPECT_EQ(out[1], across[1]);
    expectNear(std::vector<double>(out.begin() + 3, out.begin() + 7), {0, 5, 5, 5}, "nested piece");
}

TEST_F(StreamClipTest, FullOutputLeavesWrittenUnset)
{
    const Words s = StreamBuilder().seg(1, 1, 2, 2).colourNo(4).build();
    Words out(10);
    int32_t written = -1;
    // one word short of the attribute record
    EXPECT_EQ(a8lGZ2IL(s.data(), size32(s), square.data(), size32(square), kSquareBox, out.data(), 7, &written), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(written, -1);
    ASSERT_EQ(a8lGZ2IL(s.data(), size32(s), square.data(), size32(square), kSquareBox, out.data(), 8, &written), 0);
    EXPECT_EQ(written, 8);
}

TEST_F(StreamClipTest, FacesAndHatchingsThroughTheLoopKernel)
{
    const Words face = StreamBuilder().face2({0, 0, 10, 0, 10, 10, 0, 10}).build();
    EXPECT_EQ(codes(clip(face)), (std::vector<int32_t>{10026, 10026}));
    // A hatching: word 1, its face, two words of hatch parameters.
    const Words h = StreamBuilder()
                        .open(10130, {StreamBuilder::ints(3, 9)})
                        .face2({0, 0, 10, 0, 10, 10, 0, 10})
                        .close()
                        .build();
    Words withParams = h;
    withParams.push_back(42.5);
    withParams.push_back(-1.25);
    kv::db::setHeaderCount(withParams.data(), countOf(h.data()) + 2);
    auto r = clip(withParams);
    ASSERT_EQ(r.size(), 2u);
    for (const auto& one : r) {
        EXPECT_EQ(one.code, 10130);
        EXPECT_EQ(one.payload.front(), withParams[1]);  // word 1 kept
        EXPECT_EQ(std::vector<double>(one.payload.end() - 2, one.payload.end()), (std::vector<double>{42.5, -1.25}));
        EXPECT_EQ(codeOf(&one.payload[1]), 10026);
    }
    EXPECT_EQ(kernel().calls, 2);

    // A face the kernel cannot clip passes unchanged, and azerr stays as it was.
    kernel().mode = FaceKernel::Fail;
    azerr = 0;
    r = clip(face);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, records(face)[0].payload);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(codes(clip(withParams, true)), (std::vector<int32_t>{10130}));
    EXPECT_EQ(azerr, 0);
    // The loop kernel's own clip keeps a face inside the region whole.
    const int calls = kernel().calls;
    kv::solid::setClipHooks(nullptr);
    const Words inner = StreamBuilder().face2({2, 2, 8, 2, 8, 8, 2, 8}).build();
    EXPECT_EQ(codes(clip(inner)), (std::vector<int32_t>{10026}));
    EXPECT_EQ(kernel().calls, calls) << "the double is no longer called";
}

TEST_F(StreamClipTest, ReentryNestsTheLevels)
{
    kernel().mode = FaceKernel::Reenter;
    const Words face = StreamBuilder().face2({-5, -5, 5, -5, 5, 5, -5, 5}).build();
    auto r = clip(face);
    // the kernel's re-entry clipped the face's polyline: one open polyline
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10006);
    // the re-entry opened and closed a level of the same name above the
    // outer one, which stayed open
    EXPECT_EQ(kernel().levelsBefore, "a8lGZ2IL ");
    EXPECT_EQ(kernel().levelsAfter, "a8lGZ2IL ");
}

TEST_F(StreamClipTest, PlanarThreeDStreams)
{
    const double system[12] = {0, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words s = StreamBuilder().seg({-5, 5, 2}, {5, 5, 2}).seg({1, 1, 7}, {2, 2, 7}).build();
    Words out(40);
    int32_t written = 0;
    ASSERT_EQ(a8lGZIL(system, s.data(), size32(s), square.data(), size32(square), kSquareBox, out.data(), 40, &written), 0);
    auto r = records(out, written);
    ASSERT_EQ(r.size(), 1u);  // the second segment lies off the plane
    expectNear(r[0].payload, {0, 5, 5, 5}, "inside");
    ASSERT_EQ(a8lGZILTwin(system, s.data(), size32(s), square.data(), size32(square), kSquareBox, out.data(), 40, &written), 0);
    r = records(out, written);
    ASSERT_EQ(r.size(), 1u);
    expectNear(r[0].payload, {-5, 5, 0, 5}, "outside");
}

}  // namespace streamclip_tests
}  // namespace soltest
