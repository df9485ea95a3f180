// Faces through the GLU tessellator: the choice of path, the repair chain
// around the tessellator's errors (raised by the system's GLU), faces bounded
// by circles and composite curves, the edges of faces and the tessellator
// callbacks.
#include <GL/glu.h>

#include "graphics/playerhooks.h"
#include "face_fixture.h"
#include "hlwaz/lateentry.h"
#include "solid/outline.h"

namespace rendertest {
namespace {

using kvtest::DebugCapture;

// A record of a stream: its code and values.
struct Record {
    int32_t code;
    Values values;
};
std::vector<Record> recordsOf(const void* stream, int32_t words) {
    std::vector<Record> out;
    const char* p = static_cast<const char*>(stream);
    for (int32_t pos = 0; pos < words;) {
        int32_t head[2];
        std::memcpy(head, p + 8 * pos, 8);
        Record r{head[0], Values(static_cast<size_t>(std::max(head[1], 0)))};
        if (head[1] > 0) std::memcpy(r.values.data(), p + 8 * (pos + 1), 8 * static_cast<size_t>(head[1]));
        out.push_back(r);
        pos += 1 + std::max(head[1], 0);
    }
    return out;
}

// What the fakes of the expansion engine saw and are to answer.
struct RepairFakes {
    int welds = 0;
    bool weldedTheStream = false;
    const void* stream = nullptr;
    int checks = 0;
    double tolerance = 0;
    int32_t option18 = -1;
    int32_t status = 0;
    std::vector<W::Word> replacement;        // written by the check when not empty
    std::vector<std::vector<Record>> lines;  // the records of each ajdLines call
};
RepairFakes fakes_;

class Faces : public Drawers {
protected:
    void TearDown() override {
        fakes_ = RepairFakes{};
        Drawers::TearDown();
    }

    // The check and weld fakes; the check answers fakes_.status and writes
    // fakes_.replacement.
    static void repairFakes() {
        repair([](kv::graphics::FaceRepairHooks& s) {
            s.agFaceWeldVertices = [](void* copy, int32_t) {
                ++fakes_.welds;
                fakes_.weldedTheStream = fakes_.weldedTheStream || copy == fakes_.stream;
            };
            s.agpchkEntry = [](void* copy, int32_t capacity, int32_t* words) -> int32_t {
                ++fakes_.checks;
                m_a6z7eg(&fakes_.tolerance);
                fakes_.option18 = GraphicsFakes::get().intOptions[18];
                if (fakes_.status != 0) {
                    *words = 0;
                    return kv::fail(fakes_.status);
                }
                if (!fakes_.replacement.empty() && static_cast<int32_t>(fakes_.replacement.size()) <= capacity) {
                    std::memcpy(copy, fakes_.replacement.data(), fakes_.replacement.size() * 8);
                    *words = static_cast<int32_t>(fakes_.replacement.size());
                }
                return 0;
            };
        });
    }
    // ajdLines records the records it is handed: their code and count.
    static void lineRecorder() {
        kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
        s.ajdLines = [](const void* at, int32_t words, int32_t* used) -> int32_t {
            fakes_.lines.push_back(recordsOf(at, words));
            *used = words;
            return 0;
        };
        kv::graphics::setPlayerDrawHooks(&s);
    }
    static int32_t play3d(const StreamBuilder& s, int32_t* out) { return ajdpln(s.data(), s.size(), out); }
    static int32_t play2d(const StreamBuilder& s, int32_t* out) { return ajdplv(s.data(), s.size(), out); }
};

// A counter-clockwise square with its first vertex repeated (5 vertices).
StreamBuilder closedSquare(int32_t code) {
    StreamBuilder s;
    if (code == 10026) return addFace2d(s, {10, 10, 30, 10, 30, 30, 10, 30, 10, 10});
    return addFace(s, code, 8, flat3d({10, 10, 30, 10, 30, 30, 10, 30, 10, 10}), {0, 0, 1});
}
Values hexagon() { return {20, 10, 40, 10, 50, 30, 40, 50, 20, 50, 10, 30}; }
// A self-crossing pentagram.
Values pentagram() { return flat3d({32, 60, 14, 4, 60, 40, 4, 40, 50, 4}); }

TEST_F(Faces, EachFaceTakesItsPath) {
    struct Case {
        const char* what;
        StreamBuilder stream;
        bool twoD;
        double depth;
        int32_t status;
        int32_t out;  // -1: the whole stream
        std::vector<std::string> calls;
        bool dumped;
    };
    StreamBuilder polyface, line, kind7, kind10006, hex2d, notANumber, notANumber2d;
    Values damaged = flat3d(hexagon());
    damaged[4] = std::nan("");
    addFace(notANumber, 26, 8, damaged);
    Values damaged2d = hexagon();
    damaged2d[3] = std::nan("");
    addFace2d(notANumber2d, damaged2d);
    polyface.open(38);
    addFace(polyface, 26, 8, flat3d(hexagon())).append(closedSquare(25));
    polyface.close();
    line.polyline({{0, 0, 0}, {1, 1, 0}}).append(closedSquare(25));
    kind7.append(closedSquare(25));
    addFace(kind7, 25, 7, flat3d({0, 0, 1, 0, 0, 1}), {0, 0, 1});
    addFace(kind10006, 10026, 10006, {0, 0, 1, 0, 0, 1});
    addFace2d(hex2d, hexagon());
    const std::vector<std::string> fourVertices{"gluTessVertex(10, 10, 0)", "gluTessVertex(30, 10, 0)",
                                                "gluTessVertex(30, 30, 0)", "gluTessVertex(10, 30, 0)"};
    const Case cases[] = {
        {"a closed square of code 25 is tessellated without its repeat", closedSquare(25), false, 0, 0, -1,
         fourVertices, false},
        {"the same square in 2D is drawn by the own path", closedSquare(10026), true, 0, 0, -1,
         {"glDrawArrays(GL_QUADS, 0, 4)"}, false},
        {"a run starting with a line consumes nothing", line, false, 0, 0, 0, {}, false},
        {"point kind 7 in 3D", kind7, false, 0, 2, -1, fourVertices, true},
        {"point kind 10006 in 2D", kind10006, true, 0, 3, 0, {}, true},
        {"a coordinate that is no number, which GLU cannot take", notANumber, false, 0, 2, -1, {}, true},
        {"the same in 2D", notANumber2d, true, 0, 3, 0, {}, true},
        {"a 2D hexagon at depth 0", hex2d, true, 0, 0, -1,
         {"glVertex2dv(20, 10)", "glVertex2dv(40, 10)", "glVertex2dv(50, 30)", "glVertex2dv(40, 50)",
          "glVertex2dv(20, 50)", "glVertex2dv(10, 30)"},
         false},
        {"a 2D hexagon at a depth", hex2d, true, 0.5, 0, -1,
         {"glVertex3dv(20, 10, 0.5)", "glVertex3dv(40, 10, 0.5)", "glVertex3dv(50, 30, 0.5)",
          "glVertex3dv(40, 50, 0.5)", "glVertex3dv(20, 50, 0.5)", "glVertex3dv(10, 30, 0.5)"},
         false},
    };
    for (const Case& c : cases) {
        ajwSetDrawDepth(c.depth);
        int32_t out = -1;
        DebugCapture debug;
        GlRecording rec;
        azerr = 0;
        const int32_t status = c.twoD ? play2d(c.stream, &out) : play3d(c.stream, &out);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        // 2D error exits leave out as it was.
        EXPECT_EQ(out, c.out < 0 ? c.stream.size() : c.twoD && c.status ? -1 : c.out) << c.what;
        if (c.twoD && c.status == 0 && c.calls[0].rfind("glVertex", 0) == 0) {
            // The tessellator hands the vertices back in triangles of its own.
            std::set<std::string> back;
            for (const auto& t : rec->texts({"glVertex2dv", "glVertex3dv"})) back.insert(t);
            EXPECT_EQ(back, std::set<std::string>(c.calls.begin(), c.calls.end())) << c.what;
        } else {
            EXPECT_EQ(rec->texts({"gluTessVertex", "glDrawArrays"}), c.calls) << c.what;
        }
        EXPECT_EQ(debug.text().find("エラーの面") != std::string::npos, c.dumped) << c.what << debug.text();
    }
    // A polyface is drawn face by face and its header consumed.
    int32_t out = -1;
    GlRecording rec;
    EXPECT_EQ(play3d(polyface, &out), 0);
    EXPECT_EQ(out, polyface.size());
    EXPECT_EQ(rec->count("gluEndPolygon"), 2);
    EXPECT_EQ(rec->count("gluTessVertex"), 10);
}

// Within a run of tessellated faces nothing is set outside the brackets but
// GL_NORMALIZE where it changes and the edge flag once at the end (in a
// display list each such call closes a vertex block); each face's own normal
// opens its bracket.
TEST_F(Faces, ARunOfTessellatedFacesSetsItsNormalsInsideTheBrackets) {
    StreamBuilder s;
    for (double z : {0.0, 0.25, 0.5}) addFace(s, 26, 8, flat3d(hexagon(), z));
    addFace(s, 25, 8, flat3d(hexagon()), {0, 0, -1});
    int32_t out = -1;
    GlRecording rec;
    ASSERT_EQ(play3d(s, &out), 0);
    EXPECT_EQ(out, s.size());
    std::vector<std::string> outside, openings;
    bool inside = false, opening = false;
    for (const kvtest::GlCall& c : rec->calls()) {
        if (c.name.rfind("glu", 0) == 0) continue;
        if (c.name == "glBegin") {
            inside = opening = true;
        } else if (c.name == "glEnd") {
            inside = false;
        } else if (!inside) {
            outside.push_back(c.text);
        } else if (opening) {
            openings.push_back(c.text);
            opening = false;
        }
    }
    EXPECT_THAT(outside, ElementsAre("glEnable(GL_NORMALIZE)", "glDisable(GL_NORMALIZE)", "glEdgeFlag(GL_TRUE)"));
    EXPECT_THAT(openings, ElementsAre("glNormal3dv(0, 0, 1200)", "glNormal3dv(0, 0, 1200)", "glNormal3dv(0, 0, 1200)",
                                      "glNormal3dv(0, 0, -1)"));
}

// The repair chain of a self-crossing pentagram, which GLU refuses without
// a combine callback.
TEST_F(Faces, ARejectedFaceIsRepairedThenTriangulatedThenReported) {
    repairFakes();
    StreamBuilder s;
    addFace(s, 25, 8, pentagram(), {0, 0, 1});
    StreamBuilder twoTriangles;
    addFace(twoTriangles, 25, 8, flat3d({4, 40, 60, 40, 32, 60}), {0, 0, 1});
    addFace(twoTriangles, 25, 8, flat3d({14, 4, 50, 4, 32, 30}), {0, 0, 1});
    // Against this normal every corner of the star turns the wrong way: own
    // drawing takes it for concave and triangulates it.
    StreamBuilder reversed;
    addFace(reversed, 25, 8, pentagram(), {0, 0, -1});
    // A crossed pentagon the kernel's triangulation refuses as well.
    StreamBuilder knot;
    addFace(knot, 25, 8, flat3d({3, 4, 6, 6, 9, 2, 6, 7, 4, 1}), {0, 0, 1});
    GraphicsFakes::get().intOptions[18] = 1;
    draw().fill[0] = 2;
    struct Case {
        const char* what;
        const StreamBuilder& s;
        int32_t checkStatus;
        std::vector<W::Word> replacement;
        int32_t status;
        int32_t dumps;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {"split into two triangles", s, 0, twoTriangles.words(), 0, 0, {"gluEndPolygon()", "gluEndPolygon()", "gluEndPolygon()"}},
        {"the check fails with 3", s, 3, {}, 103, 2, {"gluEndPolygon()"}},
        {"still rejected: triangulated by the renderer", reversed, 0, {}, 0, 0,
         {"gluEndPolygon()", "gluEndPolygon()", "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)",
          "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)", "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)"}},
        {"still rejected, and the own triangulation fails", knot, 0, {}, 9, 1, {"gluEndPolygon()", "gluEndPolygon()"}},
    };
    for (const Case& c : cases) {
        fakes_ = RepairFakes{};
        fakes_.stream = c.s.data();
        fakes_.status = c.checkStatus;
        fakes_.replacement = c.replacement;
        int32_t out = -1;
        DebugCapture debug;
        GlRecording rec;
        EXPECT_EQ(play3d(c.s, &out), c.status) << c.what;
        EXPECT_EQ(out, c.s.size()) << c.what;
        EXPECT_EQ(rec->texts({"gluEndPolygon", "glDrawElements"}), c.draws) << c.what;
        EXPECT_EQ(fakes_.welds, 1) << c.what;
        EXPECT_FALSE(fakes_.weldedTheStream) << c.what;
        EXPECT_EQ(fakes_.tolerance, 1e-11) << c.what;
        EXPECT_EQ(fakes_.option18, 2) << c.what;
        EXPECT_EQ(GraphicsFakes::get().intOptions[18], 1) << c.what;
        EXPECT_EQ(draw().fill[0], 2) << c.what;
        double eps = 0;
        m_a6z7eg(&eps);
        EXPECT_EQ(eps, 0.001) << c.what;
        EXPECT_EQ(openWorkLevels(), 0) << c.what;
        EXPECT_EQ(dumpsIn(debug.text()), c.dumps) << c.what << debug.text();
    }
}

TEST_F(Faces, TwoDimensionalRepairsWorkOnCopies) {
    repairFakes();
    StreamBuilder s;
    addFace2d(s, {10, 10, 50, 50, 50, 10, 10, 50, 5, 30, 2, 30});  // crossing edges
    const std::vector<W::Word> before = s.words();
    fakes_.stream = s.data();
    fakes_.status = 4;
    int32_t out = -1;
    DebugCapture debug;
    EXPECT_EQ(play2d(s, &out), 9);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(fakes_.welds, 1);
    EXPECT_FALSE(fakes_.weldedTheStream);
    EXPECT_EQ(fakes_.checks, 1);
    EXPECT_EQ(s.words(), before);
    EXPECT_NE(debug.text().find("エラーの面"), std::string::npos);

    // A weld that mends the copy: drawn at the first retry.
    repair([](kv::graphics::FaceRepairHooks& g) {
        g.agFaceWeldVertices = [](void* copy, int32_t) {
            const double square[12] = {10, 10, 50, 10, 50, 50, 10, 50, 10, 40, 10, 20};
            std::memcpy(static_cast<char*>(copy) + 16, square, sizeof square);
        };
    });
    fakes_ = RepairFakes{};
    GlRecording rec;
    EXPECT_EQ(play2d(s, &out), 0);
    EXPECT_EQ(out, s.size());
    EXPECT_EQ(fakes_.checks, 0);
    EXPECT_GT(rec->count("glVertex2dv"), 0);
    EXPECT_EQ(s.words(), before);
}

// Circles and ellipses become polylines; a stored normal is kept.
TEST_F(Faces, FacesBoundedByCirclesAreDrawnAsTheirPolylines) {
    kv::setLateEntry(
        &GraphicsApi::agOutlineToPolyline, [](const double*, int32_t, double* out, int32_t, int32_t* count) -> int32_t {
            StreamBuilder p;
            p.element(8,
                      {W::real(0), W::real(0), W::real(0), W::real(1), W::real(0), W::real(0), W::real(1), W::real(1),
                       W::real(0), W::real(0), W::real(1), W::real(0), W::real(0), W::real(0), W::real(0)});
            std::memcpy(out, p.data(), p.size() * 8);
            *count = p.size();
            return 0;
        });
    const Values circleValues{1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    StreamBuilder s;
    addFace(s, 65, 10, circleValues, {0, 0, -1});
    addFace(s, 26, 12, circleValues);
    int32_t out = -1;
    GlRecording rec;
    EXPECT_EQ(play3d(s, &out), 0);
    EXPECT_EQ(out, s.size());
    EXPECT_THAT(rec->texts({"glNormal3dv", "glDrawArrays"}),
                ElementsAre("glNormal3dv(0, 0, -1)", "glDrawArrays(GL_QUADS, 0, 4)", "glNormal3dv(0, 0, 1)",
                            "glDrawArrays(GL_QUADS, 0, 4)"));

    // Without a conversion the face is dumped and skipped.
    setGraphicsServices(nullptr);
    kv::graphics::setPlayerDrawHooks(nullptr);
    GraphicsFakes::get().install();
    useRealFaceDrawers();
    DebugCapture debug;
    GlRecorder::get().start();
    EXPECT_EQ(play3d(s, &out), 0);
    EXPECT_EQ(out, s.size());
    EXPECT_EQ(rec->count("glDrawArrays"), 0);
    EXPECT_NE(debug.text().find("エラーの面"), std::string::npos);
}

// A 2D square (10, 10)-(54, 54) with a round hole of radius 10 about (32,
// 32), joined to the square's left side by a bridge out and back, all in one
// closed composite curve.
StreamBuilder& addBridgedRoundHole(StreamBuilder& s)
{
    s.open(10026).open(10023);
    s.seg(10, 10, 54, 10).seg(54, 10, 54, 54).seg(54, 54, 10, 54).seg(10, 54, 10, 32).seg(10, 32, 22, 32);
    s.circle(22, 32, 32, 32, -10, 1).seg(22, 32, 10, 32).seg(10, 32, 10, 10);
    return s.close().close();
}

// Faces bounded by composite curves (the outlines of round-ended paths,
// filled arc sectors and bridged holes) are filled through their outlines
// at the view's tolerance; the player reports no error.
TEST_F(Faces, FacesBoundedByCompositeCurvesAreFilled)
{
    useRealOutlines();
    using Pixels = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        StreamBuilder stream;
        double depth;
        Pixels filled, empty;
    };
    auto white = [] { return StreamBuilder().colourRgb(1, 1, 1); };
    const Pixels pathInside{{32, 32}, {12, 32}, {51, 32}, {20, 40}, {44, 24}};
    const Pixels pathOutside{{11, 23}, {52, 40}, {32, 20}, {32, 43}, {8, 32}, {55, 32}};
    StreamBuilder path3d = white(), path2d = white();
    addRoundEndedPath(path3d, false);
    addRoundEndedPath(path2d, true);
    // Three quarters of a disc about (32, 32): concave, so tessellated.
    StreamBuilder sector = white();
    sector.open(26).open(23);
    sector.seg({32, 32, 0}, {52, 32, 0}).arc({52, 32, 0}, {32, 12, 0}, {32, 32, 0}, 20, {0, 0, 1}, 1);
    sector.seg({32, 12, 0}, {32, 32, 0}).close().close();
    // A ring: the outer circle and the hole in one composite.
    StreamBuilder ring = white();
    ring.open(25).open(23);
    ring.circle({56, 32, 0}, {32, 32, 0}, 24, {0, 0, 1}, 1).circle({42, 32, 0}, {32, 32, 0}, 10, {0, 0, -1}, 1);
    ring.close().raw({0, 0, 1}).close();
    StreamBuilder bridged = white();
    addBridgedRoundHole(bridged);
    // An open composite whose end stops short of its start: the face closes it.
    StreamBuilder open = white();
    open.open(26).open(22);
    open.arc({32, 12, 0}, {32, 52, 0}, {32, 32, 0}, 20, {0, 0, 1}, 1).seg({32, 52, 0}, {32, 12.5, 0});
    open.close().close();
    // Own drawing takes the small convex faces before the curve and must
    // leave the curve's face to the drawer.
    StreamBuilder afterSmall3d = white(), afterSmall2d = white();
    addFace(afterSmall3d, 65, 8, flat3d({2, 2, 8, 2, 2, 8}), {0, 0, 1});
    addRoundEndedPath(afterSmall3d, false);
    addFace2d(afterSmall2d, {2, 2, 8, 2, 2, 8});
    addRoundEndedPath(afterSmall2d, true);
    // A composite of 1200 vertices: more than the 3000 words of a circle's outline.
    StreamBuilder long3d = white(), long2d = white();
    Values around3d, around2d;
    for (int i = 0; i < 1200; ++i) {
        const double a = 2 * M_PI * i / 1200, x = 32 + 20 * std::cos(a), y = 32 + 20 * std::sin(a);
        around3d.insert(around3d.end(), {x, y, 0});
        around2d.insert(around2d.end(), {x, y});
    }
    long3d.open(26).open(23).poly(6, around3d).close().close();
    long2d.open(10026).open(10023).poly(10006, around2d).close().close();
    const Pixels disc{{32, 32}, {14, 32}, {49, 32}}, aroundDisc{{32, 54}, {8, 8}};

    const Case cases[] = {
        {"a round-ended path", path3d, 0, pathInside, pathOutside},
        {"the path in 2D", path2d, 0, pathInside, pathOutside},
        {"the path in 2D at a depth", path2d, 0.5, pathInside, pathOutside},
        {"three quarters of a disc",
         sector,
         0,
         {{22, 42}, {22, 22}, {42, 42}, {32, 50}},
         {{42, 22}, {36, 16}, {55, 32}}},
        {"a ring", ring, 0, {{32, 12}, {14, 32}, {50, 32}, {32, 52}}, {{32, 32}, {36, 36}, {28, 28}, {2, 2}}},
        {"a square with a bridged round hole",
         bridged,
         0,
         {{14, 14}, {50, 50}, {14, 31}, {16, 40}},
         {{32, 32}, {36, 36}, {27, 28}, {58, 58}}},
        {"an open composite", open, 0, {{42, 32}, {48, 32}, {34, 20}}, {{30, 32}, {22, 32}}},
        {"a small face first in 3D", afterSmall3d, 0, {{3, 3}, {32, 32}, {12, 32}}, pathOutside},
        {"a small face first in 2D", afterSmall2d, 0, {{3, 3}, {32, 32}, {12, 32}}, pathOutside},
        {"a long composite", long3d, 0, disc, aroundDisc},
        {"a long composite in 2D", long2d, 0, disc, aroundDisc},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        ajwSetDrawDepth(c.depth);
        azerr = 0;
        DebugCapture debug;
        const Played played = play(c.stream);
        EXPECT_EQ(played.status, 0) << c.what;
        EXPECT_EQ(azerr, 0) << c.what;
        EXPECT_EQ(debug.text().find("エラーの面"), std::string::npos) << c.what;
        for (const auto& [x, y] : c.filled) EXPECT_TRUE(lit(x, y)) << c.what << ": " << x << ", " << y;
        for (const auto& [x, y] : c.empty) EXPECT_FALSE(lit(x, y)) << c.what << ": " << x << ", " << y;
    }
}

// A composite the converter cannot flatten is dumped and skipped like a
// circle, and the faces after it are drawn; one in the wrong dimension is
// refused as any unknown point kind.
TEST_F(Faces, CompositeBoundariesThatCannotBeDrawn)
{
    useRealOutlines();
    StreamBuilder unknownMember;
    unknownMember.open(26).open(23).seg({0, 0, 0}, {1, 0, 0}).record(24, {0, 0, 0, 0, 0, 1}).close().close();
    addFace(unknownMember, 26, 8, flat3d(hexagon()));
    StreamBuilder twoDInThreeD;
    twoDInThreeD.open(26).open(10023).seg(0, 0, 1, 0).seg(1, 0, 0, 1).close().close();
    StreamBuilder threeDInTwoD;
    threeDInTwoD.open(10026).open(23).seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {0, 1, 0}).close().close();
    struct Case {
        const char* what;
        const StreamBuilder& s;
        bool twoD;
        int32_t status;
        int32_t dumps;
        int32_t endPolygons;
    };
    const Case cases[] = {
        {"a member the converter does not know", unknownMember, false, 0, 1, 1},
        {"a 2D composite in a 3D face", twoDInThreeD, false, 2, 1, 0},
        {"a 3D composite in a 2D face", threeDInTwoD, true, 3, 1, 0},
    };
    for (const Case& c : cases) {
        int32_t out = -1;
        DebugCapture debug;
        GlRecording rec;
        azerr = 0;
        EXPECT_EQ(c.twoD ? play2d(c.s, &out) : play3d(c.s, &out), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        if (!c.twoD) { EXPECT_EQ(out, c.s.size()) << c.what; }
        EXPECT_EQ(dumpsIn(debug.text()), c.dumps) << c.what << debug.text();
        EXPECT_EQ(rec->count("gluEndPolygon"), c.endPolygons) << c.what;
        EXPECT_EQ(openWorkLevels(), 0) << c.what;
    }
}

// The edges of flat 2D faces bounded by curves are those of their outlines:
// the bridge to a hole is left out, and no value of the curve records is
// taken for a point.
TEST_F(Faces, EdgesOfFacesBoundedByCurves)
{
    useRealOutlines();
    lineRecorder();
    state().FaceEdgeMode = 1;
    StreamBuilder bridged;
    addBridgedRoundHole(bridged);
    int32_t out = -1;
    ASSERT_EQ(play2d(bridged, &out), 0);
    ASSERT_EQ(fakes_.lines.size(), 1u);
    const auto& loops = fakes_.lines[0];
    ASSERT_EQ(loops.size(), 2u);
    int onTheSquare = 0, onTheCircle = 0;
    for (const Record& loop : loops) {
        EXPECT_EQ(loop.code, 10008);
        bool square = true, circle = true;
        for (size_t i = 0; i + 1 < loop.values.size(); i += 2) {
            const double x = loop.values[i], y = loop.values[i + 1];
            square = square && (x == 10 || x == 54 || y == 10 || y == 54);
            circle = circle && std::abs(std::hypot(x - 32, y - 32) - 10) < 1e-9;
        }
        onTheSquare += square;
        onTheCircle += circle;
    }
    EXPECT_EQ(onTheSquare, 1);
    EXPECT_EQ(onTheCircle, 1);
}

// The tessellators are made once; the vertex callback changes only with the
// vertex layout.
TEST_F(Faces, TessellatorsLiveForTheProgram) {
    auto pentagon = [](int32_t kind) {
        StreamBuilder s;
        Values v;
        for (double p : {0.0, 0.0, 4.0, 0.0, 5.0, 3.0, 2.0, 5.0, -1.0, 3.0}) v.push_back(p);
        Values xyz = flat3d(v);
        if (kind == 8) return addFace(s, 26, 8, xyz);
        Values withNormals;
        for (size_t i = 0; i < xyz.size(); i += 3) withNormals.insert(withNormals.end(), {xyz[i], xyz[i + 1], 0, 0, 0, 1});
        return addFace(s, 26, 9, withNormals);
    };
    int32_t out = 0;
    play3d(pentagon(8), &out);
    StreamBuilder s;
    s.append(pentagon(8)).append(pentagon(8)).append(pentagon(9)).append(pentagon(9)).append(pentagon(8));
    GlRecording rec;
    EXPECT_EQ(play3d(s, &out), 0);
    EXPECT_EQ(rec->count("gluNewTess"), 0);
    EXPECT_EQ(rec->count("gluDeleteTess"), 0);
    EXPECT_THAT(rec->texts({"gluTessCallback"}),
                ElementsAre("gluTessCallback(GLU_TESS_VERTEX)", "gluTessCallback(GLU_TESS_VERTEX)"));
    EXPECT_EQ(rec->count("gluEndPolygon"), 5);
}

// Text faces draw their vertex lists as lines too; flat 2D faces draw their
// edges when FaceEdgeMode is 1, without the bridge to a hole.
TEST_F(Faces, OutlinesAndEdges) {
    lineRecorder();
    state().TextFaceMode = 1;
    StreamBuilder s;
    addFace(s, 26, 8, flat3d(hexagon()));
    int32_t out = -1;
    EXPECT_EQ(play3d(s, &out), 0);
    ASSERT_EQ(fakes_.lines.size(), 1u);
    ASSERT_EQ(fakes_.lines[0].size(), 1u);
    EXPECT_EQ(fakes_.lines[0][0].code, 8);
    EXPECT_EQ(fakes_.lines[0][0].values, flat3d(hexagon()));
    state().TextFaceMode = 0;

    fakes_.lines.clear();
    state().FaceEdgeMode = 1;
    StreamBuilder bridged;
    addFace2d(bridged, {10, 10, 54, 10, 54, 54, 10, 54, 10, 10, 24, 24, 24, 40, 40, 40, 40, 24, 24, 24});
    EXPECT_EQ(play2d(bridged, &out), 0);
    ASSERT_EQ(fakes_.lines.size(), 1u);
    // Two closed loops of four corners; no point of either lies on the bridge.
    const auto& loops = fakes_.lines[0];
    ASSERT_EQ(loops.size(), 2u);
    for (const Record& loop : loops) {
        EXPECT_EQ(loop.code, 10008);
        std::set<std::pair<double, double>> corners;
        for (size_t i = 0; i + 1 < loop.values.size(); i += 2) corners.insert({loop.values[i], loop.values[i + 1]});
        EXPECT_EQ(corners.size(), 4u);
    }
    // At a depth the edges are left out.
    fakes_.lines.clear();
    ajwSetDrawDepth(0.5);
    EXPECT_EQ(play2d(bridged, &out), 0);
    EXPECT_TRUE(fakes_.lines.empty());
}

// ajdple: code 25 through the loop outline, 10026 through the kernel, 65 as
// stored; it stops at any other code.
TEST_F(Faces, EdgesOfARunOfFaces) {
    lineRecorder();
    static int outlines = 0;
    outlines = 0;
    repair([](kv::graphics::FaceRepairHooks& g) {
        g.a8gtl = [](const double*, int32_t, double* out, int32_t, int32_t* count) -> int32_t {
            ++outlines;
            const int32_t segment[2] = {5, 6};
            std::memset(out, 0, 7 * 8);
            std::memcpy(out, segment, 8);
            *count = 7;
            return 0;
        };
    });
    StreamBuilder s;
    s.open(35);
    addFace(s, 25, 8, flat3d({0, 0, 1, 0, 0, 1}), {0, 0, 1});
    addFace(s, 65, 8, flat3d({0, 0, 1, 0, 0, 1}), {0, 0, 1});
    addFace2d(s, {0, 0, 1, 0, 1, 1});
    s.close();
    const int32_t faces = s.size();
    s.face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    int32_t out = -1;
    ajdple(s.data(), s.size(), &out);
    EXPECT_EQ(out, faces);
    EXPECT_EQ(outlines, 1);
    ASSERT_EQ(fakes_.lines.size(), 3u);
    EXPECT_EQ(fakes_.lines[0][0].code, 5);
    EXPECT_EQ(fakes_.lines[1][0].code, 8);
    EXPECT_EQ(fakes_.lines[2][0].code, 10008);

    // Without work memory nothing is drawn.
    fakes_.lines.clear();
    ExhaustedWorkStack full;
    ajdple(s.data(), s.size(), &out);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(fakes_.lines.empty());
}

// The edges of a 3D face with a bridged hole through the planar loops'
// outline: the outer boundary and the hole as closed polylines, the bridge
// walked out and back left out.
TEST_F(Faces, EdgesOfABridgedFaceThroughTheLoopOutline) {
    lineRecorder();
    repair([](kv::graphics::FaceRepairHooks& g) { g.a8gtl = a8gtl; });
    StreamBuilder s;
    addFace(s, 25, 8, flat3d({10, 10, 54, 10, 54, 54, 10, 54, 10, 10, 24, 24, 24, 40, 40, 40, 40, 24, 24, 24}),
            {0, 0, 1});
    int32_t out = -1;
    ajdple(s.data(), s.size(), &out);
    EXPECT_EQ(out, s.size());
    ASSERT_EQ(fakes_.lines.size(), 1u);
    std::vector<std::set<std::pair<double, double>>> loops;
    for (const Record& r : fakes_.lines[0]) {
        ASSERT_EQ(r.code, 8);
        std::set<std::pair<double, double>> corners;
        for (size_t i = 0; i + 2 < r.values.size(); i += 3) corners.insert({r.values[i], r.values[i + 1]});
        loops.push_back(corners);
    }
    using Corners = std::set<std::pair<double, double>>;
    EXPECT_THAT(loops, ::testing::UnorderedElementsAre(Corners{{10, 10}, {54, 10}, {54, 54}, {10, 54}},
                                                       Corners{{24, 24}, {24, 40}, {40, 40}, {40, 24}}));
}

TEST_F(Faces, TheErrorCallbackRaisesTheFlagAndCombinedVerticesInterpolate) {
    state().LastGlError = 0;
    ajTessError(GLU_TESS_NEED_COMBINE_CALLBACK);
    EXPECT_EQ(state().LastGlError, 1);

    const double a[7] = {0, 0, 0, 1, 2, 3, 4}, b[7] = {2, 0, 0, 3, 4, 5, 6};
    void* const neighbours[4] = {const_cast<double*>(a), const_cast<double*>(b), nullptr, nullptr};
    const float weights[4] = {0.25f, 0.75f, 0.5f, 0.5f};
    const double at[3] = {1.5, 0, 0};
    void* made = nullptr;
    ajTessCombine(at, neighbours, weights, &made);
    ASSERT_NE(made, nullptr);
    const double* v = static_cast<const double*>(made);
    EXPECT_THAT(std::vector<double>(v, v + 7), ElementsAre(1.5, 0, 0, 2.5, 3.5, 4.5, 5.5));
    void* second = nullptr;
    ajTessCombine(at, neighbours, weights, &second);
    EXPECT_NE(second, made);
    ajFreeCombinedVertices();
    ajFreeCombinedVertices();  // an empty list frees nothing
}

}  // namespace
}  // namespace rendertest
