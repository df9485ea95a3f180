// Change notices on the layer drawing: the key set, validation, hooks,
// refusals, record work and what every path puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cmdlang/programstack.h"
#include "db/fields.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/sharedmembers.h"
#include "edit/edithooks.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/services.h"
#include "edit/typework.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "input/guides.h"
#include "kvtest/debugcapture.h"
#include "kvtest/elementtext.h"
#include "kvtest/streambuilder.h"
#include "noticefixture.h"
#include "schedule/api.h"

namespace {

using edittest::NoticeDrawing;
using edittest::hookCalls;
using edittest::messages;

TEST(KeySet, InsertsSortedUniqueAndReportsFull)
{
    int32_t set[3] = {}, count = 0;
    const int32_t keys[] = {5, 2, 5, 9};
    EXPECT_EQ(b0KeySetAdd(set, 3, &count, keys, 4), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(set[0], 2);
    EXPECT_EQ(set[1], 5);
    EXPECT_EQ(set[2], 9);
    azerr = 0;
    const int32_t one = 1;
    EXPECT_EQ(b0KeySetAdd(set, 3, &count, &one, 1), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, 3);
    // A key already held is no addition, even when the set is full.
    EXPECT_EQ(b0KeySetAdd(set, 3, &count, &keys[0], 1), 0);
}

// Many keys in one call leave the set as the same keys one call each:
// unsorted, repeated, already held, below and above what is held, and a set
// that fills part way (the keys before the one that does not fit go in).
TEST(KeySet, ManyKeysAtOnceLeaveWhatOneByOneLeaves)
{
    struct Case {
        std::vector<int32_t> held, keys;
        int32_t capacity;
    };
    std::vector<int32_t> descending, spread;
    for (int32_t k = 40; k > 0; --k) descending.push_back(k * 3);
    for (int32_t k = 0; k < 30; ++k) spread.push_back((k * 37) % 101 - 50);
    const Case cases[] = {
        {{}, descending, 100},
        {{1, 4, 200}, descending, 100},
        {{-7, 0, 9, 12, 60}, spread, 100},
        {{10, 20}, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, 12},
        {{10, 20}, {5, 30, 5, 31, 10, 32, 33, 34, 35, 36, 37, 20}, 12},
        {{10, 20}, descending, 12},
        {{3, 6, 9}, {9, 6, 3, 9, 6, 3, 9, 6, 3, 9}, 3},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> once(static_cast<size_t>(c.capacity)), each = once;
        std::copy(c.held.begin(), c.held.end(), once.begin());
        std::copy(c.held.begin(), c.held.end(), each.begin());
        int32_t onceCount = static_cast<int32_t>(c.held.size()), eachCount = onceCount;
        const int32_t r =
            b0KeySetAdd(once.data(), c.capacity, &onceCount, c.keys.data(), static_cast<int32_t>(c.keys.size()));
        int32_t expected = 0;
        for (const int32_t k : c.keys)
            if (b0KeySetAdd(each.data(), c.capacity, &eachCount, &k, 1) != 0) {
                expected = 1;
                break;
            }
        EXPECT_EQ(r, expected);
        ASSERT_EQ(onceCount, eachCount);
        EXPECT_EQ(std::vector<int32_t>(once.begin(), once.begin() + onceCount),
                  std::vector<int32_t>(each.begin(), each.begin() + eachCount));
    }
}

TEST_F(NoticeDrawing, RefusesTypesAndSubTypesItDoesNotKnow)
{
    struct Case {
        int32_t type, subType;
    };
    constexpr Case kRefused[] = {{5, 3}, {3, 5}, {7, 0}, {2, 4}, {4, 0}, {6, 3}};
    const auto flags = watchedFlags();
    const int32_t depth = acProgramStackDepth();
    auto keys = elements(2, 2);
    for (const Case& c : kRefused) {
        messages().clear();
        int32_t journal = 0, collected = 0;
        EXPECT_EQ(B0CE0(c.type, c.subType, keys.data(), 1, &journal, nullptr, nullptr, 0, nullptr, &collected), 2)
            << c.type << "/" << c.subType;
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].number, 10048);
        EXPECT_EQ(messages()[0].value, 2);
        EXPECT_EQ(m_a4vc(keys[0]), 1);
    }
    EXPECT_EQ(watchedFlags(), flags);
    EXPECT_EQ(acProgramStackDepth(), depth);
    // Type 1 takes any sub-type.
    int32_t journal = 0, collected = 0;
    EXPECT_EQ(B0CE0(1, 42, keys.data(), 1, &journal, nullptr, nullptr, 0, nullptr, &collected), 0);
}

TEST_F(NoticeDrawing, DeletionRemovesTheElementAndPutsEverythingBack)
{
    const auto flags = watchedFlags();
    const int32_t depth = acProgramStackDepth();
    auto keys = elements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    const int32_t figure = figureOf(keys[0]);
    ASSERT_GT(figure, 0);
    EXPECT_EQ(b0ceDeleted(keys.data(), 2), 0);
    EXPECT_TRUE(edittest::NoticeDrawing::called("Mono_Delete_Before"));
    EXPECT_EQ(m_a4vc(keys[0]), 0);
    EXPECT_EQ(m_a4vc(keys[1]), 0);
    EXPECT_EQ(m_a4vc(figure), 0);
    EXPECT_EQ(m_a4vc(keys[2]), 1);
    EXPECT_EQ(elements(4, 4).size(), 1u);
    EXPECT_EQ(watchedFlags(), flags);
    EXPECT_EQ(acProgramStackDepth(), depth);
    EXPECT_TRUE(messages().empty());
}

TEST_F(NoticeDrawing, VetoedDeletionChangesNothingAndTheSwitchSkipsTheHook)
{
    auto keys = elements(2, 2);
    edittest::vetoAnswer() = 1;
    EXPECT_EQ(b0ceDeleted(keys.data(), 1), 0);
    EXPECT_EQ(m_a4vc(keys[0]), 1);
    EXPECT_EQ(hookCalls().size(), 1u);

    hookCalls().clear();
    const int32_t previous = b0SetDeleteHookSwitch(0);
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(b0ceDeleted(keys.data(), 1), 0);
    EXPECT_TRUE(hookCalls().empty());
    EXPECT_EQ(m_a4vc(keys[0]), 0);
    EXPECT_EQ(b0SetDeleteHookSwitch(previous), 0);
}

TEST_F(NoticeDrawing, VetoedMoveChangesNothing)
{
    auto keys = elements(2, 2);
    edittest::vetoAnswer() = 1;
    const double v[3] = {10, 0, 0};
    EXPECT_EQ(b0ceMoved(keys.data(), 1, 1, v), 0);
    EXPECT_TRUE(called("Mono_Move_Before"));
    EXPECT_FALSE(called("Mono_Move_After"));
}

// A relation held from outside refuses the deletion until the partner is
// deleted with it.
TEST_F(NoticeDrawing, DeletionsBreakingOutsideRelationsAreRefused)
{
    struct Case {
        int32_t relation, partnerRelation, status, message;
    };
    constexpr Case kCases[] = {{36, 37, 26, 4405}, {42, 43, 27, 4406}};
    // The deletion takes a figure out of its group's frame by the kinds'
    // relation fields; without the tables the frame would still list it and
    // the figures filed after it could not be linked there.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    for (const Case& c : kCases) {
        auto keys = elements(4, 4);
        ASSERT_GE(keys.size(), 2u);
        m_a4l(keys[0], c.relation, keys[1], c.partnerRelation);
        messages().clear();
        const auto flags = watchedFlags();
        azerr = 0;
        EXPECT_EQ(b0ceDeleted(keys.data(), 1), c.status) << c.relation;
        EXPECT_EQ(azerr, c.status);
        EXPECT_TRUE(sawMessage(c.message));
        EXPECT_EQ(m_a4vc(keys[0]), 1);
        EXPECT_EQ(watchedFlags(), flags);
        EXPECT_EQ(b0ceDeleted(keys.data(), 2), 0) << c.relation;
        EXPECT_EQ(m_a4vc(keys[0]), 0);
        // Put a fresh pair of elements back for the next case.
        file(4, 4, 2);
    }
    kv::db::clearKindTables();
}

TEST_F(NoticeDrawing, MotionControlFromOutsideRefusesDeletionAndMove)
{
    ScheduleApi s = kv::schedule::api();
    s.ckDeleteGuard = [](const int32_t*, int32_t n) { return int32_t{n < 2 ? 1 : 0}; };
    s.ckMoveGuard = [](const int32_t*, int32_t n, int32_t*, int32_t, int32_t* out) {
        *out = 0;
        return int32_t{n < 2 ? 1 : 0};
    };
    kv::lateTable<ScheduleApi>().install(&s);
    auto keys = elements(4, 4);
    const double v[3] = {10, 0, 0};
    EXPECT_EQ(b0ceMoved(keys.data(), 1, 1, v), 25);
    EXPECT_TRUE(sawMessage(4402));
    EXPECT_EQ(b0ceDeleted(keys.data(), 1), 25);
    EXPECT_EQ(m_a4vc(keys[0]), 1);
    EXPECT_EQ(b0ceDeleted(keys.data(), 2), 0);
    b0SetEditServices(nullptr);
}

// Elements outside the cells: copying filed entries stops in the record
// copier (their named-set membership), which is the database layer's part.
TEST_F(NoticeDrawing, CopyWithAZeroVectorMakesCopiesAndTellsTheHook)
{
    std::vector<int32_t> keys;
    for (int i = 0; i < 2; ++i) {
        int32_t e = 0, f = 0;
        ASSERT_EQ(m_a4ck(&e), 0);
        ASSERT_EQ(m_a4cd(&f), 0);
        m_a4l(e, 5, f, 0);
        keys.push_back(e);
    }
    std::vector<int32_t> copies(keys.size(), 0);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(b0ceCopied(keys.data(), static_cast<int32_t>(keys.size()), 1, zero, copies.data()), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_GT(copies[i], 0);
        EXPECT_NE(copies[i], keys[i]);
        EXPECT_GT(figureOf(copies[i]), 0);
    }
    EXPECT_TRUE(called("Mono_Copy_After"));

    // By element numbers: the copies' figure numbers, in input order.
    std::vector<int32_t> numbers, made(keys.size(), 0);
    for (int32_t k : keys) numbers.push_back(figureOf(k));
    EXPECT_EQ(B0CEE3(numbers.data(), static_cast<int32_t>(numbers.size()), 1, zero, made.data()), 0);
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_GT(made[i], 0);
        EXPECT_NE(made[i], numbers[i]);
        EXPECT_EQ(m_a4gokk(made[i]) > 0, true);
    }
}

// A copy scaled by a negative factor (placement operation 4) is the half
// turn of the original in the plan: its arcs and circles keep their sense
// and grow by |f|, whether the figure is a stream in a composite record or
// structured records. Worked by hand, about the origin.
TEST_F(NoticeDrawing, CopiesScaledByANegativeFactorKeepTheSenseOfTheirArcs)
{
    struct Case {
        const char* what;
        bool structured;
        double factor;
        const char *in, *out;
    };
    const Case cases[] = {
        {"2D arc, composite record", false, -1, "( 10011 10 0 0 10 0 0 10 0.01 )", "( 10011 -10 0 0 -10 0 0 10 0.01 )"},
        {"2D arc, structured", true, -2, "( 10011 10 0 0 10 0 0 10 0.01 )", "( 10011 -20 0 0 -20 0 0 20 0.01 )"},
        {"3D arc, structured", true, -1, "( 11 10 0 0 0 10 0 0 0 0 10 0 0 1 0.01 )",
         "( 11 -10 0 0 0 -10 0 0 0 0 10 0 0 1 0.01 )"},
        {"3D circle, composite record", false, -0.5, "( 10 10 0 0 0 0 0 10 0 0 1 0.01 )",
         "( 10 -5 0 0 0 0 0 5 0 0 1 0.01 )"},
        {"2D ellipse, structured", true, -2, "( 10012 3 0 0 0 3 1.5 1 0 0.01 )", "( 10012 -6 0 0 0 6 3 1 0 0.01 )"},
        {"2D composite with an arc, composite record", false, -1,
         "( 10022 ( 10005 0 0 10 0 ) ( 10011 10 0 0 10 0 0 10 0.01 ) )",
         "( 10022 ( 10005 0 0 -10 0 ) ( 10011 -10 0 0 -10 0 0 10 0.01 ) )"},
    };
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    kv::db::ReadSettingsScope settings;
    a7SetReadFrame(0, 0);
    struct StoreForm {
        int32_t composite = 0;
        StoreForm() { a7GetSkipCheck(&composite); }
        ~StoreForm() { a7SetSkipCheck(composite); }
    } keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> words = kvtest::ElementText::parse(c.in);
        int32_t element = 0, figure = 0, position = 0;
        ASSERT_EQ(m_a4ck(&element), 0);
        a7SetSkipCheck(c.structured ? 0 : 1);
        if (c.structured) ASSERT_EQ(a7StoreStructured(&figure, words.data(), static_cast<int32_t>(words.size())), 0);
        else ASSERT_EQ(a7WriteFigure(&figure, words.data(), static_cast<int32_t>(words.size()), &position), 0);
        m_a4l(element, 5, figure, 0);
        const double scale[4] = {0, 0, 0, c.factor};
        int32_t copy = 0;
        ASSERT_EQ(B0CEE3(&figure, 1, 4, scale, &copy), 0);
        ASSERT_GT(copy, 0);
        ASSERT_NE(copy, figure);
        std::vector<double> read(200);
        int32_t length = 0, cursor = 0;
        ASSERT_EQ(a7ReadFigure(copy, read.data(), 200, &length, &cursor), 0);
        read.resize(static_cast<size_t>(length));
        const std::vector<double> want = kvtest::ElementText::parse(c.out);
        ASSERT_GE(read.size(), want.size());
        // Attribute records the store puts in front are not the figure's geometry.
        const std::vector<double> tail(read.end() - static_cast<long>(want.size()), read.end());
        EXPECT_EQ(std::memcmp(tail.data(), want.data(), 8), 0) << "header";
        for (size_t i = 1; i < want.size(); ++i) EXPECT_NEAR(tail[i], want[i], 1e-9) << "word " << i;
    }
}

TEST_F(NoticeDrawing, MoveCallsBothHooksAndRemovesInterferenceLinks)
{
    auto keys = elements(4, 4);
    m_a4l(keys[0], 12, keys[2], 12);
    const double v[3] = {10, 0, 0};
    EXPECT_EQ(b0ceMoved(keys.data(), 1, 1, v), 0);
    EXPECT_TRUE(called("Mono_Move_Before"));
    EXPECT_TRUE(called("Mono_Move_After"));
    int32_t ids[4] = {}, n = 0, cursor = 0;
    m_a4sf(keys[0], 12, ids, 4, &n, &cursor);
    EXPECT_EQ(n, 0);
}

TEST_F(NoticeDrawing, ElementNumbersAreTurnedIntoKeys)
{
    auto keys = elements(2, 2);
    const int32_t number = figureOf(keys[0]);
    EXPECT_EQ(B0CEE2(&number, 1), 0);
    EXPECT_EQ(m_a4vc(keys[0]), 0);
    EXPECT_EQ(m_a4vc(keys[1]), 1);
}

TEST_F(NoticeDrawing, TakingElementsOutOfTheirCellsKeepsThem)
{
    auto keys = elements(4, 4);
    EXPECT_EQ(b0ceDeletedB(keys.data(), 1), 0);
    EXPECT_EQ(m_a4vc(keys[0]), 1);
    EXPECT_EQ(elements(4, 4).size(), 2u);
}

TEST_F(NoticeDrawing, DetachWritesAJournalAndTheFinalDeletionRestoresIt)
{
    auto keys = elements(4, 4);
    m_a4l(keys[0], 8, keys[1], 7);
    int32_t journal = -1;
    EXPECT_EQ(b0ceDeletedL(keys.data(), 1, &journal), 0);
    EXPECT_GT(journal, 0);
    EXPECT_EQ(b0ceDeleteFinal(keys.data(), 1, journal), 0);
    EXPECT_EQ(m_a4vc(keys[0]), 0);
    EXPECT_EQ(m_a4vc(keys[1]), 1);
}

TEST_F(NoticeDrawing, AFullListEndsTheNoticeWithStatusNine)
{
    kv::edit::setListCapacityForTest(2);
    auto keys = elements(4, 4);
    const auto flags = watchedFlags();
    const int32_t depth = acProgramStackDepth();
    EXPECT_EQ(b0ceCreated(keys.data(), 3), 9);
    EXPECT_TRUE(sawMessage(10042));
    EXPECT_EQ(watchedFlags(), flags);
    EXPECT_EQ(acProgramStackDepth(), depth);
}

TEST_F(NoticeDrawing, AttributeReferencesOutsideAreListedOncePerKey)
{
    auto keys = elements(4, 4);
    m_a4l(keys[0], 36, keys[1], 37);
    m_a4l(keys[0], 36, keys[2], 37);
    int32_t out[4] = {}, n = 0;
    EXPECT_EQ(b0AttrRefsOutside(keys.data(), 1, out, 4, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(b0AttrRefsOutside(keys.data(), 3, out, 4, &n), 0);
    EXPECT_EQ(n, 0);
    azerr = 0;
    EXPECT_EQ(b0AttrRefsOutside(keys.data(), 1, out, 0, &n), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace

namespace {

using edittest::NoticeDrawing;

// A re-filing out of the scope gives an element's point member its own copy
// of a part figure that another owner holds too; a figure with one owner is
// left as it is.
TEST_F(NoticeDrawing, RefilingGivesAMemberItsOwnCopyOfASharedFigure)
{
    auto keys = elements(4, 4);
    ASSERT_GE(keys.size(), 3u);
    // The part figures: segments stored as figures of their own.
    auto stored = [](double x) {
        kvtest::StreamBuilder s;
        s.seg({x, 0, 0}, {x + 10, 0, 0});
        std::vector<double> words = s.build();
        int32_t id = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&id, words.data(), static_cast<int32_t>(words.size()), &position), 0);
        return id;
    };
    const int32_t shared = stored(0), single = stored(100);
    // Owners through the default relation: two for the shared one.
    m_a4l(keys[1], 5, shared, 0);
    m_a4l(keys[2], 5, shared, 0);
    m_a4l(keys[2], 5, single, 0);
    // The members: point members whose part key is at data word 5.
    auto member = [&](int32_t element, int32_t part) {
        if (const int32_t f = figureOf(element); f > 0) m_a4d(element, 5, f, 0);
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, 100);
        const int32_t words[5] = {0, 0, 0, 0, part};
        m_a4pdn(id, 1, 5, words);
        m_a4l(element, 5, id, 0);
        return id;
    };
    const int32_t first = member(keys[0], shared);
    int32_t owners[4] = {}, n = 0, cursor = 0;
    m_a4sf(shared, 0, owners, 4, &n, &cursor);
    ASSERT_GE(n, 2) << "the fixture's shared figure needs two owners";

    EXPECT_EQ(b0MemberRefsUnshare(&keys[0], 1), 0);
    int32_t refs[4] = {}, got = 0;
    cursor = 0;
    a7MemberRefs(first, refs, 4, &got, &cursor);
    ASSERT_EQ(got, 1);
    EXPECT_NE(refs[0], shared);
    EXPECT_EQ(m_a4vc(refs[0]), 1);
    EXPECT_EQ(m_a4vc(shared), 1);
    std::vector<double> a(64), b(64);
    int32_t la = 0, lb = 0, ca = 0, cb = 0;
    ASSERT_EQ(a7ReadFigure(refs[0], a.data(), 64, &la, &ca), 0);
    ASSERT_EQ(a7ReadFigure(shared, b.data(), 64, &lb, &cb), 0);
    a.resize(static_cast<size_t>(la));
    b.resize(static_cast<size_t>(lb));
    EXPECT_EQ(a, b);

    // One owner: the reference stays; the notice runs it for its keys.
    const int32_t second = member(keys[1], single);
    m_a4d(keys[2], 5, single, 0);
    cursor = 0;
    m_a4sf(single, 0, owners, 4, &n, &cursor);
    ASSERT_LT(n, 2);
    EXPECT_EQ(b0ceRelinkD(&keys[1], 1), 0);
    cursor = 0;
    a7MemberRefs(second, refs, 4, &got, &cursor);
    ASSERT_EQ(got, 1);
    EXPECT_EQ(refs[0], single);
}

}  // namespace

namespace {

// The point input holds a deleted element's figure as a reference: the
// delete's display update releases it, though its records are gone by then.
using edittest::NoticeDrawing;

TEST_F(NoticeDrawing, ADeletedReferenceIsReleasedWithoutReadingItsRecords)
{
    aqGuideRefSlots() = GuideRefSlots{};
    auto keys = elements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    const int32_t deleted = figureOf(keys[0]), kept = figureOf(keys[2]);
    ASSERT_GT(deleted, 0);
    aqGuideRefHold(1, kept);
    aqGuideRefHold(2, deleted);
    aqGuideRefSlots().order[0] = 1, aqGuideRefSlots().order[1] = 2;

    kvtest::DebugCapture debug;
    ASSERT_EQ(b0ceDeleted(keys.data(), 1), 0);
    EXPECT_EQ(m_a4vc(deleted), 0);
    const GuideRefSlots& g = aqGuideRefSlots();
    EXPECT_EQ(g.key[1], 0) << "the deleted element's slot is free";
    EXPECT_EQ(g.key[0], kept);
    EXPECT_EQ(g.order[0], 1);
    EXPECT_EQ(g.order[1], 0);
    EXPECT_EQ(debug.text().find("DAMAGED"), std::string::npos) << debug.text();
    EXPECT_EQ(m_a2qdmg(db_->id()), 0);
    aqGuideRefSlots() = GuideRefSlots{};
}

// The keys each redraw of the display update was given.
std::vector<int32_t>& redrawn()
{
    static std::vector<int32_t> keys;
    return keys;
}
// The attachment check's answer for every attached element.
std::vector<int32_t> linked(int32_t e, int32_t r)
{
    std::vector<int32_t> out(16);
    int32_t n = 0, cursor = 0;
    m_a4sf(e, r, out.data(), 16, &n, &cursor);
    out.resize(size_t(std::max(n, 0)));
    return out;
}
int32_t& overlapFlag()
{
    static int32_t flag = 1;
    return flag;
}

// An element hung from another (an opening from its wall): every change of
// it redraws the element it hangs from, whose display shows it; a deletion
// takes the link away, a move that leaves the boxes apart drops it.
TEST_F(NoticeDrawing, AChangedAttachedElementRedrawsTheElementItHangsFrom)
{
    kv::edit::EditDisplayHooks s{};
    s.aordk = [](const int32_t* keys, int32_t count, int32_t*, int32_t*) {
        redrawn().insert(redrawn().end(), keys, keys + count);
        return int32_t{0};
    };
    s.bgpchk = [](int32_t, const int32_t*, int32_t n, int32_t, int32_t* flags) {
        std::fill(flags, flags + n, overlapFlag());
        return int32_t{0};
    };
    kv::edit::setEditDisplayHooks(&s);
    auto keys = elements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    const int32_t wall = keys[0], opening = keys[1], other = keys[2];
    auto redrew = [](int32_t key) { return std::count(redrawn().begin(), redrawn().end(), key) == 1; };
    auto children = [](int32_t e) { return linked(e, 8); };
    m_a4l(opening, 7, wall, 8);
    const double v[3] = {10, 0, 0};

    struct Case {
        const char* what;
        int32_t (*send)(int32_t*);
    };
    const Case kept[] = {
        {"modified", [](int32_t* k) { return b0ceModified(k, 1); }},
        {"referrers only", [](int32_t* k) { return b0ceModified1(k, 1); }},
        {"moved, still inside",
         [](int32_t* k) {
             const double by[3] = {10, 0, 0};
             return b0ceMoved(k, 1, 1, by);
         }},
    };
    for (const Case& c : kept) {
        redrawn().clear();
        int32_t key = opening;
        EXPECT_EQ(c.send(&key), 0) << c.what;
        EXPECT_TRUE(redrew(wall)) << c.what;
        EXPECT_FALSE(redrew(other)) << c.what;
        EXPECT_EQ(children(wall), std::vector<int32_t>{opening}) << c.what;
    }

    // Moved out of the wall: redrawn whole, the link gone.
    overlapFlag() = 0;
    redrawn().clear();
    EXPECT_EQ(b0ceMoved(&keys[1], 1, 1, v), 0);
    EXPECT_TRUE(redrew(wall));
    EXPECT_TRUE(children(wall).empty());
    EXPECT_TRUE(linked(opening, 7).empty());
    overlapFlag() = 1;

    // Deleted: the wall is redrawn and keeps no link to it.
    m_a4l(opening, 7, wall, 8);
    redrawn().clear();
    EXPECT_EQ(b0ceDeleted(&keys[1], 1), 0);
    EXPECT_EQ(m_a4vc(opening), 0);
    EXPECT_EQ(m_a4vc(wall), 1);
    EXPECT_TRUE(redrew(wall));
    EXPECT_TRUE(children(wall).empty());

    // Deleted with the element it hangs from: nothing left to redraw.
    m_a4l(other, 7, wall, 8);
    redrawn().clear();
    int32_t both[2] = {wall, other};
    EXPECT_EQ(b0ceDeleted(both, 2), 0);
    EXPECT_TRUE(redrawn().empty());
    kv::edit::setEditDisplayHooks(nullptr);
}

// A placed part (a point member whose key at data word 5 is the part's
// element-type record, which has no default relation) moved and re-filed:
// the shared-member search and the unsharing pass it over and the drawing
// stays sound.
TEST_F(NoticeDrawing, MovingAndRefilingAPlacedPartLeaveTheDatabaseSound)
{
    auto keys = elements(4, 4);
    ASSERT_GE(keys.size(), 3u);
    const int32_t part = keys[2];
    ASSERT_EQ(m_a4gcc(part), 2);
    if (const int32_t f = figureOf(keys[0]); f > 0) m_a4d(keys[0], 5, f, 0);
    int32_t placed = 0;
    ASSERT_EQ(m_a4cd(&placed), 0);
    m_a4pci1(placed, 1);
    m_a4pci2(placed, 100);
    const int32_t words[6] = {0, 0, 0, 0, part, 1};
    m_a4pdn(placed, 1, 6, words);
    m_a4l(keys[0], 5, placed, 0);
    int32_t shared[4] = {}, n = 0;
    EXPECT_EQ(a7SharedMembers(placed, shared, 4, &n), 1);
    EXPECT_EQ(m_a2qdmg(db_->id()), 0);
    const double v[3] = {10, 0, 0};
    EXPECT_EQ(b0ceMoved(&keys[0], 1, 1, v), 0);
    EXPECT_EQ(m_a2qdmg(db_->id()), 0);
    EXPECT_EQ(b0ceRelinkD(&keys[0], 1), 0);
    EXPECT_EQ(m_a2qdmg(db_->id()), 0);
    EXPECT_EQ(m_a4vc(part), 1);
}

}  // namespace
