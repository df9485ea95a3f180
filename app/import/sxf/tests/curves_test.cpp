// Composite curves of files of the test writer kept in a work database
// opened as the import opens it: the outlines handed to fill areas, the
// use marks and the curves drawn where they were used.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "importfixture.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "streamwords.h"
#include "sxf/curves.h"
#include "sxf/sheet.h"

namespace {

using namespace sxftest;
using kv::sxf::bkiCurveIndex;
using kv::sxf::bkiPlacement;

// Writes small SXF files, stores their composite curves in a scratch work database and checks the
// words that come back. A test fills a Writer, calls store(), which reads the tables before the
// curves, and then outline(), which fills out and written. Asking for an outline also marks the
// curve as used, and bkoScv draws from those marks, so stage, target and layer have to be right
// before outline() is called. Two databases are open at once; the helpers leave the drawing as the
// current one.
class SxfCurves : public SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        m_a2qvcb(&drawing);
        // Two scratch files, as the import's own work database.
        const std::string workPath = dir_.file("sxfww");
        if (std::FILE* f = std::fopen(workPath.c_str(), "wb")) std::fclose(f);
        ASSERT_EQ(b1OpenDb(&master, &work, dir_.file("sxfwm").c_str(), workPath.c_str(), &workDb, "OI", "INTO", 0), 0);
        // The drawing is made current again after the open, because the cells and figures the
        // tests look up belong to it and not to the work database.
        m_a4svcb(drawing);
        ASSERT_NE(workDb, drawing);
        kv::sxf::bkiState().workDatabase = workDb;
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so workDb may still be
        // 0 here.
        if (workDb != 0) b1CloseDb(master, work, &workDb, "CANCEL", nullptr, 0);
        m_a4svcb(drawing);
        SxfDrawing::TearDown();
    }
    // Stores the curves of w; the current database and frame stay.
    void store(const Writer& w)
    {
        open(w);
        // The seven table types are read to their end before the curves, with a cleared record for
        // each read so that nothing is left over from the one before.
        for (int32_t type = 1; type <= 7; ++type) {
            int32_t end = 0;
            while (!end) {
                SxfTableRecord r{};
                SXFread_table(type, &r, &end);
            }
        }
        a7SetReadFrame(0, 0);
        ASSERT_EQ(bkiCurveStore(), 0);
        // Storing works on the other database, so this checks that the drawing is current again
        // afterwards.
        int32_t now = 0;
        m_a2qvcb(&now);
        EXPECT_EQ(now, drawing);
    }
    // Adds a polyline and then the composite curve that gathers it. A curve takes the features
    // written since the previous curve, so the order of the two calls matters. The number returned
    // is the curve's, which is what outline() expects.
    static int32_t addPolyCurve(Writer& w, const std::vector<double>& xs, const std::vector<double>& ys,
                                int32_t colour = 0, int32_t shown = 1)
    {
        w.add("polyline_feature", {I(1), I(0), I(0), I(0), I(static_cast<int64_t>(xs.size())), Ds(xs), Ds(ys)});
        return w.add("composite_curve_org_feature", {I(colour), I(0), I(0), I(shown)});
    }
    // Fills the buffer with -7 and makes it four words longer than the capacity it reports, so a
    // write past the end shows as a changed -7. The result is 0 on success; the tests expect 1 for
    // too small a buffer, 2 for an unknown number, 4 for a curve that is not closed and 6 before
    // anything is stored.
    int32_t outline(int32_t sign, int32_t reference, int32_t layer = 0, int32_t capacity = 200)
    {
        out.assign(static_cast<size_t>(capacity) + 4, -7.0);
        written = -1;
        return bkiCurveOutline(sign, reference, layer, out.data(), capacity, &written);
    }
    // The work record of a curve.
    std::vector<int32_t> recordOf(int32_t number)
    {
        // The index gives three words for a curve number, and the third is the key of its record
        // in the work database. Of the six words read there, the tests use word 0 as the layer, 1
        // as the colour, 4 as the shown flag and 5 as the use mark.
        int32_t entry[3] = {};
        EXPECT_EQ(m_k4fget(bkiCurveIndex().id, &number, 1, entry), 0);
        std::vector<int32_t> words(6);
        int32_t got = 0;
        // The read goes to the current database, so the work database is current for this one call
        // and the drawing is put back at once.
        m_a4svcb(workDb);
        m_a4gdn(entry[2], 1, 6, words.data(), &got);
        m_a4svcb(drawing);
        return words;
    }
    static std::vector<double> points(const std::vector<double>& s, size_t from, size_t n)
    {
        return std::vector<double>(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(from + n));
    }
    // A head word is one double holding two 32-bit halves: the code, and the number of words that
    // follow it.
    static int32_t code(double w) { return halves(w).a; }
    static int32_t count(double w) { return halves(w).b; }

    int32_t drawing = 0, workDb = 0, master = 0, work = 0;
    std::vector<double> out;
    int32_t written = 0;
};

TEST_F(SxfCurves, OutlinesAreClosedFacesTurnedBySign)
{
    const std::vector<double> ccwX{0, 10, 10, 0}, ccwY{0, 0, 10, 10};
    // The same square run the other way. Sign 1 must give a counterclockwise outline and -1 a
    // clockwise one, whatever the stored direction: this one with sign 1 comes back reversed as
    // (10, 0), (10, 10), (0, 10), (0, 0).
    const std::vector<double> cwX{0, 0, 10, 10}, cwY{0, 10, 10, 0};
    Writer w;
    const int32_t ccw = addPolyCurve(w, ccwX, ccwY);
    const int32_t cw = addPolyCurve(w, cwX, cwY);
    addLine(w, 1, 0, 0, 10, 0);
    const int32_t line = w.add("composite_curve_org_feature", {I(0), I(0), I(0), I(1)});
    EXPECT_EQ(outline(1, ccw), 6);  // nothing stored yet
    store(w);
    // Mode 3 and frame 55 are set so that the end of the test can tell whether the outline calls
    // restored them.
    a7SetAttrMode(3);
    a7SetReadFrame(55, 0);
    struct Case {
        int32_t sign, curve;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {1, ccw, {0, 0, 10, 0, 10, 10, 0, 10}},
        {-1, ccw, {0, 10, 10, 10, 10, 0, 0, 0}},
        {1, cw, {10, 0, 10, 10, 0, 10, 0, 0}},
        {-1, cw, {0, 0, 0, 10, 10, 10, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sign) + " " + std::to_string(c.curve));
        ASSERT_EQ(outline(c.sign, c.curve), 0);
        // Ten words are the face head, the polyline head and four points of two coordinates. The
        // face counts the nine words after its head, the polyline its eight coordinates.
        ASSERT_EQ(written, 10);
        EXPECT_EQ(code(out[0]), 10026);
        EXPECT_EQ(count(out[0]), 9);
        EXPECT_EQ(code(out[1]), 10008);
        EXPECT_EQ(count(out[1]), 8);
        EXPECT_EQ(points(out, 2, 8), c.expected);
        EXPECT_EQ(out[10], -7.0);
    }
    // A single line from (0, 0) to (10, 0) does not return to its start, so it bounds no face.
    EXPECT_EQ(outline(1, line), 4);
    EXPECT_EQ(outline(1, 12345), 2);
    EXPECT_EQ(outline(1, ccw, 0, 10), 0);  // face and polyline exactly
    EXPECT_EQ(outline(1, ccw, 0, 9), 1);
    EXPECT_EQ(out[9], -7.0);
    // The drawing's database, the frame and the attribute mode are given back.
    int32_t now = 0, mode = 0, target = 0, attr = 0;
    m_a2qvcb(&now);
    EXPECT_EQ(now, drawing);
    a7GetAttrMode(&mode);
    EXPECT_EQ(mode, 3);
    a7GetReadFrame(&target, &attr);
    EXPECT_EQ(target, 55);
    a7SetReadFrame(0, 0);
    a7SetAttrMode(-1);
}

TEST_F(SxfCurves, SeveralFiguresMakeACompositeCurve)
{
    Writer w;
    addLine(w, 1, 0, 0, 10, 0);
    addLine(w, 1, 10, 0, 10, 10);
    // Back from (10, 10) to (0, 0) about (5, 5).
    SxfArcRecord arc{1, 0, 0, 0, 5, 5, std::sqrt(50.0), 0, 45, 225};
    // The radius is the distance from (5, 5) to (10, 10), the root of 25 + 25, so the half turn
    // from 45 to 225 degrees joins the end of the second line to the start of the first.
    w.addRecord("arc_feature", &arc);
    const int32_t n = w.add("composite_curve_org_feature", {I(0), I(0), I(0), I(1)});
    store(w);
    ASSERT_EQ(outline(1, n), 0);
    EXPECT_EQ(code(out[0]), 10026);
    // The heads are nested: the face counts all words after its own, the composite curve inside it
    // one fewer, and then come the single figures with heads of their own.
    EXPECT_EQ(count(out[0]), written - 1);
    EXPECT_EQ(code(out[1]), 10023);
    EXPECT_EQ(count(out[1]), written - 2);
    EXPECT_EQ(code(out[2]), 10005);
    EXPECT_EQ(points(out, 3, 4), (std::vector<double>{0, 0, 10, 0}));
}

// A feature that cannot be converted leaves the curve to the others and
// marks the pass in the closing codes.
TEST_F(SxfCurves, AnUnconvertibleFeatureIsLeftOut)
{
    Writer w;
    w.add("fill_area_style_colour_feature", {I(1), I(1), I(99), I(0), Is({})});
    addLine(w, 1, 0, 0, 10, 0);
    // This line runs back to (0, 0), so the two lines still close without the feature that is left
    // out.
    addLine(w, 1, 10, 0, 0, 0);
    const int32_t n = w.add("composite_curve_org_feature", {I(0), I(0), I(0), I(1)});
    store(w);
    EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 21);
    EXPECT_EQ(kv::sxf::bkiState().codes.passChange, 1);
    ASSERT_EQ(outline(1, n), 0);
    EXPECT_EQ(code(out[1]), 10023);
    EXPECT_EQ(count(out[1]), 10);  // the two lines
}

TEST_F(SxfCurves, AnUnreadableCurveIsPassedOver)
{
    Writer w;
    addLine(w, 1, 0, 0, 10, 0);
    w.add("composite_curve_org_feature", {I(0), Raw("'x'"), I(0), I(1)});
    const int32_t good = addPolyCurve(w, {0, 10, 10}, {0, 0, 10});
    store(w);
    EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 41);
    EXPECT_EQ(kv::sxf::bkiState().codes.passChange, 1);
    ASSERT_EQ(outline(1, good), 0);
    // A plain polyline and not a composite 10023: the line that belonged to the unreadable curve
    // has not slipped into the next one.
    EXPECT_EQ(code(out[1]), 10008);
}

TEST_F(SxfCurves, UsesAreMarkedOnTheCurvesRecord)
{
    Writer w;
    const int32_t a = addPolyCurve(w, {0, 10, 10}, {0, 0, 10}, 3, 1);
    const int32_t b = addPolyCurve(w, {0, 10, 10}, {0, 0, 10}, 0, 0);
    store(w);
    EXPECT_EQ(recordOf(a)[1], 3);
    EXPECT_EQ(recordOf(a)[4], 1);
    EXPECT_EQ(recordOf(a)[5], 0);
    // At stage 32 a use is marked with 1, for the sheet. At stage 31 the mark is the assembly
    // target, here -7. The layer given with the use goes into word 0.
    kv::sxf::bkiState().stage = 32;
    ASSERT_EQ(outline(1, a), 0);
    EXPECT_EQ(recordOf(a)[5], 1);
    kv::sxf::bkiState().stage = 31;
    kv::sxf::bkiState().assemblyTarget = -7;
    ASSERT_EQ(outline(1, b, 5), 0);
    EXPECT_EQ(recordOf(b)[5], -7);
    EXPECT_EQ(recordOf(b)[0], 5);
}

TEST_F(SxfCurves, UsedShownCurvesAreDrawnWhereTheyWereUsed)
{
    const std::vector<double> xs{0, 10, 10, 0}, ys{0, 0, 10, 10};
    Writer w;
    // Four equal squares that differ in use, visibility and colour. This one gets no use mark and
    // the hidden one has a shown flag of 0, so neither may turn up in the drawing.
    const int32_t unused = addPolyCurve(w, xs, ys);
    const int32_t onSheet = addPolyCurve(w, xs, ys);
    const int32_t hidden = addPolyCurve(w, xs, ys, 0, 0);
    const int32_t inPart = addPolyCurve(w, xs, ys, 1);
    (void)unused;
    store(w);
    kv::sxf::bkiState().stage = 32;
    ASSERT_EQ(outline(1, onSheet), 0);
    ASSERT_EQ(outline(1, hidden), 0);
    int32_t key = 0;
    m_a4cd(&key);
    kv::sxf::bkiState().stage = 31;
    kv::sxf::bkiState().assemblyTarget = -key;  // a kind-2 sub-figure
    ASSERT_EQ(outline(1, inPart), 0);
    auto& p = bkiPlacement();
    p.mode = 1;
    // The first three numbers are the origin of the frame and the rest its axes. Points are taken
    // relative to that origin, so (0, 0) becomes (100, 200) and (10, 0) becomes (110, 200).
    const double inverse[12] = {-100, -200, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(p.frame, inverse, sizeof inverse);

    ASSERT_EQ(bkoScv(), 0);
    int32_t now = 0;
    m_a2qvcb(&now);
    EXPECT_EQ(now, drawing);
    // On the sheet: the closed outline once, moved by the placement, without
    // attributes.
    const auto st0 = figuresOf(cellOf("ST0"));
    ASSERT_EQ(st0.size(), 1u);
    // One head and eight coordinates: the face head that outline() returns is not part of what is
    // drawn.
    ASSERT_EQ(st0[0].size(), 9u);
    EXPECT_EQ(code(st0[0][0]), 10008);
    EXPECT_EQ(points(st0[0], 1, 8), (std::vector<double>{100, 200, 110, 200, 110, 210, 100, 210}));
    // In the part: mirrored in y, inside its colour's bracket.
    int32_t ids[8] = {}, n = 0, cursor = 0;
    m_a4sf(key, 8, ids, 8, &n, &cursor);
    ASSERT_EQ(n, 1);
    const auto part = figureOfEntry(ids[0]);
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(code(part[0]), 137);
    // Walks from head to head by the counts. A negative count is taken as 0, so the walk moves on
    // by at least one word.
    size_t k = 0;
    while (k < part.size() && code(part[k]) != 10008) k += 1 + static_cast<size_t>(std::max(0, count(part[k])));
    ASSERT_LT(k + 8, part.size());
    // The corner (10, 10) becomes (10, -10), and the shift by (100, 200) seen on the sheet is not
    // applied here.
    EXPECT_EQ(points(part, k + 1, 8), (std::vector<double>{0, 0, 10, 0, 10, -10, 0, -10}));
    std::string codes;
    for (size_t j = 0; j < part.size(); j += 1 + static_cast<size_t>(std::max(0, count(part[j]))))
        codes += std::to_string(code(part[j])) + " ";
    EXPECT_EQ(codes.substr(0, 17), "137 74 10008 138 ") << codes;
}

// A curve used by a fill area of a known layer is drawn in that layer's
// cell; without a placement frame the outline stays where it is.
TEST_F(SxfCurves, AUsedCurveGoesToTheLayerOfItsUse)
{
    Writer w;
    addLayer(w, "wall");
    const int32_t n = addPolyCurve(w, {0, 10, 10}, {0, 0, 10});
    open(w);
    ASSERT_EQ(bkiLayerTable(), 0);
    // Type 1 is left out of this loop because bkiLayerTable has already taken the layers, which is
    // why store() is not used here.
    for (int32_t type = 2; type <= 7; ++type) {
        int32_t end = 0;
        while (!end) {
            SxfTableRecord r{};
            SXFread_table(type, &r, &end);
        }
    }
    ASSERT_EQ(bkiCurveStore(), 0);
    kv::sxf::bkiState().stage = 32;
    ASSERT_EQ(outline(1, n, 1), 0);
    bkiPlacement().mode = -1;
    ASSERT_EQ(bkoScv(), 0);
    EXPECT_TRUE(figuresOf(cellOf("ST0")).empty());
    const auto wall = figuresOf(cellOf("STwall"));
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(code(wall[0][0]), 10008);
    EXPECT_EQ(points(wall[0], 1, 6), (std::vector<double>{0, 0, 10, 0, 10, 10}));
}

}  // namespace
