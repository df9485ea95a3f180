// The placement and listing services: nested part keys over a faked key
// listing, find-or-take-over across two faked parts databases, the packed
// parameter list, control-text offsets, the coordinate-frame child and the
// id lists of a placement record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "fittings/listing.h"
#include "fittings/run.h"
#include "fixture.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "parts/api.h"
#include "parts/params.h"

namespace listingtest {

// The part keys each figure contains, as the parts library would list them.
std::map<int32_t, std::vector<int32_t>> contents;
// Hands out a figure's keys in pages, as the cursor asks. The cursor starts at 0, moves on by the
// number copied and returns to 0 with the last page: five keys at a capacity of 2 leave it at 2, 4
// and then 0. A figure without an entry has no keys and still returns status 0.
int32_t fakeKeys(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor)
{
    const std::vector<int32_t>& all = contents[figure];
    const int32_t from = *cursor, n = int32_t(all.size()) - from;
    const int32_t c = std::min(n, capacity);
    std::copy_n(all.begin() + from, c, keys);
    *count = c;
    *cursor = c < n ? from + c : 0;
    return 0;
}

// Two parts databases by name; the copy takes a slot-2 part into slot 1.
int32_t currentSlot = 0, copies = 0;
// Indexed by slot number. Index 0 stands for any slot other than 1 and 2 and stays empty, so a
// search made with the wrong slot selected finds nothing.
std::map<std::string, int32_t> slotNames[3];
int32_t selectSlot(int32_t slot)
{
    currentSlot = slot;
    return 0;
}
// Looks only in the slot selected last. A missing name is not an error: the status is 0 and the id
// is 0. Names are compared over the full length given, trailing blanks included.
int32_t findName(const char* name, int32_t length, int32_t* id)
{
    const auto& names = slotNames[currentSlot == 1 || currentSlot == 2 ? currentSlot : 0];
    const auto it = names.find(std::string(name, size_t(length)));
    *id = it == names.end() ? 0 : it->second;
    return 0;
}
// Makes the next copies fail, for the path where a part is found but cannot be taken over.
bool copyFails = false;
int32_t copyIn(int32_t part, int32_t* copy)
{
    if (copyFails) return 1;
    // The id is looked up among slot 2's names, and the same name is entered in slot 1 under a new
    // id, 1001 for the first copy. A later search in slot 1 then finds it.
    for (const auto& [name, id] : slotNames[2])
        if (id == part) slotNames[1][name] = *copy = 1000 + ++copies;
    return 0;
}

// One call of the run reporter, kept so that a test can check which routine reported what.
struct Shown {
    std::string routine;
    int32_t number, value;
};
std::vector<Shown> shownUnder;
int32_t recordUnder(const char* routine, int32_t number, int32_t value)
{
    shownUnder.push_back({routine, number, value});
    return 0;
}

// Runs the listing services on a scratch database with real records and relations, while key
// listing, slot selection, name search and part copying go to the fakes above. The fakes keep
// their state in variables outside the class, which SetUp resets for each test.
class Listing : public fittest::FittingsTest {
protected:
    void SetUp() override
    {
        fittest::FittingsTest::SetUp();
        m_adinit();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("parts"));
        contents.clear();
        for (auto& s : slotNames) s.clear();
        // Neither 1 nor 2, so a test can see whether a routine that switches slots puts the
        // caller's slot back.
        currentSlot = 4;
        copies = 0;
        copyFails = false;
        shownUnder.clear();
        kv::fittings::setRunReporter(recordUnder);
        // Starts from the library's own table and replaces five entries, so the other parts
        // routines stay as they are.
        PartsApi p = kv::parts::api();
        KV_BIND(p, abgetk, fakeKeys);
        KV_BIND(p, abGetDbSlot, [] { return currentSlot; });
        KV_BIND(p, abSelectDbSlot, selectSlot);
        KV_BIND(p, abFindName, findName);
        KV_BIND(p, abCopyPartIn, copyIn);
        kv::lateTable<PartsApi>().install(&p);
    }
    // Undoes SetUp in reverse: the fakes are unhooked first, and the database is closed before
    // m_adterm and the base class end the libraries under it.
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        kv::fittings::setRunReporter(nullptr);
        // The parameter list outlives a test, so entries left here would show up in the next one.
        abParamListClear();
        db_.reset();
        m_adterm();
        fittest::FittingsTest::TearDown();
    }
    // Creates a record and fills its data words, which are numbered from 1.
    static int32_t newRecord(const std::vector<int32_t>& data = {})
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        for (size_t i = 0; i < data.size(); ++i) m_a4pd(r, int32_t(i + 1), data[i]);
        return r;
    }
    static void link(int32_t from, int32_t rel, int32_t to)
    {
        int32_t lookup = 0, mode = 0;
        // The modes apply to later calls as well, so they are saved and put back around the link.
        // Otherwise building the test data would change how the routine under test runs.
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(from, rel, to, 0);
        m_a4smod(lookup, mode);
    }
    // Returns the keys cut to the reported count. The count starts at -1 and is raised to 0 if the
    // routine leaves it alone, so that resize gets no negative size.
    std::vector<int32_t> nestedKeys(int32_t figure, int32_t capacity, int32_t* status)
    {
        std::vector<int32_t> keys(size_t(capacity), -1);
        int32_t count = -1;
        *status = abgetkknTwin(figure, keys.data(), capacity, &count);
        keys.resize(size_t(std::max(count, 0)));
        return keys;
    }

    // Declared before db_ and so destroyed after it: the directory must outlast the database file
    // inside it.
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

TEST_F(Listing, NestedPartKeysAreExpandedOnce)
{
    // Without nesting the keys are the figure's own.
    const int32_t a = newRecord(), b = newRecord();
    contents[1] = {a, b};
    int32_t status = -1;
    EXPECT_EQ(nestedKeys(1, 10, &status), (std::vector<int32_t>{a, b}));
    EXPECT_EQ(status, 0);

    // a and b both place part p (relation 21), p places q: p and q are
    // expanded once each, their keys appended in walk order.
    const int32_t p = newRecord(), q = newRecord(), p1 = newRecord(), q1 = newRecord();
    // Both a and b lead to p, so p1 would be listed twice if p were expanded for each of them. q
    // is reached only through p's key p1, which takes the walk to a second level.
    link(a, 21, p);
    link(b, 21, p);
    link(p1, 21, q);
    contents[p] = {p1};
    contents[q] = {q1};
    EXPECT_EQ(nestedKeys(1, 10, &status), (std::vector<int32_t>{a, b, p1, q1}));
    EXPECT_EQ(status, 0);

    // Too small a buffer for the figure's own keys or for the nested ones.
    for (const int32_t capacity : {1, 3}) {
        nestedKeys(1, capacity, &status);
        EXPECT_EQ(status, 1) << capacity;
    }
    // A figure without keys succeeds with an empty list.
    contents[7] = {};
    EXPECT_TRUE(nestedKeys(7, 4, &status).empty());
    EXPECT_EQ(status, 0);
}

TEST_F(Listing, APartOnlyInTheSecondDatabaseIsTakenOver)
{
    const std::string name = "DOOR-A                  ";
    slotNames[1]["BENCH                   "] = 11;
    slotNames[2][name] = 22;
    int32_t id = -1;
    // Found in slot 1 at once, so nothing is copied.
    EXPECT_EQ(abFindOrCopyPart("BENCH                   ", 24, &id), 0);
    EXPECT_EQ(id, 11);
    EXPECT_EQ(copies, 0);

    EXPECT_EQ(abFindOrCopyPart(name.data(), 24, &id), 0);
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(slotNames[1][name], 1001);
    EXPECT_EQ(abFindOrCopyPart(name.data(), 24, &id), 0);  // found in slot 1 now
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(currentSlot, 4);  // the caller's slot comes back

    // A name in neither database gives status 1 and id 0, while a part that is found but cannot be
    // copied gives 3.
    EXPECT_EQ(abFindOrCopyPart("NONE                    ", 24, &id), 1);
    EXPECT_EQ(id, 0);
    slotNames[2]["OTHER                   "] = 33;
    copyFails = true;
    EXPECT_EQ(abFindOrCopyPart("OTHER                   ", 24, &id), 3);
    EXPECT_EQ(azerr, 3);
}

TEST_F(Listing, TheParameterListPacksKeyLengthAndPaddedBytes)
{
    double out[8];
    std::fill(std::begin(out), std::end(out), -1.0);
    int32_t words = -1;
    // An empty list is valid and takes no words.
    EXPECT_EQ(abPutParamList(out, 8, &words), 0);
    EXPECT_EQ(words, 0);

    const double width = 2.5;
    // An entry takes one word for its key and byte length, plus its bytes rounded up to whole
    // words: 8 bytes make 1 + 1 words and 10 bytes make 1 + 2.
    ASSERT_EQ(abParamListAdd(3, 3, "W", 1, &width, 8), 0);
    ASSERT_EQ(abParamListAdd(9, 24, "T", 1, "ABCDEFGHIJ", 10), 0);
    EXPECT_EQ(abPutParamList(out, 8, &words), 0);
    EXPECT_EQ(words, 5);  // 1 + 1, then 1 + 2
    int32_t head[2];
    std::memcpy(head, &out[0], 8);
    EXPECT_EQ(head[0], 3);
    EXPECT_EQ(head[1], 8);
    EXPECT_EQ(out[1], 2.5);
    std::memcpy(head, &out[2], 8);
    // The key written is the first argument of abParamListAdd, 9, and not the second, 24.
    EXPECT_EQ(head[0], 9);
    EXPECT_EQ(head[1], 10);
    char text[16];
    std::memcpy(text, &out[3], 16);
    // The length stays 10 while the text is filled with zero bytes to 16, so a reader must go by
    // the length to find the end.
    EXPECT_EQ(std::string(text, 16), std::string("ABCDEFGHIJ\0\0\0\0\0\0", 16));
    EXPECT_EQ(out[5], -1.0);

    // The second entry needs 3 words: 4 do not hold both.
    EXPECT_EQ(abPutParamList(out, 4, &words), 1);
    // The count covers the entry that did fit, so the output holds whole entries even after a
    // failure.
    EXPECT_EQ(words, 2);
}

TEST_F(Listing, TheCoordinateFrameChildIsFoundByItsSignedLowHalf)
{
    const int32_t part = newRecord();
    // Only the low 16 bits hold the number, read with their sign: 0x00050003 is 3 and 0x0007ffff
    // is -1. The record without data is linked first, so the search has to get past it.
    const int32_t three = newRecord({0x00050003}), minus = newRecord({0x0007ffff}), empty = newRecord();
    for (const int32_t r : {empty, three, minus}) link(part, 11, r);
    struct Case {
        int32_t number, record;
    };
    // 5 stands only in a high half and must not match. 0x7ffff equals a whole data word but not
    // its low half of -1, so it is not found either. A miss gives record 0 with status 0.
    for (const Case c : {Case{3, three}, Case{-1, minus}, Case{5, 0}, Case{0x7ffff, 0}}) {
        int32_t got = -1;
        EXPECT_EQ(abFindCoordChild(part, c.number, &got), 0);
        EXPECT_EQ(got, c.record) << c.number;
    }
}

// A placement record: type 1, element code 48, its stream from data word 5.
int32_t placement(const std::vector<int32_t>& stream, int32_t type = 1, int32_t code = 48)
{
    int32_t r = 0;
    EXPECT_EQ(m_a4cd(&r), 0);
    m_a4pci1(r, type);
    m_a4pci2(r, code);
    for (int32_t i = 1; i <= 4; ++i) m_a4pd(r, i, 0);
    for (size_t i = 0; i < stream.size(); ++i) m_a4pd(r, int32_t(i + 5), stream[i]);
    return r;
}

TEST_F(Listing, IdListsAreSearchedAndResumedAtTheSavedPair)
{
    // Words: 1 marker, 3 an id list of pairs 4 and 5, 6 fill, 8 an id list of pairs 9 and 10.
    const int32_t r = placement({71, 1, 0, 0, 69, 2, 5, 10, 6, 11, 72, 1, 0, 0, 69, 2, 5, 20, 5, 30});
    struct Step {
        int32_t id, from, index, value, next;
    };
    // Each row gives the id, the start position and the three results. The position goes in and
    // comes out: 0 starts at the beginning, and a returned 0 means no further match. The index is
    // one more than the number of elements before the list, id lists not counted: 2 after the
    // marker, 3 after the marker and the fill. A missing id gives index 0 and value -1.
    const Step steps[] = {
        {5, 0, 2, 10, 9},   // first pair at word 4 (after one element), the next at 9
        {5, 9, 3, 20, 10},  // resumed at the saved pair itself
        {5, 10, 3, 30, 0},  // the last one
        {6, 0, 2, 11, 0},  {7, 0, 0, -1, 0},
    };
    for (const Step& s : steps) {
        int32_t index = -1, value = -1, position = s.from;
        EXPECT_EQ(abpgid(r, s.id, &index, &value, &position), 0);
        EXPECT_EQ(index, s.index) << s.id << " from " << s.from;
        EXPECT_EQ(value, s.value) << s.id << " from " << s.from;
        EXPECT_EQ(position, s.next) << s.id << " from " << s.from;
    }
    int32_t index = 0, value = 0, position = 0;
    // A record of another type is refused with 1, and one with another element code with 2.
    EXPECT_EQ(abpgid(placement({69, 1, 5, 1}, 2), 5, &index, &value, &position), 1);
    EXPECT_EQ(abpgid(placement({69, 1, 5, 1}, 1, 47), 5, &index, &value, &position), 2);
    // A count running past the stream is damage, not a read beyond it.
    EXPECT_EQ(abpgid(placement({69, 9, 5, 1}), 5, &index, &value, &position), 2);
    EXPECT_EQ(position, 0);
}

// Adds a program store and a part whose control text moves a frame. A test calls control() to
// attach the text and then abturi() to run it on frame_. The frame holds the origin in words 0 to
// 2, followed by the three axes.
class ControlText : public Listing {
protected:
    void SetUp() override
    {
        Listing::SetUp();
        const std::string source = dir_.file("store.src");
        {
            // The inner block closes both streams, so the copy is written out in full before
            // actset opens it.
            std::ifstream in(KV_FITTINGS_PROGRAMS);
            std::ofstream out(source);
            out << in.rdbuf();
        }
        ASSERT_EQ(actset(source.c_str(), -1), 0);
        part_ = newRecord();
    }
    void control(const std::string& text)
    {
        // The text goes into a record of its own, linked to the part by relation 33, where abturi
        // looks for it.
        const int32_t r = newRecord();
        ASSERT_EQ(m_a4pdcn(r, 1, int32_t(text.size()), text.data()), 0);
        link(part_, 33, r);
    }
    // Origin (1, 2, 3), X along y, Y along z, Z along x.
    double frame_[12] = {1, 2, 3, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    int32_t part_ = 0;
};

TEST_F(ControlText, OffsetsMoveTheFrameAlongItsOwnAxes)
{
    EXPECT_EQ(abturi(part_, frame_), 0);  // no control text: unchanged
    EXPECT_EQ(std::vector<double>(frame_, frame_ + 3), (std::vector<double>{1, 2, 3}));

    control("REAL8 TRMZ; TRMZ = 100;");
    EXPECT_EQ(abturi(part_, frame_), 0);
    // TRMZ moves the origin along the frame's Z axis, which is the world's x here, so x goes from
    // 1 to 101. The axes do not change.
    EXPECT_EQ(std::vector<double>(frame_, frame_ + 12), (std::vector<double>{101, 2, 3, 0, 1, 0, 0, 0, 1, 1, 0, 0}));
    EXPECT_TRUE(shownUnder.empty());
}

TEST_F(ControlText, AllThreeOffsetsMoveTogether)
{
    control("REAL8 TRMX, TRMY, TRMZ; TRMX = 1.5; TRMY = -2; TRMZ = 4;");
    EXPECT_EQ(abturi(part_, frame_), 0);
    // TRMX adds 1.5 to y, TRMY takes 2 from z and TRMZ adds 4 to x: (1 + 4, 2 + 1.5, 3 - 2).
    EXPECT_EQ(std::vector<double>(frame_, frame_ + 3), (std::vector<double>{5, 3.5, 1}));
}

TEST_F(ControlText, AControlTextOverSeveralLinesRuns)
{
    // Statements may end at a line break, with or without a carriage return, as well as at a
    // semicolon. TRMY is not declared and counts as no offset, so z stays 3.
    control("REAL8 TRMX, TRMZ\r\nTRMX = 1.5\r\nTRMZ = 4;\n");
    EXPECT_EQ(abturi(part_, frame_), 0);
    EXPECT_EQ(std::vector<double>(frame_, frame_ + 3), (std::vector<double>{5, 3.5, 3}));
    EXPECT_TRUE(shownUnder.empty());
}

TEST_F(ControlText, AnOffsetOfAnotherKindIsRefused)
{
    control("INT TRMY; TRMY = 3;");
    // An offset must be declared REAL8. An INT of the same name gives status 4 and leaves the
    // frame alone.
    EXPECT_EQ(abturi(part_, frame_), 4);
    EXPECT_EQ(frame_[0], 1.0);
}

TEST_F(ControlText, ARunawayControlTextEnds)
{
    // Without a limit the loop below would not end. A small one stops it quickly.
    kv::fittings::setRunStepLimit(20000);
    control("REAL8 TRMZ; TRMZ = 1; L: TRMZ = TRMZ + 1; GOTO L;");
    EXPECT_EQ(abturi(part_, frame_), 400);
    // TRMZ already had a value when the run was stopped, but a failed run must not move the frame.
    EXPECT_EQ(frame_[0], 1.0);
    ASSERT_EQ(shownUnder.size(), 1u);
    EXPECT_EQ(shownUnder[0].routine, "abturi");
    EXPECT_EQ(shownUnder[0].number, 10019);
    EXPECT_EQ(shownUnder[0].value, 400);
    // Listing's TearDown does not touch the limit, so the test sets it back to 0 itself.
    kv::fittings::setRunStepLimit(0);
}

}  // namespace listingtest
