// Shared fixture of the face, mesh and solid drawer tests: the renderer
// fixture with the renderer's own drawers in place, builders of face and
// mesh elements, a check that every work level was closed, and a way to
// make the next work-buffer take fail.
#pragma once
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "graphics/playerhooks.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/outlines.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwaz/lateentry.h"
#include "render_fixture.h"

namespace rendertest {

using W = StreamBuilder;

// Names of the open work levels (word and byte stacks).
inline int openWorkLevels() {
    char names[1024];
    int32_t used = 0;
    m_adchek(names, sizeof names, &used);
    return used / 9;
}

// Holds all but `leave` words of the word stack, so that a routine can open
// its level but its takes fail once those words are used.
class ExhaustedWorkStack {
public:
    explicit ExhaustedWorkStack(int32_t leave = 8) {
        m_adowbn("exhaust");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* area = nullptr;
        m_adgwbi(free - leave, &area);
    }
    ~ExhaustedWorkStack() { m_adcwbn("exhaust"); }
    ExhaustedWorkStack(const ExhaustedWorkStack&) = delete;
    ExhaustedWorkStack& operator=(const ExhaustedWorkStack&) = delete;
};

using Values = std::vector<double>;

// A face element: header, point-kind word, values, and the stored normal
// when one is given.
inline StreamBuilder& addFace(StreamBuilder& s, int32_t code, int32_t kind, const Values& values,
                              const Values& normal = {}) {
    std::vector<W::Word> payload{W::ints(kind, static_cast<int32_t>(values.size()))};
    for (double v : values) payload.push_back(W::real(v));
    for (double v : normal) payload.push_back(W::real(v));
    return s.element(code, payload);
}
// Points (x, y) of a 2D face of point kind 10008.
inline StreamBuilder& addFace2d(StreamBuilder& s, const Values& xy) { return addFace(s, 10026, 10008, xy); }
// 3D points at z = 0 from (x, y) pairs.
inline Values flat3d(const Values& xy, double z = 0) {
    Values out;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) out.insert(out.end(), {xy[i], xy[i + 1], z});
    return out;
}

// A round-ended path from (20, 32) to (44, 32), 20 wide, as the importers
// write its outline: a face around a closed composite curve of the band's
// two sides and the half discs at its ends (arcs of radius 10 about the
// ends, counter-clockwise). 3D: code 25 with the normal (0, 0, 1); 2D: 10026.
inline StreamBuilder& addRoundEndedPath(StreamBuilder& s, bool twoD)
{
    if (twoD) {
        s.open(10026).open(10023);
        s.seg(20, 22, 44, 22).arc(44, 22, 44, 42, 44, 32, 10, 1).seg(44, 42, 20, 42).arc(20, 42, 20, 22, 20, 32, 10, 1);
        return s.close().close();
    }
    s.open(25).open(23);
    s.seg({20, 22, 0}, {44, 22, 0}).arc({44, 22, 0}, {44, 42, 0}, {44, 32, 0}, 10, {0, 0, 1}, 1);
    s.seg({44, 42, 0}, {20, 42, 0}).arc({20, 42, 0}, {20, 22, 0}, {20, 32, 0}, 10, {0, 0, 1}, 1);
    return s.close().raw({0, 0, 1}).close();
}

// How many failing elements a debug text holds (one table head each).
inline int dumpsIn(const std::string& text) {
    int n = 0;
    for (size_t at = text.find("DataType"); at != std::string::npos; at = text.find("DataType", at + 1)) ++n;
    return n;
}

// The calls of a name, in order.
inline std::vector<kvtest::GlCall> callsOf(const GlRecorder& r, std::string_view name) {
    std::vector<kvtest::GlCall> out;
    for (const auto& c : r.calls())
        if (c.name == name) out.push_back(c);
    return out;
}
// A client array copied at a draw ("vertex", "indices", ...); null when none.
inline const std::vector<double>* arrayOf(const kvtest::GlCall& c, std::string_view label) {
    for (const auto& [l, v] : c.arrays)
        if (l == label) return &v;
    return nullptr;
}
// The points (3 doubles, or 2) a draw used, in draw order.
inline std::vector<std::vector<double>> drawnPoints(const kvtest::GlCall& c, int size = 3) {
    std::vector<std::vector<double>> out;
    if (const auto* v = arrayOf(c, "vertex"))
        for (size_t i = 0; i + size <= v->size(); i += size) out.push_back({v->begin() + i, v->begin() + i + size});
    return out;
}

class Drawers : public Renderer {
protected:
    void SetUp() override {
        Renderer::SetUp();
        useRealFaceDrawers();
        ajwSetDrawDepth(0);
    }
    void TearDown() override {
        EXPECT_EQ(openWorkLevels(), 0) << "a drawer left a work level open";
        double eps = 0;
        m_a6z7eg(&eps);
        EXPECT_EQ(eps, 0.001) << "the kernel tolerance was not given back";
        m_a6z7es(0.001);
        if (keptViewTolerance_) agOptions.reals[1] = *keptViewTolerance_;
        Renderer::TearDown();
    }
    // The expansion engine's outline converters in place of the fakes, at a
    // view tolerance of a twentieth of a pixel (given back by TearDown).
    void useRealOutlines()
    {
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, agOutlineToPolyline);
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline2d, agOutlineToPolyline2d);
        keptViewTolerance_ = agOptions.reals[1];
        agOptions.reals[1] = 0.05;
    }
    static void useRealFaceDrawers() {
        kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
        s.ajdpln = ajdpln;
        s.ajdplv = ajdplv;
        kv::graphics::setPlayerDrawHooks(&s);
    }
    // Changes some entries of the installed table.
    template <class F> static void services(F change) {
        GraphicsServices s = graphicsServices();
        change(s);
        setGraphicsServices(&s);
    }
    // Changes some routines of the face repair seam.
    template <class F>
    static void repair(F change)
    {
        kv::graphics::FaceRepairHooks s = kv::graphics::faceRepairHooks();
        change(s);
        kv::graphics::setFaceRepairHooks(&s);
    }

    // Whether a pixel (GL coordinates) is lit (not black).
    bool lit(int x, int y) { return pixel(x, y) != 0; }

    std::optional<double> keptViewTolerance_;
};

}  // namespace rendertest
