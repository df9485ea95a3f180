// Imported figures played by the renderer into a picture, seen from above at
// a slant, against reference pictures looked over when they were made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"
#include "kvtest/glwindow.h"

namespace importfig_pictures {

using Words = std::vector<double>;

class Pictures : public kvtest::GlCanvas {
protected:
    void SetUp() override
    {
        kvtest::GlCanvas::SetUp();
        m_adinit();
        m_a6z7es(0.001);
        GraphicsServices s = graphicsServices();
        s.ajdpln = ajdpln;
        s.ajdplv = ajdplv;
        s.ajdLines = [](const void* e, int32_t n, int32_t* used) {
            ajdLines(e, n, used);
            return int32_t(0);
        };
        s.ajdcir = ajdcir;
        s.ajdmsh = ajdmsh;
        setGraphicsServices(&s);
        ajStartRenderer();
        glColor3f(1, 1, 1);
    }
    void TearDown() override
    {
        setGraphicsServices(nullptr);
        m_adterm();
        kvtest::GlCanvas::TearDown();
    }
    // The box x0..x1, y0..y1 fills the picture; tilt degrees about X shows heights.
    static void view(double x0, double x1, double y0, double y1, double tilt)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(x0, x1, y0, y1, -1e6, 1e6);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(-tilt, 1, 0, 0);
    }
    ::testing::AssertionResult drawn(const Words& w, const char* reference)
    {
        int32_t flags = 0;
        if (ajdcrt(w.data(), int32_t(w.size()), &flags) != 0) return ::testing::AssertionFailure() << "not played";
        return kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/") + reference, kvtest::Allowance{2});
    }
};

struct Table {
    std::vector<int32_t> keys, counts;
    std::vector<double> pos, values;
    Table& add(double x, double y, std::vector<double> v)
    {
        keys.push_back(1);
        pos.insert(pos.end(), {x, y});
        counts.push_back(int32_t(v.size()));
        values.insert(values.end(), v.begin(), v.end());
        return *this;
    }
};

TEST_F(Pictures, HelixOfTwoTurns)
{
    Table t;
    t.add(0, 0, {0, 3600, 30, 0, 0, 1000, 0, 720});
    const ArcParams circle{0, 0, 0, 1000, 1, 0, 0, 0};
    Words out(4000);
    int32_t matched = -1, written = 0;
    ASSERT_EQ(ArcHeights(1, 0, &circle, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), 1, &matched,
                         out.data(), 4000, &written),
              0);
    out.resize(size_t(written));
    view(-1300, 1300, -1000, 3600, 80);
    EXPECT_TRUE(drawn(out, "helix-two-turns.png"));
}

}  // namespace importfig_pictures
