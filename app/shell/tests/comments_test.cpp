// Comment delete on a drawing with comments: scripted picks, the records
// handed to the delete, the undo step and the index kind in the windows.
#include <deque>
#include <map>

#include "edit/api.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "shell/comments.h"
#include "undo_fixture.h"

namespace commentstest {

struct Pick {
    int32_t status, event;
    std::vector<int32_t> keys;
};

// Global because the entries are lambdas without captures and have no other way to reach the
// test's state. SetUp replaces it whole, so nothing carries over between tests.
struct World {
    std::deque<Pick> picks;
    std::vector<std::vector<int32_t>> deleted;
    // What the scripted delete returns; nonzero plays a delete that failed.
    int32_t deleteResult = 0;
    int32_t pickCalls = 0;
    std::map<std::pair<int32_t, int32_t>, int32_t> index;  // (window, key) -> kind
    std::vector<int32_t> registeredKinds;
};
World gWorld;

class Comments : public kvshell_undo_test::UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        gWorld = World{};
        // Starts from copies of the current tables, so entries not replaced below keep their
        // bindings.
        ShellServices s = shellServices();
        EditApi edit = kv::edit::api();
        edit.b0PickLoop = [](int32_t* status, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count) {
            ++gWorld.pickCalls;
            // An exhausted script answers event 999 without keys. This ends the command, so a test
            // need not script a closing pick.
            if (gWorld.picks.empty()) {
                *event = 999;
                *count = 0;
                return int32_t{0};
            }
            const Pick p = gWorld.picks.front();
            gWorld.picks.pop_front();
            *status = p.status;
            *event = p.event;
            *count = std::min(capacity, static_cast<int32_t>(p.keys.size()));
            std::copy(p.keys.begin(), p.keys.begin() + *count, keys);
            return int32_t{0};
        };
        edit.b0ceDeleted = [](const int32_t* keys, int32_t n) {
            gWorld.deleted.emplace_back(keys, keys + n);
            return gWorld.deleteResult;
        };
        // Reports windows 1 and 2, while the tests index their comment only in window 1. A lookup
        // in window 2 therefore finds nothing, and only one entry is registered per switch.
        s.awEnumWins10 = [](int32_t* list, int32_t, int32_t* count, int32_t* cursor) {
            list[0] = 1;
            list[1] = 2;
            *count = 2;
            *cursor = 0;
        };
        s.aoIdxLookup = [](int32_t window, int32_t key, int32_t* entry, int32_t* found) {
            const auto it = gWorld.index.find({window, key});
            *found = it == gWorld.index.end() ? 0 : 1;
            if (*found) {
                // Only words 0 and 2 are filled: the key and the kind. The registering entry below
                // reads the same two, so a changed kind comes back through word 2.
                entry[0] = key;
                entry[2] = it->second;
            }
            return int32_t{0};
        };
        s.alect3 = [](int32_t window, const int32_t* entry, int32_t) {
            gWorld.index[{window, entry[0]}] = entry[2];
            gWorld.registeredKinds.push_back(entry[2]);
            return int32_t{0};
        };
        setShellServices(&s);
        kv::lateTable<EditApi>().install(&edit);
    }
    // A figure shown as a comment in window 1 with kind 6.
    static int32_t shownComment()
    {
        // Looks the set up first and creates it only if it is missing. This is the set of shown
        // comments, apart from the "@@" set whose figures the command deletes.
        int32_t shown = 0;
        m_a5iqsi("コメント", -1, &shown);
        if (shown == 0) m_a5cs("コメント", -1, 2, &shown);
        int32_t figure = 0;
        EXPECT_EQ(m_a4ci(shown, &figure), 0);
        gWorld.index[{1, figure}] = 6;
        return figure;
    }
    static int32_t newRecord()
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4ck(&id), 0);
        return id;
    }
    static std::string caption()
    {
        const std::vector<int32_t> all = words(position());
        // The step's record keeps the caption's byte length in word 8 and the text from word 9 on;
        // a shorter record has no caption.
        if (all.size() < 9) return {};
        return std::string(reinterpret_cast<const char*>(all.data() + 9), static_cast<size_t>(all[8]));
    }
};

TEST_F(Comments, APickThroughTwoFiguresDeletesTheCommentOnceWithEverythingItHolds)
{
    int32_t set = 0;
    m_a5cs("@@コメント", -1, 2, &set);
    ASSERT_NE(set, 0);
    int32_t f1 = 0, f2 = 0, alone = 0;
    ASSERT_EQ(m_a4ci(set, &f1), 0);
    ASSERT_EQ(m_a4ci(set, &f2), 0);
    ASSERT_EQ(m_a4ci(set, &alone), 0);  // a comment that is its own head
    const int32_t head = newRecord();
    // Both figures hang from one head, so a pick that hits both must lead to one delete. The order
    // of these links is also the order expected in the key list.
    m_a4l(head, 8, f1, 7);
    m_a4l(head, 8, f2, 7);
    std::vector<int32_t> parts;  // more than one list of 300
    for (int32_t i = 0; i < 350; ++i) {
        parts.push_back(newRecord());
        m_a4l(head, 8, parts.back(), 7);
    }
    // Belongs to no comment; picking it must not reach the delete.
    const int32_t other = newRecord();
    const int32_t shown = shownComment();

    gWorld.picks = {{0, 0, {f1, f2}}, {0, 0, {other}}, {0, 0, {alone}}, {0, 3, {}}};
    int32_t status = 0, event = 0;
    const int32_t before = position();
    EXPECT_EQ(atedit(&status, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(gWorld.pickCalls, 4);

    // Three picks carry keys but only two deletes follow. The first list has 353 keys: the head,
    // its two figures and the 350 parts.
    ASSERT_EQ(gWorld.deleted.size(), 2u);
    std::vector<int32_t> expected{head, f1, f2};
    expected.insert(expected.end(), parts.begin(), parts.end());
    EXPECT_EQ(gWorld.deleted[0], expected);
    EXPECT_EQ(gWorld.deleted[1], std::vector<int32_t>{alone});
    EXPECT_NE(position(), before);
    EXPECT_EQ(caption(), "コメント削除");

    // Kind 7 while the command ran, 6 again afterwards.
    EXPECT_EQ(gWorld.registeredKinds, (std::vector<int32_t>{7, 6}));
    EXPECT_EQ((gWorld.index[{1, shown}]), 6);
}

TEST_F(Comments, AFailedDeleteLeavesNoStepAndTheCommandGoesOn)
{
    int32_t set = 0, f = 0;
    m_a5cs("@@コメント", -1, 2, &set);
    ASSERT_EQ(m_a4ci(set, &f), 0);
    gWorld.deleteResult = 1;
    // The same figure is picked twice: the second delete shows that the command went on after the
    // first failure. Event 999 then comes from the empty script.
    gWorld.picks = {{0, 0, {f}}, {0, 0, {f}}};
    int32_t status = 0, event = 0;
    const int32_t before = position();
    EXPECT_EQ(atedit(&status, &event), 0);
    EXPECT_EQ(event, 999);
    EXPECT_EQ(gWorld.deleted.size(), 2u);
    EXPECT_EQ(position(), before);
}

TEST_F(Comments, WithoutCommentsOnlyTheStateIsSwitchedThereAndBack)
{
    const int32_t shown = shownComment();
    int32_t status = 0, event = 0;
    EXPECT_EQ(atedit(&status, &event), 0);
    // With no figure in the "@@" set the command never asks for a pick, yet the shown comment
    // still goes to kind 7 and back to 6.
    EXPECT_EQ(gWorld.pickCalls, 0);
    EXPECT_EQ(gWorld.registeredKinds, (std::vector<int32_t>{7, 6}));
    EXPECT_EQ((gWorld.index[{1, shown}]), 6);
}

}  // namespace commentstest
