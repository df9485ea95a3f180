// Slot range, default attributes, the translation of saved window entries,
// the work database and record ids of copies.
#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "kvtest/tempdir.h"
#include "shell/captions.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "shell/undo.h"
#include "drawfiles_fixture.h"

namespace kvshell_sessionparts_test {

using namespace kvshell_test;
namespace fs = std::filesystem;

class SessionParts : public DrawingFilesTest {
protected:
    int32_t db = 0, previous = 0;
    // The work database made current for a test of records; the caller's database comes back at the end.
    void useWorkDb()
    {
        ASSERT_EQ(b1WorkDb(&db), 0);
        m_a5xvcb(db, &previous);
    }
    void TearDown() override
    {
        int32_t ignored = 0;
        if (db != 0) m_a5xvcb(previous, &ignored);
        B1WDBO();
        DrawingFilesTest::TearDown();
    }
};

TEST_F(SessionParts, SlotRangeIsTheSlotTablesCapacity)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 0}, {10, 0}, {11, 1}};
    for (const auto& [slot, expected] : cases) EXPECT_EQ(b1SlotInRange(slot), expected) << slot;
    EXPECT_EQ(b1ResetSlotFrames(11), 1);
    EXPECT_EQ(b1ResetSlotFrames(1), 0);
}

TEST_F(SessionParts, DefaultAttributesAreAMiddleGreyAndLineWidth03)
{
    int32_t w[28];
    b1DefaultAttributeStream(w);
    // code, count, then the halves of each word
    const int32_t codes[][2] = {{0, 71}, {4, 72}, {10, 73}, {14, 74}, {20, 75}, {24, 76}};
    for (const auto& [at, code] : codes) EXPECT_EQ(w[at], code) << at;
    EXPECT_EQ(std::bit_cast<float>(w[3]), 0.3f) << "marker size";
    EXPECT_EQ(w[16], 0) << "direct colour";
    for (int i : {17, 18, 19}) EXPECT_EQ(std::bit_cast<float>(w[i]), 0.5f) << "grey " << i;
    EXPECT_EQ(w[22], 0);
    EXPECT_EQ(w[23], 0) << "transparency 0.0 as a double";
    EXPECT_EQ(std::bit_cast<float>(w[26]), 0.3f) << "line width";
}

TEST_F(SessionParts, TheWorkDatabaseIsOpenedOnceAndDiscardedWithItsFiles)
{
    int32_t a = 0, b = 0;
    ASSERT_EQ(b1WorkDb(&a), 0);
    EXPECT_NE(a, 0);
    EXPECT_EQ(tempFiles(), 2u);
    ASSERT_EQ(b1WorkDb(&b), 0);
    EXPECT_EQ(a, b) << "one id while open";
    EXPECT_EQ(tempFiles(), 2u) << "no new files";
    B1WDBO();
    EXPECT_EQ(tempFiles(), 0u);
    B1WDBO();  // nothing open: nothing shown
    EXPECT_TRUE(shownMessages().empty());
    b1SetConfigValue("TEMPORARY", 9, "", 0);
    EXPECT_EQ(b1WorkDb(&a), 2);
    EXPECT_EQ(a, 0);
}

TEST_F(SessionParts, CopyTargetIdsFollowTheCopyMark)
{
    useWorkDb();
    int32_t set = 0, a = 0, b = 0;
    m_a5cs("marks", -1, 2, &set);
    ASSERT_EQ(m_a4ck(&a), 0);
    ASSERT_EQ(m_a4ck(&b), 0);
    m_a4pc(a, 4, -17);  // copied to 17
    m_a4pc(b, 4, 5);    // a positive word is no copy mark
    EXPECT_EQ(b1CopyTargetId(a, db), 17);
    EXPECT_EQ(b1CopyTargetId(b, db), 0);
    EXPECT_EQ(b1CopyTargetId(0, db), 0);
    EXPECT_EQ(b1CopyTargetId(a, 0), 0);
    EXPECT_EQ(b1CopyTargetId(set, db), set) << "a named set maps to the set of its name";
}

TEST_F(SessionParts, SavedWindowEntriesAreTranslatedAndSorted)
{
    useWorkDb();
    // Records whose copy marks map them to the ids the test names.
    auto recordMappedTo = [&](int32_t id) {
        int32_t r = 0;
        EXPECT_EQ(m_a4ck(&r), 0);
        m_a4pc(r, 4, -id);
        return r;
    };
    const int32_t e1 = recordMappedTo(40), e2 = recordMappedTo(20);
    const int32_t i3 = recordMappedTo(3), i7 = recordMappedTo(7), i2 = recordMappedTo(2), i5 = recordMappedTo(5);
    int32_t entries[] = {e1, 0, 0x70001, 0, 9, e2, 0, 0x2, 0, 9};
    int32_t tail[] = {4, i3, i7, -i2, i5, 0};
    ASSERT_EQ(b1CSAL(entries, 2, tail, 6, db), 0);
    EXPECT_EQ((std::vector<int32_t>(entries, entries + 10)), (std::vector<int32_t>{20, 0, 2, 0, 0, 40, 0, 1, 0, 0}));
    EXPECT_EQ((std::vector<int32_t>(tail, tail + 6)), (std::vector<int32_t>{0, 4, -2, 3, 5, 7}))
        << "lists follow the new order; ids sorted by size, signs kept";
    int32_t unmapped = 0;
    ASSERT_EQ(m_a4ck(&unmapped), 0);
    int32_t bad[] = {unmapped, 0, 0, 0, 0};
    EXPECT_EQ(b1CSAL(bad, 1, nullptr, 0, db), 2);

    // The display's own entries of every window (keys -100 .. 1, no records)
    // keep their keys; their lists are translated as any other.
    int32_t own[] = {-6, 0, 0, 0, 5, -100, 0, 3, 0, 5, 1, 0, 3, 0, 5, e1, 0, 7, 0, 5};
    int32_t lists[] = {1, i3, 0, 0, 1, -i2};
    ASSERT_EQ(b1CSAL(own, 4, lists, 6, db), 0);
    EXPECT_EQ((std::vector<int32_t>(own, own + 20)),
              (std::vector<int32_t>{-100, 0, 3, 0, 0, -6, 0, 0, 0, 0, 1, 0, 3, 0, 0, 40, 0, 7, 0, 0}));
    EXPECT_EQ((std::vector<int32_t>(lists, lists + 6)), (std::vector<int32_t>{0, 1, 3, 0, 1, -2}));
    int32_t below[] = {-101, 0, 0, 0, 0};
    EXPECT_EQ(b1CSAL(below, 1, nullptr, 0, db), 2) << "not a key of the display's";

    // A list naming an element deleted since (no copy) keeps its length with
    // a 0 there; the highlight item behind the lists stays where it was.
    int32_t gone = 0;
    ASSERT_EQ(m_a4ck(&gone), 0);
    m_a4finf(gone);
    int32_t kept[] = {e1, 0, 7, 0, 0};
    int32_t withGone[] = {3, i5, -gone, i3, e2, 1, 0, 0};
    ASSERT_EQ(b1CSAL(kept, 1, withGone, 8, db), 0);
    EXPECT_EQ((std::vector<int32_t>(withGone, withGone + 8)), (std::vector<int32_t>{3, 0, 3, 5, 20, 1, 0, 0}));
}

TEST_F(SessionParts, TheMainFigureOfACommentIsItsLastLinkedFigure)
{
    useWorkDb();
    int32_t comments = 0, other = 0, comment = 0, first = 0, main = 0, outside = 0, lone = 0;
    m_a5cs("@@コメント", -1, 2, &comments);
    m_a5cs("other", -1, 2, &other);
    ASSERT_EQ(m_a4ck(&comment), 0);
    ASSERT_EQ(m_a4ci(comments, &first), 0);
    ASSERT_EQ(m_a4ci(comments, &main), 0);
    ASSERT_EQ(m_a4ci(comments, &lone), 0);
    ASSERT_EQ(m_a4ci(other, &outside), 0);
    m_a4l(first, 7, comment, 8);
    m_a4l(main, 7, comment, 8);
    m_a4l(outside, 7, comment, 8);  // linked, but not in the comment set
    // The last figure linked to the comment is its main figure: outside was linked last.
    EXPECT_EQ(b1IsCommentFig(outside), 2);
    EXPECT_EQ(b1IsCommentFig(first), 0);
    EXPECT_EQ(b1IsCommentFig(main), 0);
    EXPECT_EQ(b1IsCommentFig(lone), 2) << "no comment record";
    m_a4d(outside, 7, comment, 8);
    EXPECT_EQ(b1IsCommentFig(main), 1);
    EXPECT_EQ(b1IsCommentFig(first), 0);
    // The set looked up once answers alike; no set, no comment figure.
    EXPECT_EQ(b1CommentSet(), comments);
    for (const int32_t f : {outside, first, main, lone, 0}) EXPECT_EQ(b1IsCommentFigIn(comments, f), b1IsCommentFig(f));
    EXPECT_EQ(b1IsCommentFigIn(0, main), 2);
}

}  // namespace kvshell_sessionparts_test

namespace kvshell_sessionparts_test {

// A source key file in the work database and a drawing as the target of the copy.
class KeyFileCopy : public SessionParts {
protected:
    int32_t target = 0, source = 0, handle = 0;
    void SetUp() override
    {
        SessionParts::SetUp();
        ASSERT_EQ(b1NewDrawing(), 0);
        target = b1SlotDbId(1);
        useWorkDb();
    }
    // A key file of `keyType` (1 int32, 4 characters) with 2-word keys and 4-word entries, left open.
    void makeSource(int32_t keyType)
    {
        ASSERT_EQ(m_a4ckcb(&source), 0);
        const int32_t count = keyType == 4 ? 8 : 2;
        ASSERT_EQ(m_k4open(&handle, source, 0, 0, 0, "DIRECT", "OUTIN", count, keyType, 4, 40), 0);
    }
    // An entry whose record was copied to `copy` in the target (0: not copied).
    void put(const char* key, int32_t copy)
    {
        int32_t record = 0;
        ASSERT_EQ(m_a4ck(&record), 0);
        m_a4pc(record, 4, -copy);
        int32_t entry[4] = {};
        std::memcpy(entry, key, std::min<size_t>(std::strlen(key), 8));
        entry[2] = record;
        ASSERT_EQ(m_k4fput(handle, entry, keyCount(), entry, "INTO"), 0);
    }
    int32_t keyCount() const
    {
        int32_t words = 0, type = 0, length = 0;
        m_k4qsiz(handle, &words, &type, &length);
        return type == 4 ? 4 * words : words;
    }
    int32_t currentDb() const
    {
        int32_t id = 0;
        m_a4qvcb(&id);
        return id;
    }
    // The (key, id) pairs of the copy in the target, in key order.
    std::vector<std::pair<std::string, int32_t>> copied(int32_t file)
    {
        std::vector<std::pair<std::string, int32_t>> out;
        int32_t ignored = 0, copy = 0;
        m_a5xvcb(target, &ignored);
        EXPECT_EQ(m_k4open(&copy, file, 0, 0, 0, "DIRECT", "IN", 2, 1, 4, 40), 0);
        if (m_k4spos(copy) == 0) {
            int32_t entry[4] = {};
            while (m_k4fget(copy, nullptr, 0, entry) == 0)
                out.emplace_back(std::string(reinterpret_cast<const char*>(entry), strnlen(reinterpret_cast<const char*>(entry), 8)), entry[2]);
        }
        m_k4clos(copy);
        m_a5xvcb(db, &ignored);
        return out;
    }
};

TEST_F(KeyFileCopy, EntriesArriveWithTranslatedIdsWhateverTheKeyType)
{
    for (const int32_t keyType : {1, 4}) {
        SCOPED_TRACE(keyType);
        makeSource(keyType);
        put("beam", 31);
        put("col", 32);
        put("wall", 33);
        for (const bool open : {true, false}) {
            if (!open) m_k4clos(handle);
            int32_t file = 0;
            ASSERT_EQ(b1CopyKeyFile(source, target, &file, 1), 0);
            EXPECT_EQ(currentDb(), db) << "the caller's database stays current";
            EXPECT_GT(file, 0);
            const std::vector<std::pair<std::string, int32_t>> expected = {{"beam", 31}, {"col", 32}, {"wall", 33}};
            auto got = copied(file);  // integer keys order by value, not by text
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected);
            int32_t stillOpen = 0;
            m_k4qkid(db, source, &stillOpen);
            EXPECT_EQ(stillOpen != 0, open) << "an open source stays open; one opened for the copy is closed";
        }
    }
}

TEST_F(KeyFileCopy, EmptyUncopiedAndShortSources)
{
    makeSource(1);
    int32_t file = 0;
    ASSERT_EQ(b1CopyKeyFileOver(source, target, &file), 0);
    EXPECT_TRUE(copied(file).empty()) << "an empty source gives an empty copy";

    put("a", 40);
    put("b", 0);  // its record was not copied
    EXPECT_EQ(b1CopyKeyFile(source, target, &file, 1), 5);
    EXPECT_EQ(file, 0) << "no key file is left in the target";
    EXPECT_EQ(currentDb(), db);

    int32_t shortBlock = 0;
    ASSERT_EQ(m_a4ck(&shortBlock), 0);
    EXPECT_EQ(b1CopyKeyFile(shortBlock, target, &file, 1), 1);
    EXPECT_EQ(currentDb(), db);
}

}  // namespace kvshell_sessionparts_test

namespace kvshell_sessionparts_test {

std::vector<std::string>& startCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

TEST_F(SessionParts, StartWindowsOpenInOrderAndLeaveTheCaptionAlone)
{
    ShellServices s = shellServices();
    s.bwOpenCoordPanel = [] { startCalls().push_back("coordinates"); };
    s.aoSetHlSwitch = [](int32_t on) { startCalls().push_back("highlight " + std::to_string(on)); };
    setShellServices(&s);
    kv::shell::ShellStartWindowHooks windows{};
    windows.openGuidance = [] { startCalls().push_back("guidance"); };
    kv::shell::setShellStartWindowHooks(&windows);
    startCalls().clear();
    b1SetTitle();
    b1OpenStartWindows();
    EXPECT_EQ(startCalls(), (std::vector<std::string>{"coordinates", "guidance", "highlight 1"}));
    EXPECT_EQ(b1JoinedCaption(), "Kelvane ") << "the program's name once";
}

}  // namespace kvshell_sessionparts_test
