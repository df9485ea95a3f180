// The fitting outline tests' common ground: a stream cut into its
// elements, the strokes among them, and a dispatcher called with REAL8
// arguments.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "db/attrstack.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/streamcheck.h"
#include "db/services.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "graphics/shapes.h"
#include "hlwaz/lateentry.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "db/stream.h"
#include "fixture.h"
#include "view/memlimits.h"

namespace fittest {

using kv::db::headerCode32;
using kv::db::headerCount;

struct Element {
    int32_t code;
    std::vector<double> words;  // the payload
};

// The elements of a stream in order, brackets and their records included.
inline std::vector<Element> elements(const double* w, int32_t n)
{
    std::vector<Element> out;
    for (int32_t at = 0; at < n;) {
        const int32_t code = headerCode32(w + at), count = headerCount(w + at);
        out.push_back({code, std::vector<double>(w + at + 1, w + at + 1 + count)});
        at += 1 + count;
    }
    return out;
}

// The lines and arcs only, each as its numbers.
inline std::vector<Element> strokes(const std::vector<Element>& all)
{
    std::vector<Element> out;
    for (const Element& e : all)
        if (e.code == 5 || e.code == 11 || e.code == 6 || e.code == 8) out.push_back(e);
    return out;
}

inline void expectNear(const std::vector<double>& got, std::initializer_list<double> want)
{
    ASSERT_GE(got.size(), want.size());
    size_t i = 0;
    for (const double v : want) {
        EXPECT_NEAR(got[i], v, 1e-9) << "word " << i;
        ++i;
    }
}

// A dispatcher's outlines in attribute mode 1 with the mask panels left
// out and the 3D views without their plan, unless a test says otherwise.
class Outlines : public FittingsTest {
protected:
    using Dispatcher = int32_t (*)(int32_t, int32_t*, int32_t, int32_t, void* const*, const int32_t*, double*, int32_t,
                                   int32_t*);
    explicit Outlines(Dispatcher dispatch) : dispatch_(dispatch) {}
    void SetUp() override
    {
        // The stream check reads the element tables and measures faces in
        // work buffers of its own.
        m_adinit();
        FittingsTest::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agStartSolidGenerators();
        // Faces measured as the program's geometry measures them.
        services_ = kv::db::figureServices();
        FigureServices f = services_;
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        f.planeCheck = a8PlChk;
        f.outlineArea2d = a6lgs2;
        f.outlineArea3d = a6lgs3;
        kv::db::setFigureServices(&f);
        a7SetAttrMode(1);
        setMaskFlag(1);
        saved_ = fitHidePlanIn3D;
        fitHidePlanIn3D = 1;
    }
    void TearDown() override
    {
        fitHidePlanIn3D = saved_;
        kv::db::setFigureServices(&services_);
        FittingsTest::TearDown();
        m_adterm();
    }
    // The dispatcher with REAL8 arguments.
    int32_t draw(int32_t type, int32_t view, std::vector<double> a, int32_t room = 4096)
    {
        std::vector<void*> args;
        std::vector<int32_t> kinds(a.size(), 3);
        for (double& v : a) args.push_back(&v);
        out_.assign(size_t(std::max(room, 1)), -7.0);
        written_ = -1;
        drawn_ = -99;
        return dispatch_(view, &drawn_, type, int32_t(a.size()), args.data(), kinds.data(), out_.data(), room,
                         &written_);
    }
    std::vector<Element> drawn() const { return elements(out_.data(), written_); }
    // Every type in every view, in attribute modes 1 and 0: the words
    // reported are the elements' own, the stream passes the figure store's
    // check, and one word less than needed fails with 1 leaving the
    // attribute stack alone.
    void everyViewWritesWholeCheckedElements(const std::vector<int32_t>& types, const std::vector<double>& values)
    {
        for (const int32_t mode : {1, 0}) {
            a7SetAttrMode(mode);
            setMaskFlag(mode);
            for (const int32_t type : types) {
                for (int32_t view = -10; view <= 20; ++view) {
                    SCOPED_TRACE(::testing::Message() << type << " view " << view << " mode " << mode);
                    const int32_t st = draw(type, view, values);
                    if (st == 3) continue;
                    ASSERT_EQ(st, 0);
                    int32_t sum = 0;
                    for (const Element& e : drawn()) sum += 1 + int32_t(e.words.size());
                    EXPECT_EQ(sum, written_);
                    EXPECT_EQ(a7AttrDepth(), 0);
                    if (written_ == 0) continue;
                    int32_t condition = 0, offset = 0;
                    EXPECT_EQ(a7StreamCheck(out_.data(), written_, &condition, &offset), 0);
                    EXPECT_EQ(condition, 0) << "at " << offset;
                    const int32_t need = written_;
                    EXPECT_EQ(draw(type, view, values, need - 1), 1);
                    EXPECT_EQ(azerr, 1);
                    EXPECT_EQ(written_, 0);
                    EXPECT_EQ(a7AttrDepth(), 0);
                }
            }
        }
    }
    Dispatcher dispatch_;
    FigureServices services_{};
    std::vector<double> out_;
    int32_t written_ = 0, drawn_ = 0, saved_ = 0;
};

}  // namespace fittest
