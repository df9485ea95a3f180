// Shared set-up of the drawing-generation tests: work buffers, the shipped
// element-kind tables, the loop kernel's stride table where the graphics
// library asks for it, the engine's own outline converters and the solid
// generators as the program binds them, eps 0.001 and helpers to read
// streams back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/coordsys.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/groupoutput.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/streambuilder.h"
#include "solid/kinds.h"
#include "solid/services.h"

namespace drawgentest {

using Words = std::vector<double>;
using SB = kvtest::StreamBuilder;

inline int32_t code(const double* w) { return kv::db::headerCode16(w); }
inline int32_t count(const double* w) { return kv::db::headerCount(w); }
inline int32_t low(const double* w) { return kv::db::lowInt(w); }
inline int32_t high(const double* w) { return kv::db::highInt(w); }

inline Words words(const SB& b)
{
    const std::vector<double> w = b.build();
    return Words(w.begin(), w.end());
}

// Signed area of the 2D faces (10026) of a stream, sets entered; faces,
// when given, counts them.
inline double faceArea(const Words& w, int32_t* faces = nullptr)
{
    double total = 0;
    for (size_t p = 0; p < w.size();) {
        const double* h = w.data() + p;
        const int32_t c = code(h);
        if (c == 10035 || c == 35) {
            p += 1;
            continue;
        }
        if (c == 10026) {
            // 10026: header, then x, y pairs (vertex kind word first).
            const int32_t n = count(h);
            const double* v = h + 2;
            const int32_t pts = (n - 1) / 2;
            double a = 0;
            for (int32_t i = 0; i < pts; ++i) {
                const int32_t j = (i + 1) % pts;
                a += v[2 * i] * v[2 * j + 1] - v[2 * j] * v[2 * i + 1];
            }
            total += a / 2;
            if (faces) ++*faces;
        }
        p += static_cast<size_t>(count(h)) + 1;
    }
    return total;
}

// The engine's tables and bindings as the program has them; unbind puts the
// defaults back.
inline void bindEngine()
{
    m_adinit();
    azerr = 0;
    static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
    ASSERT_TRUE(tables);
    GraphicsServices s = graphicsServices();
    s.a8StrideOf = a8StrideOf;
    setGraphicsServices(&s);
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    g.agOutlineToPointElement2d = agOutlineToPointElement2d;
    g.agstol2d = agstol2d;
    g.agCoordSysAxes3 = agCoordSysAxes3;
    g.agCoordSysAxes2 = agCoordSysAxes2;
    g.agPolygonToPoints = [](const double* e, int32_t n, double* out, int32_t room, int32_t* written) {
        int32_t width = 0;
        return agPolygonToPoints(e, n, &width, out, room, written);
    };
    agSetGenerators(&g);
    agStartSolidGenerators();
    SolidServices solid{};
    solid.agExpand = agExpand;
    solid.agBoxElements2 = agBoxElements2;
    solid.agBoxElements3 = agBoxElements3;
    solid.agGetIntOption = agGetIntOption;
    solid.agSetIntOption = agSetIntOption;
    a8SetSolidServices(&solid);
    m_a6z7es(0.001);
}
inline void unbindEngine()
{
    a8SetSolidServices(nullptr);
    agSetGenerators(nullptr);
    setGraphicsServices(nullptr);
}

class DrawGenTest : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        bindEngine();
    }
    void TearDown() override
    {
        unbindEngine();
        kvtest::Fresh::TearDown();
    }
};

}  // namespace drawgentest
