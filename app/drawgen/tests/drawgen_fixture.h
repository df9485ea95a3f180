// Shared set-up of the drawing-generation tests: work buffers, the shipped
// element-kind tables, the loop kernel's stride table where the graphics
// library asks for it, the engine's own outline converters and the solid
// generators as the program binds them, eps 0.001 and helpers to read
// streams back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "booleans/api.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/coordsys.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/groupoutput.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "drawgen/pass.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/fresh.h"
#include "kvtest/streambuilder.h"
#include "kvtest/tempdir.h"
#include "solid/services.h"
#include "view/boxcache.h"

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
    // Each step moves by the header's count plus one for the header itself, so the count of an
    // element excludes its own header word.
    for (size_t p = 0; p < w.size();) {
        const double* h = w.data() + p;
        const int32_t c = code(h);
        // A set's count covers its contents, so adding it would jump over the faces inside.
        // Stepping one word lands on the first element of the set instead.
        if (c == 10035 || c == 35) {
            p += 1;
            continue;
        }
        if (c == 10026) {
            // 10026: header, then x, y pairs (vertex kind word first).
            const int32_t n = count(h);
            const double* v = h + 2;
            // The count n includes the vertex kind word, hence the minus one: n = 9 gives four x,
            // y pairs starting at h + 2.
            const int32_t pts = (n - 1) / 2;
            double a = 0;
            // Shoelace sum, with the modulo joining the last point back to the first. The triangle
            // (0,0), (1,0), (1,1) gives 0 + 1 + 0 = 1, halved below to 0.5. Counter-clockwise
            // faces count positive and clockwise ones negative, so opposite windings cancel in the
            // total.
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
    // The static makes the tables load once per process, while the assertion still checks that one
    // result on every call. ASSERT_TRUE leaves only the current function, which must therefore
    // return void.
    static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
    ASSERT_TRUE(tables);
    // Work starts from a copy of the current generators, so slots not named below keep their
    // values when the whole set is handed back.
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    kv::setLateEntry(&GraphicsApi::agstol2d, agstol2d);
    g.agCoordSysAxes3 = agCoordSysAxes3;
    g.agCoordSysAxes2 = agCoordSysAxes2;
    // The converter also reports a width, for which this slot has no parameter. The wrapper
    // receives it in a local and drops it.
    g.agPolygonToPoints = [](const double* e, int32_t n, double* out, int32_t room, int32_t* written) {
        int32_t width = 0;
        return agPolygonToPoints(e, n, &width, out, room, written);
    };
    agSetGenerators(&g);
    agStartSolidGenerators();
    SolidServices solid{};
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    kv::setLateEntry(&GraphicsApi::agGetIntOption, agGetIntOption);
    kv::setLateEntry(&GraphicsApi::agSetIntOption, agSetIntOption);
    a8SetSolidServices(&solid);
    m_a6z7es(0.001);
}
inline void unbindEngine()
{
    a8SetSolidServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    agSetGenerators(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    setGraphicsServices(nullptr);
}

class DrawGenTest : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        // The base set-up runs before the engine is bound, and TearDown undoes the two in reverse
        // order.
        kvtest::Fresh::SetUp();
        bindEngine();
    }
    void TearDown() override
    {
        unbindEngine();
        kvtest::Fresh::TearDown();
    }
};

// A box buffer in its built layout over owners of figures in a scratch
// database, as the drawing-generation driver fills it for its passes.
class BoxBufferTest : public DrawGenTest {
protected:
    struct Owner {
        int32_t owner = 0, figure = 0;
    };
    // The first two defaults go to words 2 and 3 of the group's list entry; cls is repeated in
    // word 8 of each of its records.
    struct Group {
        int32_t hidden = 1, keep3D = 0, cls = 2;
        std::vector<Words> figures;
    };

    void SetUp() override
    {
        DrawGenTest::SetUp();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        b4DbInit();
        a7SetSkipCheck(1);
    }
    void TearDown() override
    {
        // The global points into buf_, which dies with the fixture, so it is cleared here to keep
        // it from outliving that memory.
        aoBoxBuf = nullptr;
        for (int32_t& w : aoBoxCtl) w = 0;
        bhSetProgressStep(nullptr);
        bhSetCandidateClip(nullptr);
        bzProgressOn = 0;
        bzProgressPos = 0;
        bzSetOutputMode(0);
        bzRowTable().clear();
        kv::lateTable<BooleansApi>().install(nullptr);
        // The database is closed while the engine is still bound and before dir_ removes its
        // directory.
        db_.reset();
        DrawGenTest::TearDown();
    }

    Owner owner(const Words& figure)
    {
        Owner o;
        EXPECT_EQ(m_a4ck(&o.owner), 0);
        // The writer takes a non-const pointer, so it gets a copy and the caller's figure stays as
        // it was.
        Words copy = figure;
        int32_t position = 0;
        EXPECT_EQ(a7WriteFigure(&o.figure, copy.data(), static_cast<int32_t>(copy.size()), &position), 0);
        m_a4l(o.owner, 5, o.figure, 0);
        return o;
    }

    // The box buffer in its built layout: the group list from word 1, then
    // the element records; boxes from the figures' own extents.
    void fill(const std::vector<Group>& groups)
    {
        owners_.clear();
        int32_t records = 0;
        for (const Group& g : groups) records += static_cast<int32_t>(g.figures.size());
        // A group entry takes 5 words and an element record 11. Two groups with one and two
        // figures give listWords = 10 and a buffer of 10 + 33 + 16 = 59 words.
        const int32_t listWords = 5 * static_cast<int32_t>(groups.size());
        buf_.assign(static_cast<size_t>(listWords + 11 * records + 16), 0);
        // Positions stored in the buffer count from 1, hence the minus one wherever they index it.
        // In the example above the groups start at words 11 and 22, and next ends at 44.
        int32_t next = listWords + 1;
        for (size_t gi = 0; gi < groups.size(); ++gi) {
            const Group& g = groups[gi];
            int32_t* gr = buf_.data() + 5 * gi;
            gr[0] = static_cast<int32_t>(gi) + 1;
            gr[1] = next;
            gr[2] = g.hidden;
            gr[3] = g.keep3D;
            gr[4] = 11 * static_cast<int32_t>(g.figures.size());
            for (const Words& f : g.figures) {
                const Owner o = owner(f);
                // Owners are kept in record order, so owners_[i] belongs to record(i).
                owners_.push_back(o);
                int32_t* rec = buf_.data() + next - 1;
                rec[0] = o.figure;
                // The box is six floats stored in the bits of words 1 to 6. Words 7, 9 and 10 stay
                // zero from the assign.
                float* box = reinterpret_cast<float*>(rec + 1);
                extent(f, box);
                rec[8] = g.cls;
                next += 11;
            }
        }
        aoBoxBuf = buf_.data();
        aoBoxCtl[0] = static_cast<int32_t>(buf_.size());
        aoBoxCtl[1] = 1;
        // record() takes the third control word as the end of the group list. For the example the
        // six words become 59, 1, 10, 10, 11, 44.
        aoBoxCtl[2] = aoBoxCtl[3] = listWords;
        aoBoxCtl[4] = listWords + 1;
        aoBoxCtl[5] = next;
    }
    // The extent of the x, y, z triples of the faces (and of anything else
    // written as triples after a vertex kind word) of a stream.
    static void extent(const Words& f, float* box)
    {
        // The limits start inverted so that the first point sets both. A stream without a handled
        // face leaves them inverted.
        double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
        for (size_t p = 0; p < f.size();) {
            const double* h = f.data() + p;
            if (code(h) == 39 || code(h) == 35) {
                ++p;
                continue;
            }
            if (code(h) == 10026) {
                const int32_t pts = (count(h) - 1) / 2;
                for (int32_t i = 0; i < pts; ++i)
                    for (int k = 0; k < 2; ++k) {
                        lo[k] = std::min(lo[k], h[2 + 2 * i + k]);
                        hi[k] = std::max(hi[k], h[2 + 2 * i + k]);
                    }
                // A 2D face has no z of its own and lies at z = 0. Merging rather than assigning
                // keeps any z range found in 3D faces.
                lo[2] = std::min(lo[2], 0.0);
                hi[2] = std::max(hi[2], 0.0);
            }
            if (code(h) == 25) {
                // Four counted words are not coordinates: the kind word before the triples and
                // three words after them. A count of 13 gives three points.
                const int32_t pts = (count(h) - 4) / 3;
                for (int32_t i = 0; i < pts; ++i)
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], h[2 + 3 * i + k]);
                        hi[k] = std::max(hi[k], h[2 + 3 * i + k]);
                    }
            }
            p += static_cast<size_t>(count(h)) + 1;
        }
        for (int k = 0; k < 3; ++k) {
            box[k] = static_cast<float>(lo[k]);
            box[3 + k] = static_cast<float>(hi[k]);
        }
    }
    int32_t* record(size_t i)
    {
        // Turns a flat index over all groups into a record pointer by walking the group list. In
        // the example, index 1 passes the single record of the first group and yields the record
        // at word 22. An index past the last record gives null.
        size_t seen = 0;
        for (size_t g = 0; 5 * g < static_cast<size_t>(aoBoxCtl[2]); ++g) {
            const int32_t* gr = buf_.data() + 5 * g;
            const size_t n = static_cast<size_t>(gr[4] / 11);
            if (i < seen + n) return buf_.data() + gr[1] - 1 + 11 * (i - seen);
            seen += n;
        }
        return nullptr;
    }
    static Words read(int32_t figure)
    {
        Words w(300000);
        int32_t n = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, w.data(), 300000, &n, &cursor), 0);
        // The clamp keeps a negative length from turning into a huge size_t.
        w.resize(static_cast<size_t>(std::max(n, 0)));
        return w;
    }
    static std::vector<int32_t> children(int32_t owner, int32_t relation)
    {
        // There is room for 100 ids and only one call is made, so tests should stay within that
        // number of children.
        std::vector<int32_t> ids(100);
        int32_t n = 0, cursor = 0;
        m_a4sf(owner, relation, ids.data(), 100, &n, &cursor);
        ids.resize(static_cast<size_t>(n));
        return ids;
    }
    // Declared before db_ so that it is destroyed after it.
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
    std::vector<int32_t> buf_;
    std::vector<Owner> owners_;
};

}  // namespace drawgentest
