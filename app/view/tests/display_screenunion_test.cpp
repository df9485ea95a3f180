// A screen-fixed union (a memo's display box) through the element display:
// its record's box stands at the union's point, so the view box covers what
// is drawn and the erase of the element's picture takes all of it away.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

#include "creation_fixture.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "kvui/gl.h"
#include "view/displayhooks.h"
#include "view/elembox.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"

namespace display_screenunion_test {

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}
float i2f(int32_t i)
{
    float f = 0;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

class ScreenUnion : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        creation_fixture::Windows::SetUp();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        a7AttrReset();
        a7SetAttrMode(0);
        azerr = 0;
#ifdef KV_KIND_TABLES_SHIPPED
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
#else
        GTEST_SKIP() << "no shipped kind tables";
#endif
        AoDisplayHooks h{};
        aoGetDisplayHooks(&h);
        h.elemDisplay = aoElemDisplayHook;
        aoSetDisplayHooks(&h);
    }
    void TearDown() override
    {
        aoSetDisplayHooks(nullptr);
        kv::db::clearKindTables();
        db_.reset();
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    // A composite figure holding the stream from data word 5.
    static int32_t composite(const std::vector<double>& stream)
    {
        std::vector<int32_t> data(4 + 2 * stream.size());
        std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, 48);
        m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
        return id;
    }
    // The client's pixels (RGB rows from the bottom) of window 1.
    static std::vector<unsigned char> pixels(int32_t* width, int32_t* height)
    {
        awMakeCurrent(1, 0);
        GLint vp[4] = {};
        glGetIntegerv(GL_VIEWPORT, vp);
        *width = vp[2];
        *height = vp[3];
        std::vector<unsigned char> px(static_cast<size_t>(vp[2] * vp[3] * 4));
        kvui::gl::readPixels(vp[0], vp[1], vp[2], vp[3], GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

TEST_F(ScreenUnion, TheRecordStandsAtTheUnionsPointCoversWhatIsDrawnAndItsEraseTakesItAll)
{
    ASSERT_EQ(make(1, 1, 300, 200), 0);
    ajStartRenderer();
    auto& t = kv::view::table();
    t.depthRange[0] = {1e9, -1e9};
    const auto ext = t.viewExtents[0];
    const double s = t.viewScale[0] > 0 ? t.viewScale[0] : 1.0;
    // Away from the origin, where a box of the content's own offsets stood.
    const double px = ext[0] + 0.6 * (ext[2] - ext[0]), py = ext[1] + 0.7 * (ext[3] - ext[1]);
    // A frame right of and below the point in screen units, a little of it
    // above the point as a memo's text is.
    const double u = 0.02 * (ext[2] - ext[0]) * s;  // about 6 pixels
    const double x0 = 0.5 * u, x1 = 5 * u, y0 = -3 * u, y1 = 0.25 * u;
    const std::vector<double> frame = {ints(6, 15), x0, y1, 0, x1, y1, 0, x1, y0, 0, x0, y0, 0, x0, y1, 0};
    std::vector<double> stream = {ints(49, 4 + int32_t(frame.size())), ints(2, 3), px, py, 0};
    stream.insert(stream.end(), frame.begin(), frame.end());
    const int32_t figure = composite(stream);

    aoOwnSetsForAll(1);
    const int32_t in[4] = {700, 0, 3, f2i(0.65f)};
    KeySetNo set = 0;
    ASSERT_EQ(alect2(1, in, &set, 1), 0);
    aoOwnSetsForAll(0);
    ASSERT_EQ(aoDispPrepare(700), 0);
    awMakeCurrent(1, 0);

    std::vector<double> raw(4000), recs(4000), proj(4000);
    double box[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    int32_t flags = 0;
    glColor3f(1, 1, 1);
    ASSERT_EQ(ajNewList(figure), 0);
    ASSERT_EQ(aoElemDisplay(1, 0, figure, raw.data(), 4000, recs.data(), 4000, proj.data(), 4000, box, &flags), 0);
    ajEndList();
    ASSERT_NE(flags & 0x10, 0);
    // At the point, reaching right and down; what lies above it a margin.
    EXPECT_NEAR(box[0], px, 1e-3);
    EXPECT_NEAR(box[4], py, 1e-3);
    EXPECT_NEAR(box[3] - box[0], x1, 1e-3);
    EXPECT_NEAR(box[4] - box[1], -y0, 1e-3);
    EXPECT_GE((flags >> 16) & 0xF, 1);

    int32_t rec[11] = {figure};
    const bool twoD = t.viewOptions[0][kv::view::kOptDisplay] == 2;
    const float b[6] = {float(box[0]), float(box[1]), float(box[2]), float(box[3]), float(box[4]), float(box[5])};
    if (twoD) {
        const float b2[4] = {b[0], b[1], b[3], b[4]};
        for (int k = 0; k < 4; ++k) rec[1 + k] = f2i(b2[k]);
    } else {
        for (int k = 0; k < 6; ++k) rec[1 + k] = f2i(b[k]);
    }
    rec[7] = flags;
    rec[10] = 0;
    ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0);

    ASSERT_EQ(aoRepaint(1), 0);
    int32_t w = 0, h = 0;
    const auto drawn = pixels(&w, &h);
    float vb[6] = {};
    ASSERT_EQ(aqElemViewBox(1, rec, vb), 0);
    // The view box in pixels (client x right, y up from the bottom).
    const double toX = w / (ext[2] - ext[0]), toY = h / (ext[3] - ext[1]);
    const double left = (vb[0] - ext[0]) * toX, right = (vb[3] - ext[0]) * toX;
    const double bottom = (vb[1] - ext[1]) * toY, top = (vb[4] - ext[1]) * toY;
    int32_t lit = 0, outside = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const unsigned char* p = &drawn[size_t((y * w + x) * 4)];
            if (std::equal(p, p + 3, drawn.data())) continue;
            ++lit;
            if (x + 1 < left || x > right + 1 || y + 1 < bottom || y > top + 1) ++outside;
        }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0) << "view box " << left << ".." << right << " x " << bottom << ".." << top;

    // Taken out of the window: the damage of its box leaves nothing of it.
    const int32_t parent = 700;
    aodel0(0, 1, &parent, &figure, 1);
    const auto after = pixels(&w, &h);
    int32_t remaining = 0;
    for (size_t i = 0; i + 3 < after.size(); i += 4)
        if (!std::equal(&after[i], &after[i] + 3, after.data())) ++remaining;
    EXPECT_EQ(remaining, 0);
}

}  // namespace display_screenunion_test
