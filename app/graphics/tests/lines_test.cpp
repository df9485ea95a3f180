// Lines with software line types and end marks, point marks and line-end
// marks, and curves.
#include <cmath>

#include "graphics/linehooks.h"
#include "db/kindtables.h"
#include "graphics/curves.h"
#include "materials/api.h"
#include "render_fixture.h"

namespace rendertest {
namespace lines {

using Interval = std::pair<double, double>;

// The fakes of the line-type definitions, the mark extent, the line cut and
// the arrow shape the line drawers reach through the graphics table.
struct MarkFakes {
    // Calls of the arrow-shape fake, counted before it can fail, so a refused shape counts too.
    static inline int shapes = 0;
    // Any value but 0 makes the arrow-shape fake fail with that status.
    static inline int shapeStatus = 0;
    // The length the extent fake reports for every mark, whatever its kind; 0 leaves the line
    // uncut.
    static inline double extent = 0;
    static inline double bezierSpeed = 0;
    static inline std::vector<std::pair<int, double>> circle;  // points of the flattened circle: chords
    // Calls of the box hook, one per call however many points it is given.
    static inline int boxes = 0;
};

// Replaces the hooks with captureless lambdas, which is why their settings and counters live in
// the statics of MarkFakes. A test sets those statics and the draw state, draws within a
// GlRecording, and then reads the recorded GL calls instead of pixels.
class Lines : public Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        // Mark shapes are lifted into 3D by the figure store, which reads the kind tables.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        // The tables are read once per process, but the result is asserted for each test; a fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE(tables);
        // Statics outlive a test, so counts and settings left by the one before are cleared here.
        MarkFakes::shapes = MarkFakes::shapeStatus = MarkFakes::boxes = 0;
        MarkFakes::extent = MarkFakes::bezierSpeed = 0;
        // Line type 2: dashes of 5 and gaps of 5 over 10 mm.
        fakes().lineTypeDefs[2] = {3, 3, bits(10), bits(5), bits(5)};
        // Line type 10001: one mark of kind 6 every 1 mm.
        fakes().lineTypeDefs[10001] = {2, 3, bits(1), 6, bits(1)};
        // Starts from the hooks in force, so that those not replaced below keep working.
        kv::graphics::LineDrawHooks s = kv::graphics::lineDrawHooks();
        s.agMarkerExtent = [](const void*, double* length) { *length = MarkFakes::extent; };
        s.agPolyCutLength = [](int32_t flag, int32_t dim, double length, const double* points, int32_t count,
                               double* out, int32_t* countOut) {
            // Moves the end point along its segment (enough for two-point lines).
            std::memmove(out, points, sizeof(double) * count * dim);
            // Flag 0 moves the first point towards the second, any other flag the last point
            // towards the one before it. A cut of 2 on a line from x = 0 to x = 10 with flag 0
            // gives 0 + 10 * 2 / 10 = 2.
            double* p = flag == 0 ? out : out + (count - 1) * dim;
            const double* q = flag == 0 ? out + dim : out + (count - 2) * dim;
            double d = 0;
            for (int k = 0; k < dim; ++k) d += (q[k] - p[k]) * (q[k] - p[k]);
            d = std::sqrt(d);
            // Coincident points have d = 0; the loop condition then skips the division and leaves
            // the point where it is.
            for (int k = 0; k < dim && d > 0; ++k) p[k] += (q[k] - p[k]) * length / d;
            *countOut = count;
        };
        s.agArrowShape = [](const double* end, const double*, const void*, double, void* out, int32_t capacity,
                            int32_t* words) -> int32_t {
            ++MarkFakes::shapes;
            if (MarkFakes::shapeStatus) return kv::fail(MarkFakes::shapeStatus);
            StreamBuilder b;
            // A triangle with its tip on the end point and its base one unit back in x. It ignores
            // the direction of the line, so tests may rely on the tip but not on how the mark is
            // turned.
            b.face2({end[0], end[1], end[0] - 1, end[1] + 1, end[0] - 1, end[1] - 1});
            // Capacity and size are in words of eight bytes; the check comes before the copy so
            // that the caller's buffer is not overrun.
            if (b.size() > capacity) return kv::fail(1);
            std::memcpy(out, b.data(), b.size() * 8);
            *words = b.size();
            return 0;
        };
        // A fixed step of 1 makes the number of Bezier steps depend on the faked speed alone.
        s.agSetCurveTol = [](double, double* step) { *step = 1; };
        s.agBezMidSpeed = [](double* out, const double*) { *out = MarkFakes::bezierSpeed; };
        s.agBoxAddPoints3 = [](const double*, int32_t) { ++MarkFakes::boxes; };
        // Circles (10) flatten into 8 equal chords about their centre in XY.
        s.flattenOutlineWords = [](const double* rec, int32_t, int32_t, double* out, int32_t, int32_t* written) -> int32_t {
            const double cx = rec[4], cy = rec[5], r = rec[7];
            // Nine points make eight chords: the last one, at a full turn, repeats the first so
            // that the outline closes. Point 0 lies at angle 0, at (cx + r, cy), and the nine
            // points fill 27 doubles.
            for (int k = 0; k <= 8; ++k) {
                out[3 * k] = cx + r * std::cos(k * M_PI / 4);
                out[3 * k + 1] = cy + r * std::sin(k * M_PI / 4);
                out[3 * k + 2] = 0;
            }
            *written = 27;
            return 0;
        };
        kv::graphics::setLineDrawHooks(&s);
        // Every test starts with the pattern walker on and line type 2. Tests of plain lines set
        // the switch to 0 and the type to 1 themselves.
        state().PatternLineSwitch = 1;
        draw().lineType = 2;
    }
    // Line-type definitions are integer tables that hold float lengths by their bit pattern, so
    // the value is copied bytewise and not converted.
    static int32_t bits(float v) {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return i;
    }
    // The x ranges of the GL_LINES pairs recorded (3D or 2D vertices).
    static std::vector<Interval> dashes() {
        std::vector<Interval> out;
        std::vector<double> xs;
        bool inLines = false;
        for (const auto& c : GlRecorder::get().calls()) {
            // Only vertices inside a GL_LINES bracket count; those of a mark's polygon would
            // otherwise be paired up as dashes.
            if (c.name == "glBegin") inLines = c.text == "glBegin(GL_LINES)";
            if (c.name == "glEnd") inLines = false;
            if (inLines && (c.name == "glVertex3d" || c.name == "glVertex2d")) xs.push_back(c.args[0]);
        }
        // Only x is kept, so the ranges are lengths just for lines along the x axis. Two vertices
        // make one dash, and an odd one at the end is dropped.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) out.emplace_back(xs[k], xs[k + 1]);
        return out;
    }
    // Touching ranges joined (a dash carried across vertices).
    static std::vector<Interval> merged(std::vector<Interval> v) {
        std::vector<Interval> out;
        for (const auto& d : v) {
            // Each range is compared with the last one kept, so the input must be in drawing
            // order: {0, 1}, {1, 2}, {5, 6} become {0, 2}, {5, 6}.
            if (!out.empty() && std::fabs(out.back().second - d.first) < 1e-9) {
                out.back().second = d.second;
            } else {
                out.push_back(d);
            }
        }
        return out;
    }
    static void expectIntervals(const std::vector<Interval>& got, const std::vector<Interval>& want,
                                const std::string& what) {
        // A fatal failure returns from this helper, so the loop below does not index past the
        // shorter list.
        ASSERT_EQ(got.size(), want.size()) << what << "\n" << GlRecorder::get().log();
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, want[k].first, 1e-6) << what << " dash " << k;
            EXPECT_NEAR(got[k].second, want[k].second, 1e-6) << what << " dash " << k;
        }
    }
    static int32_t lines(const StreamBuilder& s) {
        // Starts at -1, which no stream size equals, so a call that leaves the count unwritten
        // fails the comparison.
        int32_t used = -1;
        ajdLines(s.data(), s.size(), &used);
        return used;
    }
    static StreamBuilder polyline6(std::initializer_list<double> xs) {
        std::vector<double> v;
        for (double x : xs) v.insert(v.end(), {x, 0, 0});
        return StreamBuilder().record(6, v);
    }
};

// With a pattern length of 10, a dash D of 5 and a gap of 5, length 25 holds two repeats and a
// closing dash exactly. Length 8 keeps the gap of 5 in the middle and leaves (8 - 5) / 2 = 1.5 at
// each end. The limit for solid is 10 - 0.7 * 5 = 6.5, so 8 is still dashed and 3 is not.
TEST_F(Lines, DashesAreFittedToTheLengthOfASegment) {
    struct Case {
        double length;
        std::vector<Interval> dashes;
    };
    const Case cases[] = {
        {25, {{0, 5}, {10, 15}, {20, 25}}},  // whole dashes at both ends
        {8, {{0, 1.5}, {6.5, 8}}},           // shorter than the pattern: centred
        {3, {{0, 3}}},                       // shorter than L - 0.7 D: solid
    };
    for (const Case& c : cases) {
        GlRecording rec;
        const StreamBuilder s = StreamBuilder().record(5, {0, 0, 0, c.length, 0, 0});
        EXPECT_EQ(lines(s), s.size());
        expectIntervals(dashes(), c.dashes, "length " + std::to_string(c.length));
    }
}

TEST_F(Lines, ShortSegmentsCarryThePatternAndOneLongSegmentFitsEachAlone) {
    {
        // Ten 1-unit segments: T 10, one repeat fitted with a whole dash at each end.
        GlRecording rec;
        lines(polyline6({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // Dash, gap and dash take 15 units unscaled; fitted to the path of 10 each shrinks to 10 /
        // 3. The pieces drawn per segment touch at the vertices and are merged before the
        // comparison.
        expectIntervals(merged(dashes()), {{0, 10.0 / 3}, {20.0 / 3, 10}}, "continuous");
    }
    {
        // A 20-unit segment between two short ones: half dashes meet at its vertices.
        GlRecording rec;
        lines(polyline6({0, 1, 21, 22}));
        // The long segment runs from 1 to 21 as 2.5 dash, 5 gap, 5 dash, 5 gap, 2.5 dash. The
        // short segments are solid, so they join its half dashes: 0 to 1 + 2.5 = 3.5, and 18.5 to
        // 22.
        expectIntervals(merged(dashes()), {{0, 3.5}, {8.5, 13.5}, {18.5, 22}}, "segment by segment");
    }
}

// The dashes of a run of records share one GL_LINES bracket, closed before
// a plain draw and when the call returns.
TEST_F(Lines, DashedRecordsShareOneBracket) {
    StreamBuilder s;
    s.record(5, {0, 0, 0, 25, 0, 0}).record(6, {0, 5, 0, 25, 5, 0, 25, 30, 0}).record(8, {0, 10, 0, 20, 10, 0, 20, 20, 0});
    GlRecording rec;
    EXPECT_EQ(lines(s), s.size());
    EXPECT_THAT(rec->texts({"glBegin", "glEnd"}), ElementsAre("glBegin(GL_LINES)", "glEnd()"));
    // GL_LINES takes vertices in pairs, so an odd count would shift every later dash of the shared
    // bracket.
    EXPECT_EQ(rec->count("glVertex3d") % 2, 0);
    // A line too long to walk is drawn solid: the bracket closes before it.
    StreamBuilder mixed;
    mixed.record(5, {0, 0, 0, 25, 0, 0}).record(5, {0, 0, 0, 2e6, 0, 0}).record(5, {0, 5, 0, 25, 5, 0});
    state().ContinuousPattern = 1;
    // Restarts the log, so the brackets of the first run are not in the list expected below.
    GlRecorder::get().start();
    EXPECT_EQ(lines(mixed), mixed.size());
    EXPECT_THAT(rec->texts({"glBegin", "glEnd", "glDrawArrays"}),
                ElementsAre("glBegin(GL_LINES)", "glEnd()", "glDrawArrays(GL_LINE_STRIP, 0, 2)", "glBegin(GL_LINES)",
                            "glEnd()"));
    state().ContinuousPattern = 0;
}

TEST_F(Lines, ClosedPolylinesDropOnlyAnExactRepeatOfTheFirstPoint) {
    state().PatternLineSwitch = 0;
    draw().lineType = 1;
    // The value goes into the x of the first point, while the final point stays at 0. At 0 the two
    // are equal and the loop has four points; at 1e-9 they differ, and all five are kept, so the
    // comparison has no tolerance.
    for (const double last : {0.0, 1e-9}) {
        GlRecording rec;
        lines(StreamBuilder().record(8, {last, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0}));
        EXPECT_THAT(rec->texts({"glDrawArrays"}),
                    ElementsAre(last == 0 ? "glDrawArrays(GL_LINE_LOOP, 0, 4)" : "glDrawArrays(GL_LINE_LOOP, 0, 5)"));
    }
}

TEST_F(Lines, AStartMarkIsDrawnFirstAndCutsItsExtentOffTheLine) {
    state().PatternLineSwitch = 0;
    draw().lineType = 1;
    // The extent is divided by the view scale: 5 / 0.01 = 500 units come off the start, which
    // leaves the line from 500 to 1000.
    state().ViewScale = 0.01;
    MarkFakes::extent = 5;
    draw().lineEndStart = {6, 1, 0};
    const size_t levels = state().AttrLevels.size();
    GlRecording rec;
    const StreamBuilder s = StreamBuilder().record(5, {0, 0, 0, 1000, 0, 0});
    EXPECT_EQ(lines(s), s.size());
    EXPECT_EQ(MarkFakes::shapes, 1);
    EXPECT_EQ(facesDrawn, 1);
    const auto texts = rec->texts({"glBegin", "glCallList", "glDrawArrays"});
    // After the mark the override list again, with its fill part.
    ASSERT_THAT(texts, ElementsAre("glBegin(GL_POLYGON)", "glCallList(1)", call("glCallList", stateList(9)),
                                   "glDrawArrays(GL_LINES, 0, 2)"));
    for (const auto& c : rec->calls())
        if (c.name == "glDrawArrays") { EXPECT_EQ(c.arrays[0].second, (std::vector<double>{500, 0, 0, 1000, 0, 0})); }
    // Drawing the mark must leave the attribute stack as deep as it was, and the mark setting in
    // place for the next record.
    EXPECT_EQ(state().AttrLevels.size(), levels);
    EXPECT_EQ(draw().lineEndStart.kind, 6);
}

TEST_F(Lines, RecordsWithVectorsAmongMarkedLinesAreDrawnPlainlyAndConsumed) {
    draw().lineEndStart = {6, 1, 0};
    state().PatternLineSwitch = 0;
    draw().lineType = 1;
    StreamBuilder s;
    s.record(5, {0, 0, 0, 10, 0, 0}).record(7, {0, 0, 0, 0, 0, 1, 5, 5, 0, 0, 0, 1});
    // Taken before the point record is added: a point is no line, so the call must stop in front
    // of it and report only the words of the two line records.
    const int32_t lineWords = s.size();
    s.record(2, {1, 1, 1});
    GlRecording rec;
    EXPECT_EQ(lines(s), lineWords);
    EXPECT_EQ(MarkFakes::shapes, 1);  // the segment's start, not the polyline's
    EXPECT_THAT(rec->texts({"glDrawArrays"}), Contains("glDrawArrays(GL_LINE_STRIP, 0, 2)"));
}

TEST_F(Lines, MarkPatternsDrawTheirMarksInBatches) {
    draw().lineType = 10001;
    draw().markerKind = 6;
    draw().markerSize = 0.5f;
    GlRecording rec;
    lines(StreamBuilder().record(5, {0, 0, 0, 999.5, 0, 0}));
    int batches = 0, points = 0;
    // The text must begin with the GL_POINTS call; the third argument of glDrawArrays is its
    // number of points.
    for (const auto& c : rec->calls())
        if (c.text.rfind("glDrawArrays(GL_POINTS", 0) == 0) ++batches, points += static_cast<int>(c.args[2]);
    // At one mark per unit a length of 999.5 takes 1000 marks, which go out in five draws, 200 on
    // average.
    EXPECT_EQ(batches, 5);
    EXPECT_EQ(points, 1000);
}

TEST_F(Lines, PatternsThatCannotBeWalkedDrawTheLineSolid) {
    fakes().lineTypeDefs[3] = {3, 3, bits(0), bits(5), bits(5)};          // length 0
    fakes().lineTypeDefs[4] = {3, 3, bits(NAN), bits(5), bits(5)};        // not finite
    fakes().lineTypeDefs[5] = {3, 3, bits(10), bits(0), bits(0)};         // values of 0
    fakes().lineTypeDefs[6] = {3, 3, bits(1e-9f), bits(1e-9f), bits(0)};  // far too many repeats
    // Each type would stall the walker or keep it busy: type 6 alone would need about 100 / 1e-9 =
    // 1e11 repeats. The result may be a plain segment or a single full dash, since both look
    // solid.
    for (int32_t type : {3, 4, 5, 6}) {
        draw().lineType = type;
        GlRecording rec;
        lines(StreamBuilder().record(5, {0, 0, 0, 100, 0, 0}));
        // One plain segment, or one dash over the whole segment.
        if (rec->count("glDrawArrays") == 1) {
            EXPECT_THAT(rec->texts({"glDrawArrays"}), ElementsAre("glDrawArrays(GL_LINES, 0, 2)")) << type;
        } else {
            expectIntervals(dashes(), {{0, 100}}, "type " + std::to_string(type));
        }
    }
}

// ---- point marks and line-end marks ----

TEST_F(Lines, PointMarkSizesBecomePixelsOfAtLeastOne) {
    // The size is divided by 0.291015: 0.5 gives about 1.72 pixels, while 0.2 gives about 0.69 and
    // is raised to 1.
    for (const auto& [mm, pixels] : {std::pair{0.2f, 1.0}, std::pair{0.5f, 0.5 / 0.291015}}) {
        GlRecording rec;
        ajdSetPointMark(StreamBuilder().element(71, {StreamBuilder::intFloat(6, mm)}).data());
        ASSERT_EQ(rec->count("glPointSize"), 1);
        for (const auto& c : rec->calls())
            if (c.name == "glPointSize") { EXPECT_NEAR(c.args[0], pixels, 1e-5); }
    }
}

TEST_F(Lines, RunsOfGlPointsAreOneArrayUnlessAPointCarriesAVector) {
    draw().markerKind = 6;
    draw().markerSize = 1;
    for (bool withVector : {false, true}) {
        StreamBuilder s;
        for (int k = 0; k < 1000; ++k) {
            // One vector in the middle is enough to move the whole run, including the 500 points
            // before it, from the array to a single glBegin bracket with a vertex call per point.
            if (withVector && k == 500) {
                s.record(3, {double(k), 0, 0, 0, 0, 1});
            } else {
                s.record(2, {double(k), 0, 0});
            }
        }
        GlRecording rec;
        int32_t used = 0;
        EXPECT_EQ(ajdPointMark(s.data(), s.size(), &used), 0);
        EXPECT_EQ(used, s.size());
        if (withVector) {
            EXPECT_EQ(rec->count("glDrawArrays"), 0);
            EXPECT_THAT(rec->texts({"glBegin"}), ElementsAre("glBegin(GL_POINTS)"));
            EXPECT_EQ(rec->count("glVertex3d"), 1000);
        } else {
            EXPECT_THAT(rec->texts({"glDrawArrays"}), ElementsAre("glDrawArrays(GL_POINTS, 0, 1000)"));
        }
    }
}

TEST_F(Lines, APointOfSizeZeroDrawsNothingAndWidensNoBox) {
    fakes().intOptions[12] = 1;
    draw().markerKind = 6;
    draw().markerSize = 0;
    const StreamBuilder s = StreamBuilder().record(2, {1, 2, 3});
    GlRecording rec;
    int32_t used = 0;
    EXPECT_EQ(ajdPointMark(s.data(), s.size(), &used), 0);
    // The record is consumed though nothing is drawn; otherwise a caller that steps by the used
    // count would stay on it.
    EXPECT_EQ(used, s.size());
    EXPECT_TRUE(rec->calls().empty()) << rec->log();
    EXPECT_EQ(MarkFakes::boxes, 0);
    // The same record with a size does reach the box hook, so the 0 above is due to the size and
    // not to a hook that is never called.
    draw().markerSize = 1;
    ajdPointMark(s.data(), s.size(), &used);
    EXPECT_EQ(MarkFakes::boxes, 1);
}

TEST_F(Lines, SymbolMarksOf2dPointsSitAtZeroAndGlPointsAtTheDrawDepth) {
    ajwSetDrawDepth(0.25);
    MaterialsApi s = kv::materials::api();
    // Only kind 3 has a symbol list here. Kind 6 gets 0 and is drawn as a GL point, so one record
    // exercises both paths.
    s.bcMarkSymbolList = [](int32_t kind) { return kind == 3 ? 77 : 0; };
    kv::lateTable<MaterialsApi>().install(&s);
    const StreamBuilder points = StreamBuilder().record(10002, {4, 5});
    draw().markerSize = 1;
    int32_t used = 0;
    {
        draw().markerKind = 3;
        GlRecording rec;
        ajdPointList(points.data(), points.size(), &used);
        EXPECT_THAT(rec->texts({"glTranslated", "glCallList"}), ElementsAre("glTranslated(4, 5, 0)", "glCallList(77)"));
    }
    {
        draw().markerKind = 6;
        GlRecording rec;
        ajdPointList(points.data(), points.size(), &used);
        EXPECT_THAT(rec->texts({"glVertex3d"}), ElementsAre("glVertex3d(4, 5, 0.25)"));
    }
    // The depth is set by a call and has no scope, so it is put back by hand.
    ajwSetDrawDepth(0);
}

TEST_F(Lines, ALineEndMarkWhoseShapeFailsTouchesNothing) {
    MarkFakes::shapeStatus = 2;
    const size_t levels = state().AttrLevels.size();
    const int32_t mark[3] = {6, 0, 0};
    const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
    for (int32_t dim : {2, 3}) {
        // Cleared for each dimension, so the 1 read below comes from this call and not from the
        // pass before.
        azerr = 0;
        GlRecording rec;
        // The shape's own status of 2 is not handed on: the result and azerr are both 1.
        EXPECT_EQ(ajdLineEndMark(dim, p, q, mark), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(state().AttrLevels.size(), levels);
        EXPECT_EQ(fakes().intOptions[8], 0);
        EXPECT_TRUE(rec->calls().empty()) << rec->log();
    }
}

TEST_F(Lines, ThreeDimensionalMarksAlongTheMarkPlaneNormalStillGetAFrame) {
    const int32_t mark[3] = {6, 0, 0};
    // The line runs along z, parallel to the normal of the mark plane, so the two alone do not
    // span a frame; the mark must be drawn all the same.
    const double p[3] = {0, 0, 5}, q[3] = {0, 0, 0};
    GlRecording rec;
    EXPECT_EQ(ajdLineEndMark(3, p, q, mark), 0);
    EXPECT_EQ(facesDrawn, 1);
    // The face lies through the end point.
    EXPECT_THAT(rec->texts({"glVertex3dv"}), Contains("glVertex3dv(0, 0, 5)"));
}

// A 3D mark lies in the plane of the work-plane normal the curve routines keep.
TEST_F(Lines, ThreeDimensionalMarksTurnIntoTheMarkPlane)
{
    const int32_t mark[3] = {6, 0, 0};
    const double p[3] = {0, 5, 0}, q[3] = {0, 0, 0};
    // The normal is a global, kept here because the test changes it.
    const double saved[3] = {agMarkPlaneNormal[0], agMarkPlaneNormal[1], agMarkPlaneNormal[2]};
    // Every call opens a recording of its own, so the x values of the two marks do not mix.
    const auto xs = [&] {
        GlRecording rec;
        EXPECT_EQ(ajdLineEndMark(3, p, q, mark), 0);
        std::vector<double> out;
        for (const auto& c : rec->calls())
            if (c.name == "glVertex3dv") out.push_back(c.args[0]);
        return out;
    };
    const std::vector<double> flat = xs();
    ASSERT_FALSE(flat.empty());
    EXPECT_THAT(flat, Contains(::testing::Ne(0.0)));  // across x in the XY plane
    agMarkPlaneNormal[0] = 1, agMarkPlaneNormal[1] = 0, agMarkPlaneNormal[2] = 0;
    const std::vector<double> upright = xs();
    // Put back before the assertions, since a fatal one would return and leave the changed normal
    // to later tests.
    std::copy(saved, saved + 3, agMarkPlaneNormal);
    // Each holds for an empty list, so without this check a mark that was never drawn would pass.
    ASSERT_FALSE(upright.empty());
    EXPECT_THAT(upright, ::testing::Each(0.0));  // in the YZ plane
}

// ---- curves ----

TEST_F(Lines, BezierEvaluatorsTakeFourToSixHundredSteps) {
    state().PatternLineSwitch = 0;
    draw().lineType = 1;
    // Cleared first, so that the 1 expected at the end must have been set by the curve calls.
    fakes().intOptions[2] = 0;
    const StreamBuilder s = StreamBuilder().bez(16, {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0});
    // With the step fixed at 1, a speed of 99 gives 100 steps. The other two speeds reach the
    // limits: 2.5 ends at the minimum of 4 and 1e9 at the maximum of 600.
    for (const auto& [speed, steps] : {std::pair{2.5, 4}, std::pair{1e9, 600}, std::pair{99.0, 100}}) {
        MarkFakes::bezierSpeed = speed;
        GlRecording rec;
        int32_t used = 0;
        EXPECT_EQ(ajdcir(s.data(), s.size(), &used), 0);
        EXPECT_EQ(used, s.size());
        const std::string k = std::to_string(steps);
        EXPECT_THAT(rec->texts({"glMapGrid1d", "glEvalMesh1"}),
                    ElementsAre("glMapGrid1d(" + k + ", 0, 1)", "glEvalMesh1(GL_LINE, 0, " + k + ")"));
    }
    EXPECT_EQ(fakes().intOptions[2], 1);
}

TEST_F(Lines, ADashedCircleSplitsItsFirstDashAcrossTheSeam) {
    const StreamBuilder s = StreamBuilder().circle({10, 0, 0}, {0, 0, 0}, 10, {0, 0, 1});
    GlRecording rec;
    int32_t used = 0;
    EXPECT_EQ(ajdcir(s.data(), s.size(), &used), 0);
    const double chord = 2 * 10 * std::sin(M_PI / 8), total = 8 * chord;
    // The chords of about 7.654 add up to about 61.23, which holds n = 6 repeats of 10. The dash
    // of 5 stretches to 5 * 61.23 / 60, about 5.10, so the first half is about 2.55 and ends
    // within the first chord.
    const double n = std::floor(total / 10), fitted = 5 * total / (n * 10);
    // The first pair starts at the seam and runs half the fitted dash along the first chord.
    std::vector<double> first;
    // Six numbers are the first two vertices, that is the first dash drawn.
    for (const auto& c : rec->calls())
        if (c.name == "glVertex3d" && first.size() < 6) first.insert(first.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(first.size(), 6u) << rec->log();
    EXPECT_NEAR(std::hypot(first[3] - first[0], first[4] - first[1]), fitted / 2, 1e-9);
    EXPECT_NEAR(first[0], 10, 1e-12);
}

TEST_F(Lines, CompositesGiveEndMarksOnlyToTheirEndsAndKeepTheEntryMarks) {
    draw().lineEndStart = {6, 1, 0};
    draw().lineEndEnd = {7, 1, 0};
    StreamBuilder open22, closed23;
    for (StreamBuilder* b : {&open22, &closed23}) {
        b->open(b == &open22 ? 22 : 23)
            .record(5, {0, 0, 0, 30, 0, 0})
            .record(5, {30, 0, 0, 30, 30, 0})
            .record(5, {30, 30, 0, 0, 30, 0})
            .close();
    }
    // Three segments with marks at both ends would ask for six shapes. The open composite asks for
    // two, at its outer ends, and the closed one for none, although its segments do not return to
    // the start.
    for (const auto& [stream, shapes] : {std::pair{&open22, 2}, std::pair{&closed23, 0}}) {
        MarkFakes::shapes = 0;
        int32_t used = 0;
        EXPECT_EQ(ajdcir(stream->data(), stream->size(), &used), 0);
        EXPECT_EQ(used, stream->size());
        EXPECT_EQ(MarkFakes::shapes, shapes);
        // The marks are held back inside the composite, so the settings must be there again when
        // the call returns.
        EXPECT_EQ(draw().lineEndStart.kind, 6);
        EXPECT_EQ(draw().lineEndEnd.kind, 7);
    }
}

TEST_F(Lines, A2dRecord10021EndsTheCurveCall) {
    StreamBuilder s;
    s.circle({10, 0, 0}, {0, 0, 0}, 10, {0, 0, 1});
    const int32_t before = s.size();
    // A full circle follows the 2D record, so a call that merely skipped that record would go on
    // and report more words than before.
    s.record(10021, {0, 0, 1, 1}).circle({10, 0, 0}, {0, 0, 0}, 10, {0, 0, 1});
    int32_t used = 0;
    EXPECT_EQ(ajdcir(s.data(), s.size(), &used), 0);
    EXPECT_EQ(used, before);
}

}  // namespace lines
}  // namespace rendertest
