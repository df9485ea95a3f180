// An opening moved between walls: the move notice drops the wall it left and
// hangs it from a wall of its group it now lies in, both walls redrawn, and
// the move's undo step takes the new link back with the old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "edit/notice.h"
#include "edit/services.h"
#include "editcmd_fixture.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/undo.h"

namespace edittest {
namespace {

// The wall the overlap check finds the opening in (0 none), either way round.
int32_t& insideWall()
{
    static int32_t wall = 0;
    return wall;
}
std::vector<int32_t>& redrawn()
{
    static std::vector<int32_t> keys;
    return keys;
}

class AttachMove : public EditCommandDrawing {
protected:
    void SetUp() override
    {
        EditCommandDrawing::SetUp();
        EditServices s = b0EditServices();
        s.aordk = [](const int32_t* keys, int32_t count, int32_t*, int32_t*) {
            redrawn().insert(redrawn().end(), keys, keys + count);
            return int32_t{0};
        };
        s.bgpchk = [](int32_t element, const int32_t* candidates, int32_t n, int32_t, int32_t* flags) {
            for (int32_t k = 0; k < n; ++k)
                flags[k] = insideWall() != 0 && (element == insideWall() || candidates[k] == insideWall()) ? 1 : 0;
            return int32_t{0};
        };
        b0SetEditServices(&s);
        insideWall() = 0;
        redrawn().clear();
        int32_t layer = 0;
        ASSERT_EQ(b0NewLayer(3, 0, "壁1", -1, &layer), 0);
        wallA_ = fileIn(layer, 2, 0);
        wallB_ = fileIn(layer, 2, 2000);
        otherFloor_ = fileIn(layer, 3, 2000);
        opening_ = fileIn(b0GetLayerId(3, 2), 2, 500);
        plain_ = fileIn(b0GetLayerId(3, 2), 2, 600);
        link(opening_, 14, figureOf(opening_), 0);
        link(opening_, 7, wallA_, 8);
    }
    void TearDown() override
    {
        b0SetEditServices(nullptr);
        EditCommandDrawing::TearDown();
    }
    static int32_t fileIn(int32_t layer, int32_t group, double x)
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, layer, b0GetGroupId(3, group), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        auto s = segment(x);
        int32_t element = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &element), 0);
        return element;
    }
    static void link(int32_t a, int32_t ra, int32_t b, int32_t rb)
    {
        int32_t schema = 0, mode = 0;
        m_a4qmod(&schema, &mode);
        m_a4smod(0, 2);
        m_a4l(a, ra, b, rb);
        m_a4smod(schema, mode);
    }
    static std::vector<int32_t> parents(int32_t e)
    {
        int32_t ids[8] = {}, n = 0, cursor = 0;
        m_a4sf(e, 7, ids, 8, &n, &cursor);
        return std::vector<int32_t>(ids, ids + std::clamp(n, 0, 8));
    }
    static bool redrew(int32_t key) { return std::count(redrawn().begin(), redrawn().end(), key) == 1; }
    // One move of the element as its own undo step.
    static int32_t move(int32_t element)
    {
        const double by[3] = {1500, 0, 0};
        EXPECT_EQ(undo_begin("移動"), 0);
        const int32_t r = b0ceMoved(&element, 1, 1, by);
        EXPECT_EQ(undo_end_plain(), 0);
        return r;
    }

    int32_t wallA_ = 0, wallB_ = 0, otherFloor_ = 0, opening_ = 0, plain_ = 0;
};

TEST_F(AttachMove, AMovedOpeningHangsFromTheWallItLiesIn)
{
    enum Wall { kNone, kA, kB, kOtherFloor };
    const auto key = [this](Wall w) {
        return w == kA ? wallA_ : w == kB ? wallB_ : w == kOtherFloor ? otherFloor_ : 0;
    };
    struct Case {
        const char* what;
        Wall inside, hangsFrom;
        bool redrawsB;
    };
    const Case cases[] = {
        {"within its wall", kA, kA, false},
        {"out into nothing", kNone, kNone, false},
        {"into a second wall", kB, kB, true},
        {"into a wall of another floor", kOtherFloor, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int32_t> before = parents(opening_);
        for (int32_t p : before) m_a4d(opening_, 7, p, 8);
        link(opening_, 7, wallA_, 8);
        insideWall() = key(c.inside);
        redrawn().clear();
        ASSERT_EQ(move(opening_), 0);
        EXPECT_EQ(parents(opening_), c.hangsFrom ? std::vector<int32_t>{key(c.hangsFrom)} : std::vector<int32_t>{});
        EXPECT_TRUE(redrew(wallA_));
        EXPECT_EQ(redrew(wallB_), c.redrawsB);
        EXPECT_FALSE(redrew(otherFloor_));
    }
}

TEST_F(AttachMove, AnElementWithoutAnOpeningFigureHangsFromNoWallItIsMovedInto)
{
    insideWall() = wallB_;
    ASSERT_EQ(move(plain_), 0);
    EXPECT_TRUE(parents(plain_).empty());
    EXPECT_FALSE(redrew(wallB_));
}

TEST_F(AttachMove, TheMovesUndoGivesTheOpeningBackToItsFirstWallAndTheRedoToTheSecond)
{
    insideWall() = wallB_;
    ASSERT_EQ(move(opening_), 0);
    ASSERT_EQ(parents(opening_), std::vector<int32_t>{wallB_});
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(parents(opening_), std::vector<int32_t>{wallA_});
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(parents(opening_), std::vector<int32_t>{wallB_});
}

}  // namespace
}  // namespace edittest
