// SXF fill areas over composite curves of writer files: the region with and
// without holes, the colour fill, the hatching families and their line
// types, regions of several faces, and the tiles' symbol part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "curvefixture.h"
#include "db/readsettings.h"
#include "hlwa4/relation.h"
#include "partsdouble.h"
#include "solid/measure.h"
#include "streamwords.h"
#include "sxf/features.h"
#include "sxf/fills.h"

namespace sxf_fills_test {

using namespace sxftest;

// "ハッチング２" (Shift-JIS).
const std::string kTileClass = "\x83\x6e\x83\x62\x83\x60\x83\x93\x83\x4f\x82\x51";

// A stream word packs two 32-bit integers into one double: the first half holds an element's code,
// the second the number of words that follow this header.
int32_t code(double w) { return halves(w).a; }
int32_t count(double w) { return halves(w).b; }

// The top-level elements of a stream: (position, code, count).
struct Element {
    size_t at;
    int32_t code, count;
};
// Steps from header to header by 1 + count, so whatever is nested inside an element is passed over
// with it. Starting at 1 instead of 0 steps past the header of an enclosing 10035 set and lists
// its members.
std::vector<Element> elements(const double* s, size_t from, size_t to)
{
    std::vector<Element> out;
    for (size_t k = from; k < to;) {
        out.push_back({k, code(s[k]), count(s[k])});
        // The element is listed before this check. With a count of -1 the step would be 0 and the
        // loop would not end; any smaller count would move backwards.
        if (count(s[k]) < 0) break;
        k += 1 + static_cast<size_t>(count(s[k]));
    }
    return out;
}

// The signed area of the closed polyline inside a face at s.
double faceArea(const double* face)
{
    // Only the polyline right behind the face's header is measured. The 9600 expected for a hole
    // of 20 by 20 in the 100 by 100 square therefore means that the hole is worked into that one
    // outline.
    double area = 0.0;
    EXPECT_EQ(code(face[1]), 10008);
    // The length passed is count + 1 because the polyline's own header goes in with its
    // coordinates.
    EXPECT_EQ(a6lgs2(face + 1, count(face[1]) + 1, &area), 0);
    return area;
}

// Fixture for the fill tests: square() stores the curves and keeps their ids, colourFill() and
// hatching() build records that refer to those ids, and feature() runs a record into out and
// written. square() has to run before a record is built, since the records take outer and inner as
// they stand then.
class SxfFills : public SxfCurveDrawing {
protected:
    void SetUp() override
    {
        SxfCurveDrawing::SetUp();
        installPartsNames();
        kv::sxf::SxfTables& t = kv::sxf::bkiTables();
        // Width number 1 is the one that hatching() puts into its four families. A record naming a
        // width without an entry, such as 7, is refused with 9.
        t.widths.entries[0] = {1, 0.35};
        t.widths.count = 1;
        // A dashed type of four pitches and one of three.
        for (const auto& [number, pitches] :
             {std::pair<int32_t, std::vector<float>>{20, {2, 1, 0.5f, 1}}, {21, {4, 2, 1}}}) {
            // Appends an entry instead of replacing one. The pitches of all types share one pool
            // and an entry keeps only its start and length, so type 21 begins four places after
            // type 20.
            kv::sxf::SxfLineTypeEntry& e = t.lineTypes.entries[t.lineTypes.count++];
            e.number = number;
            e.drawingType = 2;
            e.pitchCount = static_cast<int32_t>(pitches.size());
            e.firstPitch = t.lineTypes.pitchesUsed;
            // The pool may already be long enough, so it is only ever enlarged; pitchesUsed, not
            // the vector's size, tells where the next type begins.
            if (t.lineTypes.pitches.size() < static_cast<size_t>(e.firstPitch) + pitches.size())
                t.lineTypes.pitches.resize(static_cast<size_t>(e.firstPitch) + pitches.size());
            for (size_t i = 0; i < pitches.size(); ++i)
                t.lineTypes.pitches[static_cast<size_t>(e.firstPitch) + i] = pitches[i];
            t.lineTypes.pitchesUsed += e.pitchCount;
        }
    }
    void TearDown() override
    {
        // The double was installed in a table that outlives the fixture, so it is taken out again
        // before the drawing is torn down.
        kv::lateTable<PartsApi>().install(nullptr);
        SxfCurveDrawing::TearDown();
    }
    // A square (0, 0)-(100, 100) and the holes given, stored.
    void square(const std::vector<std::vector<double>>& holes)
    {
        Writer w;
        outer = addRectangle(w, 0, 0, 100, 100);
        // Cleared so that a second call describes its own holes only; inner keeps the order in
        // which the holes were given.
        inner.clear();
        for (const auto& h : holes) inner.push_back(addRectangle(w, h[0], h[1], h[2], h[3]));
        store(w);
    }
    int32_t feature(const char* kind, const void* record, int32_t capacity = 2000)
    {
        // Four words beyond the capacity are allocated and everything is filled with -7, so a test
        // can see where writing stopped. The results of an earlier call are lost here.
        out.assign(static_cast<size_t>(capacity) + 4, -7.0);
        // Starting from -1 tells a call that sets the length to 0, as a failing one must, from a
        // call that leaves it alone.
        written = -1;
        int32_t cell = -1;
        return bkiFeature(kind, record, &cell, out.data(), capacity, &written);
    }
    SxfFillColourRecord colourFill(int32_t colour)
    {
        SxfFillColourRecord r{};
        r.layer = 1;
        r.colour = colour;
        r.outer = outer;
        r.innerCount = static_cast<int32_t>(inner.size());
        r.inner = idsOf(inner);
        return r;
    }
    SxfFillHatchRecord hatching(int32_t families)
    {
        SxfFillHatchRecord r{};
        r.layer = 1;
        r.families = families;
        // All four slots are filled whatever the number of families, so a test may ask for 0 or 5
        // families or change a single slot and still have valid values in the rest.
        for (int32_t i = 0; i < 4; ++i) {
            r.lineType[i] = 1;
            r.lineWidth[i] = 1;
            r.x[i] = r.y[i] = 5;
            r.spacing[i] = 5;
            r.angle[i] = 45;
        }
        r.outer = outer;
        r.innerCount = static_cast<int32_t>(inner.size());
        r.inner = idsOf(inner);
        return r;
    }

    int32_t outer = 0;
    std::vector<int32_t> inner;
    std::vector<double> out;
    int32_t written = 0;
};

TEST_F(SxfFills, ColourFillWithoutHolesIsTheBoundaryFaceInItsColourUnscaled)
{
    square({});
    // With this divisor a hatching length of 5 becomes 500, as a later test shows; the boundary of
    // a colour fill has to keep its 0 to 100 all the same.
    kv::sxf::bkiState().ImportUnitDivisor = 0.01;
    const SxfFillColourRecord r = colourFill(3);
    ASSERT_EQ(feature("FILL_AREA_STYLE_COLOUR", &r), 0);
    const auto e = elements(out.data(), 0, static_cast<size_t>(written));
    // The four are the push 137, the colour 74, the face 10026 and the closing 138. Push and
    // colour take words 0 to 4, which puts the face at word 5.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].code, 137);
    EXPECT_EQ(e[1].code, 74);  // the colour inside the push
    ASSERT_EQ(code(out[5]), 10026);
    // Nine words are the polyline's header and its eight coordinates, four points of x and y
    // without the first one repeated.
    EXPECT_EQ(count(out[5]), 9);
    EXPECT_EQ(code(out[6]), 10008);
    EXPECT_EQ(count(out[6]), 8);
    EXPECT_EQ(std::vector<double>(out.begin() + 7, out.begin() + 15),
              (std::vector<double>{0, 0, 100, 0, 100, 100, 0, 100}));
    EXPECT_EQ(code(out[15]), 138);
    // The closing element takes words 15 and 16, so word 17 must still hold the filler.
    EXPECT_EQ(written, 17);
    EXPECT_EQ(out[17], -7.0);
}

TEST_F(SxfFills, HolesAreTakenOutOfTheRegion)
{
    // One file with every hole: inside, across, and two strips across.
    square({{20, 20, 40, 40}, {-10, 40, 110, 60}, {-10, 30, 110, 40}, {-10, 60, 110, 70}});
    // The cases pick from this list by position, so one stored drawing serves all three of them.
    const std::vector<int32_t> holes = inner;
    struct Case {
        const char* what;
        std::vector<int32_t> holes;  // positions among the file's holes
        std::vector<double> areas;   // one face each, in any order
    };
    // The areas follow from the strips. A hole from y 40 to 60 leaves 100 x 40 below and above it;
    // holes at 30 to 40 and 60 to 70 leave heights of 30, 20 and 30. The holes reach 10 beyond the
    // square on both sides, so they cut it right through.
    const Case cases[] = {
        {"hole inside", {0}, {9600}},
        {"hole across", {1}, {4000, 4000}},
        {"two holes across", {2, 3}, {3000, 2000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> ids;
        for (const int32_t h : c.holes) ids.push_back(holes[static_cast<size_t>(h)]);
        // The buffer is ten words longer than the 1990 passed as capacity, which makes word 1990
        // the first one that must stay untouched.
        std::vector<double> s(2000, -7.0);
        int32_t n = -1;
        ASSERT_EQ(bkiSSc(outer, ids.data(), static_cast<int32_t>(ids.size()), 1, s.data(), 1990, &n), 0);
        ASSERT_GT(n, 0);
        std::vector<double> areas;
        if (c.areas.size() == 1) {
            // A region of one face comes as a bare 10026. Only several faces are wrapped in a
            // 10035, whose count then covers them all.
            ASSERT_EQ(code(s[0]), 10026);
            EXPECT_EQ(count(s[0]) + 1, n);
            areas.push_back(faceArea(s.data()));
        } else {
            ASSERT_EQ(code(s[0]), 10035);
            EXPECT_EQ(count(s[0]) + 1, n);
            for (const Element& f : elements(s.data(), 1, static_cast<size_t>(n))) {
                EXPECT_EQ(f.code, 10026);
                areas.push_back(faceArea(s.data() + f.at));
            }
        }
        ASSERT_EQ(areas.size(), c.areas.size());
        double total = 0, expected = 0;
        for (size_t i = 0; i < areas.size(); ++i) {
            total += areas[i];
            expected += c.areas[i];
            // Faces may come in any order, so each area needs only some match in the list.
            EXPECT_TRUE(std::find_if(c.areas.begin(), c.areas.end(),
                                     [&](double a) { return std::fabs(a - areas[i]) < 1e-6; }) != c.areas.end())
                << areas[i];
        }
        // The match alone would accept the same expected area twice: three faces of 3000 would
        // each find a partner, but their sum is 9000 and not 8000.
        EXPECT_NEAR(total, expected, 1e-6);
        EXPECT_EQ(s[1990], -7.0);
    }
}

TEST_F(SxfFills, AHoleOutsideItsBoundaryOrAnUnknownCurveFailsTheFeature)
{
    square({{200, 200, 210, 210}});
    const SxfFillColourRecord colour = colourFill(0);
    // bkiFeature answers with a code for the kind of feature, 21 for the colour fill and 22 for
    // the hatching, whatever went wrong inside. The direct call to bkiFillCol shows the particular
    // reason, here 6.
    EXPECT_EQ(feature("FILL_AREA_STYLE_COLOUR", &colour), 21);
    EXPECT_EQ(written, 0);
    int32_t cell = 0;
    EXPECT_EQ(bkiFillCol(&colour, &cell, out.data(), 2000, &written), 6);
    const SxfFillHatchRecord hatch = hatching(1);
    EXPECT_EQ(feature("FILL_AREA_STYLE_HATCHING", &hatch), 22);
    // A boundary no curve has, and a count beyond the id list.
    SxfFillColourRecord unknown = colourFill(0);
    unknown.outer = 999;
    EXPECT_EQ(bkiFillCol(&unknown, &cell, out.data(), 2000, &written), 2);
    SxfFillColourRecord beyond = colourFill(0);
    // The record's list holds a single hole, so a count of 5 asks for ids that are not there.
    beyond.innerCount = 5;
    EXPECT_EQ(bkiFillCol(&beyond, &cell, out.data(), 2000, &written), 4);
}

TEST_F(SxfFills, RoomIsCheckedAtEveryStep)
{
    square({{20, 20, 40, 40}});
    const SxfFillHatchRecord hatch = hatching(1);
    int32_t full = 0, cell = 0;
    std::vector<double> s(400, -7.0);
    // One run with ample room gives the exact length; each smaller capacity below is then known to
    // be too short.
    ASSERT_EQ(bkiHatch(&hatch, &cell, s.data(), 390, &full), 0);
    // Short of room: 1, or 3 while the expansion's scratch of the same
    // capacity cannot hold the boundary; never a word past the capacity.
    int32_t noRoom = 0;
    for (int32_t capacity = 0; capacity < full; ++capacity) {
        SCOPED_TRACE(capacity);
        // A new buffer for each capacity, with two spare words, so the word at index capacity
        // shows an overrun of even one word.
        std::vector<double> t(static_cast<size_t>(capacity) + 2, -7.0);
        int32_t n = 0;
        const int32_t r = bkiHatch(&hatch, &cell, t.data(), capacity, &n);
        EXPECT_TRUE(r == 1 || (r == 3 && capacity < 20)) << r;
        noRoom += r == 1;
        EXPECT_EQ(t[static_cast<size_t>(capacity)], -7.0);
    }
    // Makes sure that most of the refusals come from the check of the output room and not from the
    // scratch, which can answer only for capacities below 20.
    EXPECT_GT(noRoom, full / 2);
}

TEST_F(SxfFills, HatchingFamiliesAreBroughtToDrawingUnits)
{
    square({});
    kv::sxf::bkiState().ImportUnitDivisor = 0.01;
    struct Case {
        int32_t lineType;
        std::vector<int32_t> subElement;  // header code and count, then int pairs
        std::vector<float> pitches;
    };
    // Lengths are divided by 0.01, so the pitches 2, 1, 0.5, 1 become 200, 100, 50, 100. Two
    // floats share a word, so the three pitches of type 21 are filled up with a 0. The count of 3
    // is the word of two integers and two words of pitches; type 1 has no pitches and a count of
    // 1.
    const Case cases[] = {
        {1, {73, 1, 1, 0}, {}},
        {20, {73, 3, -1, 4}, {200, 100, 50, 100}},
        {21, {73, 3, -1, 3}, {400, 200, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineType);
        SxfFillHatchRecord r = hatching(1);
        r.lineType[0] = c.lineType;
        ASSERT_EQ(feature("FILL_AREA_STYLE_HATCHING", &r), 0);
        ASSERT_EQ(code(out[0]), 10130);
        EXPECT_EQ(count(out[0]) + 1, written);
        EXPECT_EQ(halves(out[1]).a, 0);
        // This half is 1 for one family and also in the later test with two, so it must not be
        // read as the number of families.
        EXPECT_EQ(halves(out[1]).b, 1);
        EXPECT_EQ(code(out[2]), 10026);
        const size_t p = 12;  // the placement after the region of ten words
        EXPECT_EQ(std::vector<double>(out.begin() + p, out.begin() + p + 4), (std::vector<double>{0, 0, 1, 0}));
        EXPECT_EQ(single(out[p + 4], 0), 1.0f);
        EXPECT_EQ(single(out[p + 4], 1), 1.0f);
        const size_t f = p + 5;
        // The 45 degrees of the record come out in radians.
        EXPECT_NEAR(out[f], 0.7853981634, 1e-10);
        EXPECT_NEAR(out[f + 1], 500, 1e-9);
        EXPECT_NEAR(out[f + 2], 500, 1e-9);
        EXPECT_EQ(out[f + 3], 0.0);
        EXPECT_NEAR(out[f + 4], 500, 1e-9);
        // The line width is the table's value as it stands: the divisor applies to position,
        // spacing and pitches, not to it.
        EXPECT_EQ(single(out[f + 5], 0), 0.35f);
        EXPECT_EQ(halves(out[f + 5]).b, 0);
        EXPECT_EQ(code(out[f + 6]), c.subElement[0]);
        EXPECT_EQ(count(out[f + 6]), c.subElement[1]);
        EXPECT_EQ(halves(out[f + 7]).a, c.subElement[2]);
        EXPECT_EQ(halves(out[f + 7]).b, c.subElement[3]);
        for (size_t i = 0; i < c.pitches.size(); ++i) EXPECT_EQ(single(out[f + 8 + i / 2], i % 2), c.pitches[i]) << i;
        // A family takes eight words, six of values and two of line type, plus one for every two
        // pitches: 25 words in all for type 1 and 27 for the dashed types.
        EXPECT_EQ(written, static_cast<int32_t>(f + 8 + c.pitches.size() / 2));
    }
}

TEST_F(SxfFills, HatchingFamilyCountsAndMissingNumbers)
{
    square({});
    // No family: the region and the placement only.
    const SxfFillHatchRecord none = hatching(0);
    ASSERT_EQ(feature("FILL_AREA_STYLE_HATCHING", &none), 0);
    // Two leading words, ten of region and five of placement make 17; the header's count leaves
    // itself out and says 16.
    EXPECT_EQ(written, 2 + 10 + 5);
    EXPECT_EQ(count(out[0]), 16);
    // Five families: the four the record holds, noted.
    kv::sxf::bkiState().codes.FeatureFailureCode = 0;
    const SxfFillHatchRecord five = hatching(5);
    ASSERT_EQ(feature("FILL_AREA_STYLE_HATCHING", &five), 0);
    EXPECT_EQ(written, 2 + 10 + 5 + 4 * 8);
    EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 22);
    // A width or a line type no table has.
    for (const auto& [width, lineType] : {std::pair{7, 1}, std::pair{1, 99}}) {
        SxfFillHatchRecord r = hatching(1);
        r.lineWidth[0] = width;
        r.lineType[0] = lineType;
        int32_t cell = 0;
        EXPECT_EQ(bkiHatch(&r, &cell, out.data(), 2000, &written), 9);
    }
}

TEST_F(SxfFills, ARegionOfSeveralFacesHatchesEachWithOneParameterBlock)
{
    square({{-10, 30, 110, 40}, {-10, 60, 110, 70}});
    // A mode other than the one the fill may set for itself, so the check after the call shows
    // that the caller's mode is restored.
    a7SetAttrMode(3);
    const SxfFillHatchRecord r = hatching(2);
    ASSERT_EQ(feature("FILL_AREA_STYLE_HATCHING", &r), 0);
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    EXPECT_EQ(mode, 3);  // given back
    ASSERT_EQ(code(out[0]), 10035);
    EXPECT_EQ(count(out[0]) + 1, written);
    const auto hatchings = elements(out.data(), 1, static_cast<size_t>(written));
    ASSERT_EQ(hatchings.size(), 3u);
    std::vector<double> block;
    for (const Element& h : hatchings) {
        EXPECT_EQ(h.code, 10130);
        EXPECT_EQ(halves(out[h.at + 1]).b, 1);
        const double* face = out.data() + h.at + 2;
        ASSERT_EQ(code(face[0]), 10026);
        // The parameters begin behind the hatching's two leading words and the whole face, whose
        // length is its count + 1.
        const size_t params = h.at + 2 + 1 + static_cast<size_t>(count(face[0]));
        const std::vector<double> mine(out.begin() + static_cast<long>(params),
                                       out.begin() + static_cast<long>(h.at + 1 + static_cast<size_t>(h.count)));
        EXPECT_EQ(mine.size(), 5u + 2 * 8);
        if (block.empty()) block = mine;
        // Compared as bytes, because words that pack integers or floats may read as NaN when taken
        // as doubles, and a NaN is unequal even to itself.
        EXPECT_EQ(std::memcmp(mine.data(), block.data(), sizeof(double) * block.size()), 0);
    }
}

TEST_F(SxfFills, TilesRegisterTheirSymbolOnceAndPlaceIt)
{
    square({{-10, 40, 110, 60}});
    SxfFillTilesRecord r{};
    r.layer = 1;
    std::strcpy(r.name, "sxf_hatch_style_7_symbol");
    r.x = 10, r.y = 20;
    r.length1 = 5, r.direction1 = 0, r.length2 = 6, r.direction2 = 90;
    r.scaleX = 2, r.scaleY = 3, r.angle = 90;
    r.outer = outer;
    r.innerCount = 1;
    r.inner = idsOf(inner);
    std::vector<int32_t> placedParts;
    // The second round finds the symbol already registered: the counter checked below stays at 1
    // and all four placements, two faces in two rounds, name the same part.
    for (int32_t round = 0; round < 2; ++round) {
        ASSERT_EQ(feature("FILL_AREA_STYLE_TILES", &r), 0);
        ASSERT_EQ(code(out[0]), 10035);  // two faces
        const auto tiles = elements(out.data(), 1, static_cast<size_t>(written));
        ASSERT_EQ(tiles.size(), 2u);
        for (const Element& t : tiles) {
            EXPECT_EQ(t.code, 10150);
            placedParts.push_back(halves(out[t.at + 1]).a);
            const size_t p = t.at + 2 + 1 + static_cast<size_t>(count(out[t.at + 2]));
            // Eleven words follow the face, and they have to end exactly where the element does.
            EXPECT_EQ(t.at + 1 + static_cast<size_t>(t.count), p + 11);
            EXPECT_EQ(out[p], 10);
            EXPECT_EQ(out[p + 1], 20);
            // Angles become unit vectors: the tile's angle of 90 gives (0, 1), direction1 of 0
            // gives (1, 0) and direction2 of 90 gives (0, 1).
            EXPECT_NEAR(out[p + 2], 0, 1e-12);
            EXPECT_NEAR(out[p + 3], 1, 1e-12);
            EXPECT_EQ(single(out[p + 4], 0), 2.0f);
            EXPECT_EQ(single(out[p + 4], 1), 3.0f);
            EXPECT_NEAR(out[p + 5], 1, 1e-12);
            EXPECT_NEAR(out[p + 6], 0, 1e-12);
            EXPECT_NEAR(out[p + 7], 0, 1e-12);
            EXPECT_NEAR(out[p + 8], 1, 1e-12);
            EXPECT_EQ(out[p + 9], 5);
            EXPECT_EQ(out[p + 10], 6);
        }
    }
    EXPECT_EQ(g_names.registered, 1);
    // Registration has to run with slot 1 current, and the slot that was current before, 4 in the
    // double, has to be back afterwards.
    EXPECT_EQ(g_names.slotAtRegister, 1);
    EXPECT_EQ(g_names.slot, 4);  // given back
    ASSERT_EQ(g_names.classes.count(kTileClass), 1u);
    const int32_t part = g_names.parts.at({g_names.classes.at(kTileClass), "sxf_hatch_style_7_symbol"});
    for (const int32_t p : placedParts) EXPECT_EQ(p, part);
    const std::vector<double> figure = figureWords(m_a4sf1(part, 5));
    ASSERT_FALSE(figure.empty());
    EXPECT_EQ(code(figure[0]), 10035);
    const std::vector<double> box = figureWords(m_a4sf1(part, 13));
    // A header and two corners of three coordinates need seven words; words 1 and 4 are the first
    // coordinates of the two corners.
    ASSERT_GE(box.size(), 7u);
    EXPECT_EQ(code(box[0]), 5);
    EXPECT_LE(box[1], box[4]);
}

}  // namespace sxf_fills_test
