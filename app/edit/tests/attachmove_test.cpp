// An opening moved between walls: the move notice drops the wall it left and
// hangs it from a wall of its group it now lies in, both walls redrawn, and
// the move's undo step takes the new link back with the old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "edit/edithooks.h"
#include "edit/notice.h"
#include "edit/services.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "editcmd_fixture.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/lateentry.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/undo.h"
#include "solid/services.h"
#include "view/overlap.h"

namespace edittest {
namespace {

// The wall the overlap check finds the opening in (0 none), either way round.
int32_t& insideWall()
{
    // Static because the display hooks are lambdas without captures and can reach only state
    // outside the fixture object.
    static int32_t wall = 0;
    return wall;
}
// Every key passed to the redraw hook, in order and with repeats, so redrew can tell one redraw
// from two.
std::vector<int32_t>& redrawn()
{
    static std::vector<int32_t> keys;
    return keys;
}

// Sets up walls A and B in one layer and group, a third wall in another group, an opening linked
// to wall A, and a plain element. The two hooks replace redrawing and the overlap check, so a test
// decides by insideWall where the opening lies.
class AttachMove : public EditCommandDrawing {
protected:
    void SetUp() override
    {
        EditCommandDrawing::SetUp();
        kv::edit::EditDisplayHooks s{};
        s.aordk = [](const int32_t* keys, int32_t count, int32_t*, int32_t*) {
            redrawn().insert(redrawn().end(), keys, keys + count);
            return int32_t{0};
        };
        s.bgpchk = [](int32_t element, const int32_t* candidates, int32_t n, int32_t, int32_t* flags) {
            // Answers for either order of the arguments, because the notice may check an opening
            // against walls or a wall against its openings.
            for (int32_t k = 0; k < n; ++k)
                flags[k] = insideWall() != 0 && (element == insideWall() || candidates[k] == insideWall()) ? 1 : 0;
            return int32_t{0};
        };
        kv::edit::setEditDisplayHooks(&s);
        insideWall() = 0;
        redrawn().clear();
        int32_t layer = 0;
        ASSERT_EQ(b0NewLayer(3, 0, "壁1", -1, &layer), 0);
        wallA_ = fileIn(layer, 2, 0);
        wallB_ = fileIn(layer, 2, 2000);
        otherFloor_ = fileIn(layer, 3, 2000);
        opening_ = fileIn(b0GetLayerId(3, 2), 2, 500);
        plain_ = fileIn(b0GetLayerId(3, 2), 2, 600);
        // The figure link under relation 14 is what sets the opening apart from plain_, which does
        // not get one.
        link(opening_, 14, figureOf(opening_), 0);
        link(opening_, 7, wallA_, 8);
    }
    void TearDown() override
    {
        kv::edit::setEditDisplayHooks(nullptr);
        EditCommandDrawing::TearDown();
    }
    // Uses EXPECT and not ASSERT because the function returns a value, and ASSERT works only in
    // void functions. Both 0 and 10 are good results for the cell, which may exist already.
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
        // The link is made under mode 2 and the previous mode is put back, so the setup does not
        // change the mode the tested commands run in.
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
    // True for exactly one redraw; a wall redrawn twice by one move counts as a failure.
    static bool redrew(int32_t key) { return std::count(redrawn().begin(), redrawn().end(), key) == 1; }
    // One move of the element as its own undo step.
    static int32_t move(int32_t element)
    {
        const double by[3] = {1500, 0, 0};
        EXPECT_EQ(undo_begin("移動"), 0);
        // Only the notice is sent and the element's geometry stays as it is; the hooks alone say
        // where the opening now lies.
        const int32_t r = b0ceMoved(&element, 1, 1, by);
        EXPECT_EQ(undo_end_plain(), 0);
        return r;
    }

    int32_t wallA_ = 0, wallB_ = 0, otherFloor_ = 0, opening_ = 0, plain_ = 0;
};

TEST_F(AttachMove, AMovedOpeningHangsFromTheWallItLiesIn)
{
    enum Wall { kNone, kA, kB, kOtherFloor };
    // Turns a case's name into an element id. kNone is 0 and gives 0, which is also the value of
    // insideWall for no wall.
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
        // The cases share one opening, so each starts by dropping what the last one left and
        // hanging it from wall A again.
        for (int32_t p : before) m_a4d(opening_, 7, p, 8);
        link(opening_, 7, wallA_, 8);
        insideWall() = key(c.inside);
        redrawn().clear();
        ASSERT_EQ(move(opening_), 0);
        EXPECT_EQ(parents(opening_), c.hangsFrom ? std::vector<int32_t>{key(c.hangsFrom)} : std::vector<int32_t>{});
        // The first wall is redrawn in all four cases, even when the opening stays in it; wall B
        // only when it gains the opening.
        EXPECT_TRUE(redrew(wallA_));
        EXPECT_EQ(redrew(wallB_), c.redrawsB);
        EXPECT_FALSE(redrew(otherFloor_));
    }
}

// Lying in a wall is not enough: the element has no figure under relation 14, so no link is made
// and wall B is not redrawn.
TEST_F(AttachMove, AnElementWithoutAnOpeningFigureHangsFromNoWallItIsMovedInto)
{
    insideWall() = wallB_;
    ASSERT_EQ(move(plain_), 0);
    EXPECT_TRUE(parents(plain_).empty());
    EXPECT_FALSE(redrew(wallB_));
}

// The dropped and the new link belong to one undo step, so a single step back or forward must swap
// both and leave exactly one wall.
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

// Walls in a row of a drawing with many: the overlap check is asked only of
// the walls whose outline boxes meet the moved opening's (the check's
// tolerance wide), walls without a box always, and every wall's box is made
// once for a notice of many openings.
class AttachManyWalls : public AttachMove {
protected:
    static constexpr int32_t kWalls = 40;
    using Box = std::array<double, 6>;
    static std::map<int32_t, Box>& boxes()
    {
        static std::map<int32_t, Box> b;
        return b;
    }
    // Counts how often each element's outline is asked for, which shows whether a box is made
    // again.
    static std::map<int32_t, int32_t>& boxed()
    {
        static std::map<int32_t, int32_t> b;
        return b;
    }
    // Holds one candidate list for each overlap check of an opening, so the tests see both which
    // walls were asked about and in how many calls.
    static std::vector<std::vector<int32_t>>& checked()
    {
        static std::vector<std::vector<int32_t>> c;
        return c;
    }
    static std::vector<int32_t>& openings()
    {
        static std::vector<int32_t> o;
        return o;
    }
    static Box along(double x0, double x1) { return {x0, 0, 0, x1, 0, 0}; }
    // The first double of an outline carries two ints in its bytes, so they are copied in as bits
    // and not converted to a number.
    static double header()
    {
        double w = 0;
        const int32_t v[2] = {5, 6};
        std::memcpy(&w, v, 8);
        return w;
    }
    // Boxes that just touch count as meeting, and no tolerance is added. A wall can therefore be
    // close enough to be checked and still not be found to hold the opening.
    static bool meet(const Box& a, const Box& b)
    {
        for (size_t k = 0; k < 3; ++k)
            if (a[k] > b[k + 3] || b[k] > a[k + 3]) return false;
        return true;
    }
    void SetUp() override
    {
        AttachMove::SetUp();
        boxes().clear();
        boxed().clear();
        checked().clear();
        int32_t layer = 0;
        // Result 10 because the base SetUp has made this layer already; the walls join A and B in
        // it.
        ASSERT_EQ(b0NewLayer(3, 0, "壁1", -1, &layer), 10);
        for (int32_t k = 0; k < kWalls; ++k) {
            // Wall k runs from 10000 + 3000k to 12000 + 3000k, which leaves gaps of 1000. Wall 17
            // covers 61000 to 63000.
            walls_.push_back(fileIn(layer, 2, 10000 + 3000.0 * k));
            boxes()[walls_.back()] = along(10000 + 3000.0 * k, 12000 + 3000.0 * k);
        }
        boxes()[wallA_] = along(0, 1000);
        boxes()[wallB_] = along(2000, 3000);
        second_ = fileIn(b0GetLayerId(3, 2), 2, 700);
        link(second_, 14, figureOf(second_), 0);
        openings() = {opening_, second_};
        // The outline of an element is a segment along its box; without a
        // box its outline cannot be made.
        const kvview::OverlapSource source{[](int32_t, int32_t element, double* out, int32_t capacity, int32_t* len) {
                                               // Counted before the box is looked up, so asking for
                                               // an element without one is counted too.
                                               ++boxed()[element];
                                               *len = 0;
                                               const auto it = boxes().find(element);
                                               if (it == boxes().end() || capacity < 7) return int32_t{1};
                                               const Box& b = it->second;
                                               const double s[7] = {header(), b[0], 0, 0, b[3], 0, 0};
                                               std::copy(s, s + 7, out);
                                               *len = 7;
                                               return int32_t{0};
                                           },
                                           nullptr};
        kvview::overlapSetSource(&source);
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        // Starts from the hooks the base fixture set and replaces only the overlap check, so
        // redraws are still recorded.
        kv::edit::EditDisplayHooks s = kv::edit::editDisplayHooks();
        // The outlines meet where the boxes do; the checks for the openings
        // (not the recheck of the walls they hang from) recorded.
        s.bgpchk = [](int32_t element, const int32_t* candidates, int32_t n, int32_t, int32_t* flags) {
            if (std::count(openings().begin(), openings().end(), element) != 0)
                checked().emplace_back(candidates, candidates + n);
            const auto e = boxes().find(element);
            for (int32_t k = 0; k < n; ++k) {
                const auto c = boxes().find(candidates[k]);
                // An element without a box meets nothing, so a wall without one is checked but
                // never gains the opening.
                flags[k] = e != boxes().end() && c != boxes().end() && meet(e->second, c->second) ? 1 : 0;
            }
            return int32_t{0};
        };
        kv::edit::setEditDisplayHooks(&s);
    }
    void TearDown() override
    {
        // The outline source and the graphics entries are global, so they are removed before the
        // base fixture ends and do not reach later tests.
        kvview::overlapSetSource(nullptr);
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        AttachMove::TearDown();
    }
    std::vector<int32_t> walls_;
    int32_t second_ = 0;
};

TEST_F(AttachManyWalls, OnlyTheWallsWhoseBoxesMeetTheOpeningsAreChecked)
{
    double eps = 0;
    m_a6z7eg(&eps);
    ASSERT_GT(eps, 0);
    // The end of wall 20, at 72000; two cases place the opening just beyond it.
    const double end20 = 12000 + 3000.0 * 20;
    // Marks wall A in the position lists; -1 cannot be mistaken for a position in walls_, which
    // runs from 0 to 39.
    constexpr int32_t kA = -1;
    struct Case {
        const char* what;
        Box opening;
        bool openingBoxed, wall7Boxed;
        std::vector<int32_t> checked, hangsFrom;  // positions in walls_, kA wall A
    };
    // The opening from 101900 to 103100 reaches wall 30, which ends at 102000, and wall 31, which
    // starts at 103000, so it hangs from both. Half a tolerance beyond wall 20 the wall is still
    // checked but does not take the opening; at twice the tolerance it is not even checked.
    const Case cases[] = {
        {"inside wall 17", along(61200, 61600), true, true, {17}, {17}},
        {"inside its own wall only", along(400, 800), true, true, {}, {kA}},
        {"over the gap from wall 30 to 31", along(101900, 103100), true, true, {30, 31}, {30, 31}},
        {"apart from wall 20 by half the tolerance", along(end20 + eps / 2, end20 + 400), true, true, {20}, {}},
        {"apart from wall 20 by twice the tolerance", along(end20 + 2 * eps, end20 + 400), true, true, {}, {}},
        {"beside a wall without a box", along(61200, 61600), true, false, {7, 17}, {17}},
    };
    const auto keys = [this](const std::vector<int32_t>& at) {
        std::vector<int32_t> out;
        for (int32_t k : at) out.push_back(k == kA ? wallA_ : walls_[size_t(k)]);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t p : parents(opening_)) m_a4d(opening_, 7, p, 8);
        link(opening_, 7, wallA_, 8);
        boxes()[opening_] = c.opening;
        // Wall 7 gets its box back in each case that needs it, since the cases share the table and
        // the last one erases it.
        if (c.wall7Boxed) boxes()[walls_[7]] = along(31000, 33000);
        else boxes().erase(walls_[7]);
        checked().clear();
        ASSERT_EQ(move(opening_), 0);
        // When no wall is near, the check must not be called at all; otherwise one call must carry
        // all candidates in wall order.
        if (c.checked.empty()) EXPECT_TRUE(checked().empty());
        else EXPECT_EQ(checked(), std::vector<std::vector<int32_t>>{keys(c.checked)});
        EXPECT_EQ(parents(opening_), keys(c.hangsFrom));
    }
}

// Without a box nothing can be ruled out, so all 42 walls of the group go into one check; the wall
// in the other group stays out.
TEST_F(AttachManyWalls, AnOpeningWithoutABoxIsCheckedAgainstEveryWallOfItsFloor)
{
    boxes().erase(opening_);
    ASSERT_EQ(move(opening_), 0);
    std::vector<int32_t> all{wallA_, wallB_};  // the group's order; its own wall dropped by the recheck
    all.insert(all.end(), walls_.begin(), walls_.end());
    EXPECT_EQ(checked(), std::vector<std::vector<int32_t>>{all});
}

TEST_F(AttachManyWalls, EveryWallIsBoxedOnceForANoticeOfManyOpenings)
{
    // The two openings lie in walls 17 (61000 to 63000) and 27 (91000 to 93000), so each gets a
    // check with a single candidate.
    boxes()[opening_] = along(61200, 61600);
    boxes()[second_] = along(91200, 91600);
    const int32_t keys[2] = {opening_, second_};
    const double by[3] = {1500, 0, 0};
    ASSERT_EQ(undo_begin("移動"), 0);
    ASSERT_EQ(b0ceMoved(keys, 2, 1, by), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(checked(), (std::vector<std::vector<int32_t>>{{walls_[17]}, {walls_[27]}}));
    EXPECT_EQ(parents(opening_), std::vector<int32_t>{walls_[17]});
    EXPECT_EQ(parents(second_), std::vector<int32_t>{walls_[27]});
    // Both openings are compared with the same walls, so a count of 2 would mean that boxes were
    // made for each opening and not once for the notice.
    for (int32_t w : walls_) EXPECT_EQ(boxed()[w], 1) << w;
    EXPECT_EQ(boxed()[opening_], 1);
}

}  // namespace
}  // namespace edittest
