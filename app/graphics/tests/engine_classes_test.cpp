// Element handling by class: copies, skips, attributes and their slots,
// arrowheads, dimensions and their extension, with recording fakes.
#include "engine_fixture.h"

namespace engine_classes_test {
using namespace enginetest;

using Classes = Engine;

// Template arguments for the recording fakes, so they are arrays with static storage rather than
// plain literals. A fake records its name with each call, and the tests read it back as the first
// member of a seen entry.
constexpr char kSmv[] = "agsmv", kSmrv[] = "agsmrv", kDim[] = "agDimLinear", kConv[] = "outline";

TEST_F(Classes, SkippedPushOfFiveWords)
{
    // With option 7 at 0 the pushed attributes produce no output. The walk has to step over
    // exactly the five words counted in the push's first data word, or the point after it would be
    // read from the wrong place.
    agSetIntOption(7, 0);
    const Words s = SB().push(137, [](SB& b) { b.colourNo(1).lineType(2); }).poly(2, {1, 2, 3}).build();
    ASSERT_EQ(low(&s[1]), 5);
    ASSERT_EQ(expand(s), 0);
    const Words want{hdr(2, 3), 1, 2, 3};
    EXPECT_EQ(result(), want);
}

TEST_F(Classes, ColourRecordsAndDimensionSlots)
{
    const Words colour = SB().element(74, {SB::ints(1, 5), SB::ints(0)}).build();
    ASSERT_EQ(expand(colour), 0);
    EXPECT_EQ(result(), colour);
    // Passing the record through also remembers it: the two halves of its first data word, 1 and
    // 5, are kept in the options.
    EXPECT_EQ(low(&agOptions.vector201[0]), 1);
    EXPECT_EQ(high(&agOptions.vector201[0]), 5);

    const Words dim = SB().element(88, {SB::ints(1, 9), SB::ints(0)}).build();
    for (int32_t absorb : {0, 1}) {
        // Cleared in each pass, so that the second one cannot succeed on what the first left in
        // the slots.
        AgDimAttributes = AgDimSlots{};
        // Option 35 decides only whether the record is also written: three words (header and two
        // data words) at 0, none at 1. The slot is filled either way, with the code changed from
        // 88 to 74.
        agSetIntOption(35, absorb);
        ASSERT_EQ(expand(dim), 0);
        EXPECT_EQ(written_, absorb ? 0 : 3);
        EXPECT_EQ(code(AgDimAttributes.colour[0]), 74);
        EXPECT_EQ(count(AgDimAttributes.colour[0]), 2);
        EXPECT_EQ(high(&AgDimAttributes.colour[0][1]), 9);
    }
    // A width slot emptied by a record of count 0.
    ASSERT_EQ(expand(SB().element(91, {SB::ints(4)}).element(91, {}).build()), 0);
    EXPECT_EQ(count(AgDimAttributes.width[0]), 0);
}

TEST_F(Classes, KeepCompoundCopiesSolidsButExpandsCode34)
{
    static constexpr char kSlvn[] = "agslvn";
    AgGenerators g{};
    g.agsmv = fakeGen<kSmv>;
    g.agsmrv = fakeGen<kSmrv>;
    g.agslvn = fakeGen<kSlvn>;
    agSetGenerators(&g);
    // Option 0 keeps compound elements. Element 32 is copied word for word, while 34 still goes to
    // its generator, so there is one recorded call and the fake's point carries the value 34.
    agSetIntOption(0, 1);
    const Words s = SB().element(32, {SB::real(1)}).element(34, {SB::real(2)}).build();
    ASSERT_EQ(expand(s), 0);
    ASSERT_EQ(Calls::get().seen.size(), 1u);
    EXPECT_STREQ(Calls::get().seen[0].first, kSmrv);
    const Words want{s[0], s[1], hdr(2, 3), 34, 0, 0};
    EXPECT_EQ(result(), want);
    EXPECT_EQ(PrimitiveClassMark, 3);
}

TEST_F(Classes, TwoDimensionalFacesAndAttributeCodesAreSkipped)
{
    const Words s = SB().element(10025, {SB::ints(10008, 0)}).element(10074, {SB::ints(1, 3), SB::ints(0)}).build();
    ASSERT_EQ(expand(s), 0);
    EXPECT_EQ(written_, 0);
}

// agarrow fake: shortens a polyline by one point (3 words) and writes a
// two-word mark record.
int32_t shortening(double* element, const float* settings, double* out, int32_t room, int32_t* written)
{
    Calls::get().seen.push_back({"agarrow", code(element)});
    // A call is made only where at least one end has a marker; slots 0 and 3 hold the kinds of the
    // two ends.
    EXPECT_GT(settings[0] + settings[3], 0.0f);
    // Only the count in the header changes, here from 9 to 6. The caller has to read it again
    // after the call to learn where the polyline now ends.
    kv::db::setHeaderCount(element, count(element) - 3);
    if (room < 2) return kv::fail(1);
    out[0] = hdr(2, 1);
    out[1] = 42;
    *written = 2;
    return 0;
}

TEST_F(Classes, ArrowheadsCloseTheGapTheMarkLeaves)
{
    AgGenerators g{};
    g.agarrow = shortening;
    agSetGenerators(&g);
    AgArrowMode = 1;
    const Words s = SB().lineEnds(1, 2.5f, 1, 2.5f).poly(6, {0, 0, 0, 1, 0, 0, 2, 0, 0}).build();
    ASSERT_EQ(expand(s), 0);
    // The arrow record is consumed; the polyline lost its last point.
    auto els = elements(out_.data(), written_);
    // Code and count of each record: the shortened polyline, type and width for the mark, the mark
    // itself, then type and width again.
    const std::vector<std::pair<int32_t, int32_t>> want{{6, 6}, {73, 1}, {76, 1}, {2, 1}, {73, 1}, {76, 1}};
    EXPECT_EQ(els, want);
    // The polyline takes words 0 to 6 and five records of two words follow. Their values therefore
    // stand at 8, 10, 12, 14 and 16, which are the indexes read below.
    EXPECT_EQ(written_, 7 + 2 + 2 + 2 + 2 + 2);
    EXPECT_EQ(low(&out_[8]), 1);
    EXPECT_FLOAT_EQ(lowF(&out_[10]), 0.3f);
    EXPECT_DOUBLE_EQ(out_[12], 42);
    // The line type and width in force go back after the marks.
    EXPECT_EQ(low(&out_[14]), 1);
    EXPECT_FLOAT_EQ(lowF(&out_[16]), 0.3f);

    // Without the records around the marks when the group mode is on.
    AgArrowGroupMode = 1;
    ASSERT_EQ(expand(s), 0);
    EXPECT_EQ(written_, 7 + 2);
}

TEST_F(Classes, CompositeCurvesGetOneMarkAtEachEnd)
{
    // Static because a lambda used as a plain function pointer cannot capture; cleared so a
    // repeated run starts from nothing.
    static std::vector<std::array<float, 2>> kinds;
    kinds.clear();
    AgGenerators g{};
    g.agarrow = [](double*, const float* s, double*, int32_t, int32_t* written) {
        kinds.push_back({s[0], s[3]});
        *written = 0;
        return 0;
    };
    // The converter writes the composite curve as it is.
    g.agOutlineToPointElement = [](const double* e, int32_t n, double* out, int32_t room, int32_t* written) {
        if (room < n) return kv::fail(1);
        std::copy(e, e + n, out);
        *written = n;
        return 0;
    };
    agSetGenerators(&g);
    AgArrowMode = 1;
    AgNoArrowAttributes = 1;
    AgArrowMarkers[0] = 1, AgArrowMarkers[3] = 2;
    const Words s = SB()
                        .group(22, [](SB& b) {
                            b.seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {2, 0, 0}).seg({2, 0, 0}, {3, 0, 0});
                        })
                        .build();
    ASSERT_EQ(expand(s), 0);
    // Three segments give two calls, not three: first one with only the start kind set, then one
    // with only the end kind. Joints inside the composite get no mark.
    const std::vector<std::array<float, 2>> want{{1, 0}, {0, 2}};
    EXPECT_EQ(kinds, want);
}

TEST_F(Classes, DimensionsCopiedUnderAnnotationModeElseGenerated)
{
    AgGenerators g{};
    g.agDimLinear = fakeGen<kDim>;
    agSetGenerators(&g);
    const Words s = SB().element(140, {SB::real(1), SB::real(2)}).build();
    ASSERT_EQ(expand(s), 0);
    EXPECT_EQ(Calls::get().seen.size(), 1u);
    agSetIntOption(16, 2);
    ASSERT_EQ(expand(s), 0);
    EXPECT_EQ(result(), s);
    // The count is still 1 from the first run, so the copying run never reached the generator.
    EXPECT_EQ(Calls::get().seen.size(), 1u);
}

TEST_F(Classes, DimensionExtensionSetsAndRestoresItsOptions)
{
    static int32_t seen31 = -1, seen32 = -1, seen17 = -1;
    static const double* seenRef = nullptr;
    static int32_t result = 0;
    AgGenerators g{};
    g.agDimLinear = [](const double*, double*, int32_t, int32_t* written) {
        // The options are sampled inside the generator, the only moment at which the extension's
        // values are in force.
        agGetIntOption(31, &seen31), agGetIntOption(32, &seen32), agGetIntOption(17, &seen17);
        seenRef = AgValueTextRef;
        *written = 0;
        return result ? kv::fail(result) : 0;
    };
    agSetGenerators(&g);
    // Extension block: bytes 2 and 3 are -1 and 3; its second int names a text length.
    int8_t block[8] = {0, 0, -1, 3, 0, 0, 0, 0};
    const int32_t length = 4;
    std::memcpy(block + 4, &length, 4);
    uint64_t blockWord;
    std::memcpy(&blockWord, block, 8);
    // The block, then one word holding the four bytes of text.
    Words ext{hdr(149, 4), hdr(140, 1), 1.0, 0.0, 0.0};
    // Copied as bytes, because converting the integer to a double would change the bit pattern.
    // Word 3 is the block and word 4 the text, the last of the four words counted in the header.
    std::memcpy(&ext[3], &blockWord, 8);
    // Run once with success and once with status 10: the options and the text reference must be
    // put back on the failing path too.
    for (int32_t fails : {0, 10}) {
        result = fails;
        agSetIntOption(17, 2);
        agSetIntOption(12, 0);
        agSetIntOption(31, 5), agSetIntOption(32, 6);
        // Option 17 is 2: the finished output would become a coordinate list.
        EXPECT_EQ(expand(ext), fails);
        // Byte 3 of the block goes to option 31 and byte 2 to option 32.
        EXPECT_EQ(seen31, 3);
        EXPECT_EQ(seen32, -1);
        EXPECT_EQ(seen17, 1);
        EXPECT_NE(seenRef, nullptr);
        int32_t v31 = 0, v32 = 0, v17 = 0;
        agGetIntOption(31, &v31), agGetIntOption(32, &v32), agGetIntOption(17, &v17);
        EXPECT_EQ(v31, 5);
        EXPECT_EQ(v32, 6);
        EXPECT_EQ(v17, 2);
        EXPECT_EQ(AgValueTextRef, nullptr);
    }
    // A text length past the element's end gives no format text.
    result = 0;
    // One word follows the block, which is eight bytes, so a length of nine does not fit. The
    // dimension is still generated, only without the text reference.
    const int32_t tooLong = 9;
    std::memcpy(block + 4, &tooLong, 4);
    std::memcpy(&ext[3], block, 8);
    ASSERT_EQ(expand(ext), 0);
    EXPECT_EQ(seenRef, nullptr);
}

TEST_F(Classes, CurvesCopiedUnderKeepCompoundSetTheCurveState)
{
    AgGenerators g{};
    static constexpr char kName[] = "outline";
    g.agOutlineToPointElement = fakeGenN<kName>;
    agSetGenerators(&g);
    const Words arc = SB().arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).build();
    ASSERT_EQ(expand(arc), 0);
    EXPECT_EQ(Calls::get().seen.size(), 1u);
    agSetIntOption(0, 1);
    ASSERT_EQ(expand(arc), 0);
    EXPECT_EQ(result(), arc);
    int32_t v = 0;
    agGetIntOption(2, &v);
    // Copying the arc has a side effect: option 2 now reads 1, although no converter ran.
    EXPECT_EQ(v, 1);
    (void)kConv;
}

TEST_F(Classes, ArcCentresAreCollected)
{
    AgGenerators g{};
    g.agOutlineToPointElement = fakeGenN<kConv>;
    agSetGenerators(&g);
    AgCentreCollection = 1;
    const Words s = SB()
                        .arc({1, 0, 0}, {0, 1, 0}, {2, 3, 0}, 1, {0, 0, 1})
                        .group(22, [](SB& b) { b.arc({1, 0, 0}, {0, 1, 0}, {6, 6, 0}, 1, {0, 0, 1}); })
                        .build();
    ASSERT_EQ(expand(s), 0);
    double rec[16];
    int32_t n = 0;
    ASSERT_EQ(agTakeCentres(rec, 16, &n), 0);
    // A header and two centres of three values each; the arc inside the group is collected as
    // well.
    ASSERT_EQ(n, 7);
    EXPECT_EQ(code(rec), 6);
    EXPECT_EQ(Words(rec + 1, rec + 7), (Words{2, 3, 0, 6, 6, 0}));
    // Room for six words is one too few: the status is 1 and the needed size is still reported.
    // The centres were still there after the successful take before it.
    EXPECT_EQ(agTakeCentres(rec, 6, &n), 1);
    EXPECT_EQ(n, 7);
    // One centre: a point record.
    ASSERT_EQ(expand(SB().arc({1, 0, 0}, {0, 1, 0}, {2, 3, 0}, 1, {0, 0, 1}).build()), 0);
    ASSERT_EQ(agTakeCentres(rec, 16, &n), 0);
    EXPECT_EQ(code(rec), 2);
    // Four words mean a single centre, so the new run did not add to the two collected earlier.
    EXPECT_EQ(n, 4);
}

TEST_F(Classes, EmptyGeneratorEntriesFailWithFive)
{
    // No generator table is set in this test, so an element that needs one ends in status 5
    // instead of a call through an empty entry.
    EXPECT_EQ(expand(SB().element(41, {SB::real(0)}).build()), 5);
    EXPECT_FALSE(kv::unboundEntries(agGenerators()).empty());
}

}  // namespace engine_classes_test
