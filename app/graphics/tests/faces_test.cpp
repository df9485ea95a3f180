// Faces through the GLU tessellator: the choice of path, the repair chain
// around the tessellator's errors (raised by the system's GLU), faces bounded
// by circles, the edges of faces and the tessellator callbacks.
#include <GL/glu.h>

#include "face_fixture.h"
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
        services([](GraphicsServices& s) {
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
        services([](GraphicsServices& s) {
            s.ajdLines = [](const void* at, int32_t words, int32_t* used) -> int32_t {
                fakes_.lines.push_back(recordsOf(at, words));
                *used = words;
                return 0;
            };
        });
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
    services([](GraphicsServices& g) {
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
    services([](GraphicsServices& g) {
        g.agOutlineToPolyline = [](const double*, int32_t, double* out, int32_t, int32_t* count) -> int32_t {
            StreamBuilder p;
            p.element(8, {W::real(0), W::real(0), W::real(0), W::real(1), W::real(0), W::real(0), W::real(1),
                          W::real(1), W::real(0), W::real(0), W::real(1), W::real(0), W::real(0), W::real(0),
                          W::real(0)});
            std::memcpy(out, p.data(), p.size() * 8);
            *count = p.size();
            return 0;
        };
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
    GraphicsFakes::get().install();
    useRealFaceDrawers();
    DebugCapture debug;
    GlRecorder::get().start();
    EXPECT_EQ(play3d(s, &out), 0);
    EXPECT_EQ(out, s.size());
    EXPECT_EQ(rec->count("glDrawArrays"), 0);
    EXPECT_NE(debug.text().find("エラーの面"), std::string::npos);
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
    services([](GraphicsServices& g) {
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
    services([](GraphicsServices& g) { g.a8gtl = a8gtl; });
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
