// The schedule records: root and first schedule, schedule names, property
// entries, settings and the viewpoint-file conversion of old drawings; and
// the records' side of the figure edits (guide-line guards, copies).
#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "db/altsets.h"
#include "db/figurewrite.h"
#include "db/keyededit.h"
#include "db/stream.h"
#include "fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "schedule/api.h"
#include "schedule/chart.h"
#include "schedule/edithooks.h"
#include "schedule/guideline.h"
#include "schedule/options.h"
#include "schedule/records.h"

namespace {

using scheduletest::ScheduleDrawing;

// Checks the schedule records from two sides: through the ck functions that write and search them,
// and through the raw links and data words underneath. Each fixture builds on an empty drawing and
// adds its own start, such as a task with two entries, a bare settings record, viewpoint files or
// elements linked to figures. The view settings, the current schedule and azerr are global, so
// tests reset them before a check that depends on them. The later namespaces link elements to
// guide lines, then ask the edit guards and the guide-line queries about those links.
class Records : public ScheduleDrawing {};

// The key is exactly 8 bytes, three double-byte characters and two spaces, and so fills the two
// key words. A failed lookup or a value that is not one word long gives 0, which the tests read as
// "no root yet".
int32_t rootVariable()
{
    int32_t key[2];
    std::memcpy(key, "工程表  ", 8);
    int32_t value = 0, length = 0;
    return m_a4gvlp(1, 1, key, 2, &value, 1, &length) == 0 && length == 1 ? value : 0;
}

TEST_F(Records, OpeningADrawingWithoutSchedulesMakesRootAndFirstSchedule)
{
    // Without this check a root already in the drawing would let the test pass although opening
    // created nothing.
    ASSERT_EQ(rootVariable(), 0);
    ASSERT_EQ(ckOpenSchedule(0), 0);
    const int32_t root = rootVariable();
    ASSERT_GT(root, 0);
    EXPECT_EQ(m_a4gcc(root), 2);
    EXPECT_EQ(name(root), "");
    EXPECT_EQ(childNames(root), std::vector<std::string>{"工程表1"});
    EXPECT_EQ(ckCurrentSchedule(), related(root, kCkRelChildren)[0]);
    // The link is checked from the child as well, since parent and children are separate
    // relations.
    EXPECT_EQ(related(ckCurrentSchedule(), kCkRelParent), std::vector<int32_t>{root});

    // Opening again takes the same schedule, makes nothing new.
    ckCloseSchedule();
    ASSERT_EQ(ckOpenSchedule(0), 0);
    EXPECT_EQ(rootVariable(), root);
    EXPECT_EQ(childNames(root).size(), 1u);
}

// Only the name followed by digits counts: 1 and 7 do, so the next is 8. The bare name, the one
// with "x2" and the unrelated one are passed over, and the gap from 2 to 6 is not filled.
TEST_F(Records, TheNextScheduleNameFollowsTheLargestNumber)
{
    const int32_t root = ckFindRoot(1);
    ASSERT_GT(root, 0);
    char buffer[64];
    int32_t length = -1;
    ckNewScheduleName(root, buffer, 64, &length);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "工程表1");
    for (const char* n : {"工程表1", "工程表7", "計画", "工程表", "工程表x2"}) child(root, n);
    ckNewScheduleName(root, buffer, 64, &length);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "工程表8");
    // The name needs 7 bytes, three double-byte characters and a digit. With room for 6 the length
    // is 0, so a caller never gets a name cut short.
    ckNewScheduleName(root, buffer, 6, &length);
    EXPECT_EQ(length, 0);
}

TEST_F(Records, NamesAreStoredCutTo64BytesAndFoundByExactBytes)
{
    const int32_t root = ckFindRoot(1);
    // 63 ASCII bytes and a double-byte character would end past byte 64.
    const std::string longer = std::string(63, 'a') + "表" + "bc";
    const int32_t a = child(root, longer);
    EXPECT_EQ(name(a), std::string(63, 'a')) << "the character is not split";
    int32_t found = 0;
    // Status 10 means an existing child was found, 0 that a new one was made. The 67 bytes given
    // here match the stored 63 because the search cuts the name the same way; otherwise every
    // search for a long name would add another child.
    EXPECT_EQ(ckFindOrAddChild(root, longer.data(), static_cast<int32_t>(longer.size()), nullptr, 0, &found), 10);
    EXPECT_EQ(found, a);
    // This name has 6 bytes. The two searches below share its beginning with 7 and 4 bytes, so a
    // comparison over only the shorter length would wrongly match either.
    const int32_t b = child(root, "工程表");
    EXPECT_EQ(ckFindOrAddChild(root, "工程表1", 7, nullptr, 0, &found), 0) << "a longer name is another";
    EXPECT_NE(found, b);
    EXPECT_EQ(ckFindOrAddChild(root, "工程", 4, nullptr, 0, &found), 0) << "so is a shorter one";
    EXPECT_NE(found, b);
}

// Entries on [s, e, kind 3 of 12 bytes, kind 4 of 4 bytes].
class Entries : public ScheduleDrawing {
protected:
    // The entries go in first and the times are written afterwards into words 1 and 2 of the data
    // record, which the entries leave free for them.
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        ASSERT_EQ(m_a4ck(&task_), 0);
        // Nine letters, the two written zeros and the literal's own terminator make the 12 bytes,
        // exactly three words.
        ASSERT_EQ(ckPutEntry(task_, 3, "sound.wav\0\0", 12), 0);
        // Four different bytes, so an entry that is shifted or only partly copied shows up as
        // another value.
        const int32_t effects = 0x01020304;
        ASSERT_EQ(ckPutEntry(task_, 4, &effects, 4), 0);
        const int32_t times[2] = {100, 200};
        m_a4pdn(ckTaskData(task_), 1, 2, times);
    }
    // Gives -1 unless exactly 4 bytes came back, so a missing or shortened entry cannot pass for a
    // value. The position is handed out only when asked for.
    int32_t effects(int32_t* position = nullptr)
    {
        int32_t v = 0, length = 0;
        const int32_t p = ckGetEntry(task_, 4, &v, 4, &length);
        if (position) *position = p;
        return length == 4 ? v : -1;
    }
    int32_t task_ = 0;
};

// An entry is a kind word, a length in bytes and the content rounded up to whole words. The
// 12-byte entry takes 2 + 3 words and the 4-byte one 2 + 1, which with the two times makes 10.
TEST_F(Entries, AFreshRecordHoldsTheEntriesAfterTwoTimeWords)
{
    const std::vector<int32_t> w = data(task_);
    ASSERT_EQ(w.size(), 2u + 5u + 3u);
    EXPECT_EQ(w[0], 100);
    EXPECT_EQ(w[2], 3);
    EXPECT_EQ(w[3], 12);
    EXPECT_EQ(w[7], 4);
    EXPECT_EQ(w[8], 4);
    int32_t position = 0;
    EXPECT_EQ(effects(&position), 0x01020304);
    // Positions count from 1 while the vector counts from 0: the kind word at w[7] is position 8.
    EXPECT_EQ(position, 8);
}

TEST_F(Entries, RewritingAnEntryKeepsOrMovesTheEntriesAfterIt)
{
    struct Case {
        int32_t length;
        size_t words;  // the record's size afterwards
        int32_t effectsAt;
    };
    const Case cases[] = {
        {10, 10, 8},   // 10 bytes take 3 words as 12 do
        {20, 12, 10},  // 2 words more: the later entry moves down
        {4, 8, 6},     // 2 words fewer: it moves up
    };
    // The rounds build on each other, as the record is not reset. Going from 20 to 4 bytes shrinks
    // the content from 5 words to 1, so the later entry moves from position 10 to 6 and the record
    // from 12 words to 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(static_cast<size_t>(c.length), 'a');
        ASSERT_EQ(ckPutEntry(task_, 3, text.data(), c.length), 0);
        EXPECT_EQ(data(task_).size(), c.words);
        int32_t position = 0;
        EXPECT_EQ(effects(&position), 0x01020304);
        EXPECT_EQ(position, c.effectsAt);
        char back[32] = {};
        int32_t length = 0;
        // The rewritten entry stays first, right behind the two time words, whatever its length.
        EXPECT_EQ(ckGetEntry(task_, 3, back, 32, &length), 3);
        EXPECT_EQ(std::string(back, static_cast<size_t>(length)), text);
        EXPECT_EQ(data(task_)[0], 100) << "the times stay";
    }
}

TEST_F(Entries, ReadsAreCutToTheCapacityAndMissingKindsGiveTheEnd)
{
    char back[4] = {};
    int32_t length = 0;
    EXPECT_EQ(ckGetEntry(task_, 3, back, 4, &length), 3);
    // The length tells the bytes delivered, not the 12 stored, so it can be used directly on the
    // buffer.
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(back, 4), "soun");
    // A kind that is absent gives the position after the last word, 10 + 1, with length 0. A
    // caller must therefore look at the length and not take a positive position as a hit.
    EXPECT_EQ(ckGetEntry(task_, 6, back, 4, &length), 11);
    EXPECT_EQ(length, 0);
    int32_t bare = 0;
    ASSERT_EQ(m_a4ck(&bare), 0);
    // A record that has no data at all gives position 0.
    EXPECT_EQ(ckGetEntry(bare, 3, back, 4, &length), 0);
    EXPECT_EQ(length, 0);
}

// Writing length 0 removes the entry with its two head words: 10 words less 5 leaves the times and
// the 3 words of the second entry. With both entries gone the two times still remain.
TEST_F(Entries, DeletingEntriesShrinksTheRecordToItsTimes)
{
    ASSERT_EQ(ckPutEntry(task_, 3, nullptr, 0), 0);
    EXPECT_EQ(data(task_).size(), 5u);
    EXPECT_EQ(effects(), 0x01020304);
    ASSERT_EQ(ckPutEntry(task_, 4, nullptr, 0), 0);
    EXPECT_EQ(data(task_), (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(ckPutEntry(task_, 4, nullptr, 0), 0) << "nothing to delete";
}

TEST_F(Entries, ADamagedLengthEndsTheWalkWithStatus3)
{
    const int32_t d = ckTaskData(task_);
    // Word 4 is the first entry's length. A negative one would lead the walk backwards, 29 bytes
    // need 8 words where only 6 follow, and the largest integer would overflow when rounded up to
    // words.
    for (const int32_t bad : {-4, 29, INT32_MAX}) {
        SCOPED_TRACE(bad);
        m_a4pd(d, 4, bad);
        char back[16];
        int32_t length = 7;
        // Cleared in each round, since the 3 left by the round before would otherwise satisfy the
        // check below.
        azerr = 0;
        // The kind asked for is the second one, which can be reached only by stepping over the
        // damaged length.
        EXPECT_EQ(ckGetEntry(task_, 4, back, 16, &length), -1);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(azerr, 3);
        // A write has to walk the entries too, so it must give up before it changes the record;
        // the size below confirms that.
        EXPECT_EQ(ckPutEntry(task_, 5, "x", 1), 3);
        EXPECT_EQ(data(task_).size(), 10u) << "nothing written";
    }
}

class Settings : public ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        ASSERT_EQ(m_a4ck(&schedule_), 0);
    }
    // Settings are stored as integer words, and a float is kept there by its bit pattern, not by
    // its rounded value.
    static int32_t bits(float f)
    {
        int32_t w;
        std::memcpy(&w, &f, 4);
        return w;
    }
    int32_t schedule_ = 0;
};

// The entry is read as far as it reaches: 8 bytes hold the window size, 44 bytes (11 words) also
// the chart settings up to the highlight, and 52 bytes the playback unit and count too. Fields
// beyond the end keep their defaults.
TEST_F(Settings, ShortEntriesRestoreWhatTheyHold)
{
    const int32_t stored[13] = {500, 300, 24, 48, 2, 3, 6, 1, bits(12.5f), bits(8.0f), 1, 4, 5};
    struct Case {
        int32_t bytes;
        bool chart, playback;
    };
    for (const Case c : {Case{8, false, false}, Case{44, true, false}, Case{52, true, true}}) {
        SCOPED_TRACE(c.bytes);
        // Back to the defaults in each round, so a value restored by a longer or earlier entry
        // cannot hide one that was not read.
        ckView() = ckViewState{};
        ASSERT_EQ(ckPutEntry(schedule_, kCkEntrySettings, stored, c.bytes), 0);
        ASSERT_EQ(ckSettingsIO(schedule_, 0), 0);
        const ckViewState& v = ckView();
        EXPECT_EQ(v.windowWidth, 500);
        EXPECT_EQ(v.windowHeight, 300);
        EXPECT_EQ(v.rowHeight, c.chart ? 24 : 20);
        EXPECT_EQ(v.columnWidth, c.chart ? 48 : 40);
        EXPECT_EQ(v.unit, c.chart ? 2 : 3);
        EXPECT_EQ(v.perColumn, c.chart ? 3 : 1);
        EXPECT_EQ(v.fitMode, c.chart ? 6 : 0);
        EXPECT_EQ(v.savedUnit, c.chart ? 2 : 3) << "the scale to return to from the fit";
        // The label heights are stored B before A: word 9 is labelB and word 10 labelA.
        EXPECT_FLOAT_EQ(v.labelB, c.chart ? 12.5f : 6.0f);
        EXPECT_EQ(v.highlight, c.chart ? 1 : 0);
        EXPECT_EQ(v.playUnit, c.playback ? 4 : 2);
        EXPECT_EQ(v.playCount, c.playback ? 5 : 1);
    }
}

// With no entry the call gives 1, sets azerr to 1 and leaves the view alone, here a row height of
// 33 that is no default. With an entry, a stored count of 0 is raised to 1, while the fit mode is
// taken over unchanged.
TEST_F(Settings, NoEntryChangesNothingAndAZeroStepCountBecomesOne)
{
    ckView().rowHeight = 33;
    azerr = 0;
    EXPECT_EQ(ckSettingsIO(schedule_, 0), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(ckView().rowHeight, 33);
    const int32_t stored[13] = {1, 2, 20, 40, 3, 1, 1, 0, bits(6), bits(6), 0, 2, 0};
    ASSERT_EQ(ckPutEntry(schedule_, kCkEntrySettings, stored, 52), 0);
    ASSERT_EQ(ckSettingsIO(schedule_, 0), 0);
    EXPECT_EQ(ckView().playCount, 1);
    EXPECT_EQ(ckView().fitMode, 1) << "kept as it stands";
}

TEST_F(Settings, SavedSettingsComeBackWithTheSchedule)
{
    ASSERT_EQ(ckOpenSchedule(0), 0);
    ckViewState& v = ckView();
    v.windowWidth = 640;
    v.windowHeight = 200;
    v.rowHeight = 22;
    v.columnWidth = 30;
    v.unit = 4;
    v.perColumn = 2;
    v.showNames = 1;
    v.labelA = 9.5f;
    v.playUnit = 3;
    v.playCount = 7;
    ASSERT_EQ(ckSaveSettings(), 0);
    int32_t saved[13] = {}, length = 0;
    ckGetEntry(ckCurrentSchedule(), kCkEntrySettings, saved, 52, &length);
    EXPECT_EQ(length, 52);
    ckCloseSchedule();
    EXPECT_EQ(ckCurrentSchedule(), 0);
    // v refers to the global view, so this wipes the live settings. What is found after reopening
    // can then come only from the record.
    v = ckViewState{};
    ASSERT_EQ(ckOpenSchedule(0), 0);
    // The stored order is width, height, row height, column width, unit, units per column, fit
    // mode, names shown, labelB, labelA, highlight, playback unit and count. Drawings already
    // saved depend on it.
    const int32_t expected[13] = {640, 200, 22, 30, 4, 2, 0, 1, bits(6.0f), bits(9.5f), 0, 3, 7};
    int32_t back[13] = {};
    ckGetEntry(ckCurrentSchedule(), kCkEntrySettings, back, 52, &length);
    EXPECT_EQ(std::vector<int32_t>(back, back + 13), std::vector<int32_t>(expected, expected + 13));
    EXPECT_EQ(v.windowWidth, 640);
    EXPECT_EQ(v.unit, 4);
    EXPECT_EQ(v.playCount, 7);
    EXPECT_FLOAT_EQ(v.labelA, 9.5f);
}

// Viewpoint tasks of old drawings name a viewpoint file in entry 1.
class Conversion : public ScheduleDrawing {
protected:
    // Writes one record of 56 bytes per viewpoint: two integer head words and six doubles. The
    // first and fourth doubles hold the viewpoint's number, so each record can be recognised after
    // the conversion.
    std::string writeFile(const std::string& file, int viewpoints)
    {
        const std::string path = dir_.file(file);
        std::ofstream out(path, std::ios::binary);
        for (int k = 0; k < viewpoints; ++k) {
            const int32_t header[2] = {52, 6};
            const double words[6] = {double(k), 0, 0, double(k), 1, 0};
            out.write(reinterpret_cast<const char*>(header), 8);
            out.write(reinterpret_cast<const char*>(words), 48);
        }
        return path;
    }
};

// Three tasks separate the conditions: a readable file in the viewpoint row, a missing file in
// that row, and a readable file in another row. Only the first is converted.
TEST_F(Conversion, AReadableFileBecomesTheViewpointListAndAMissingOneKeepsItsEntry)
{
    ASSERT_EQ(ckOpenSchedule(0), 0);
    const int32_t schedule = ckCurrentSchedule();
    const int32_t row = child(schedule, "視点");
    const int32_t good = child(row, "視点1", {10, 20});
    const int32_t lost = child(row, "視点2", {30, 40});
    const int32_t other = child(child(schedule, "タスク1"), "視点3", {1, 2});
    const std::string path = writeFile("walk.avb", 3);
    const std::string missing = dir_.file("gone.avb");
    for (const auto& [task, file] : {std::pair{good, path}, std::pair{lost, missing}, std::pair{other, path}})
        ASSERT_EQ(ckPutEntry(task, kCkEntryViewpointFile, file.data(), static_cast<int32_t>(file.size())), 0);

    // Called directly, because the schedule was opened before the old entries were put in.
    CKCFTD(schedule);

    std::vector<double> list(21);
    int32_t length = 0;
    EXPECT_EQ(ckGetEntry(good, kCkEntryViewpoints, list.data(), 8 * 21, &length), 3);
    EXPECT_EQ(length, 8 * 21);
    // A converted viewpoint takes 7 doubles, one more than the file's six, which start at the
    // second place. Index 7 + 1 is thus the first coordinate of the second viewpoint, written as
    // 1.
    EXPECT_EQ(list[7 + 1], 1.0) << "the second eye";
    // Two times, two head words and 21 doubles of two words each. An entry left over from the file
    // name would make the record longer.
    EXPECT_EQ(data(good).size(), 2u + 2u + 42u) << "the file entry is gone";
    EXPECT_EQ(data(good)[0], 10);

    char back[256];
    ckGetEntry(lost, kCkEntryViewpointFile, back, 255, &length);
    EXPECT_EQ(std::string(back, static_cast<size_t>(length)), missing) << "kept for a later opening";
    ckGetEntry(other, kCkEntryViewpointFile, back, 255, &length);
    EXPECT_EQ(length, static_cast<int32_t>(path.size())) << "not in the viewpoint row";
}

}  // namespace

// ---- the schedule side of the figure edits ----

namespace edithooks_test {

using scheduletest::ScheduleDrawing;

// Builds the links the guards read: an element to its figure, and a follower to its guide line.
class EditHooks : public ScheduleDrawing {
protected:
    // An element record holding a new figure.
    static int32_t element(int32_t* figure = nullptr)
    {
        int32_t e = 0, f = 0;
        m_a4ck(&e);
        m_a4cd(&f);
        m_a4l(e, kCkRelFigure, f, 0);
        if (figure) *figure = f;
        return e;
    }
    // Links both ways, so the guide line can list its followers. A guard given only the guide line
    // depends on that back link.
    static void follow(int32_t follower, int32_t guide) { m_a4l(follower, kCkRelGuide, guide, kCkRelFollowers); }
    // For comparing lists whose order is not part of what is promised.
    static std::vector<int32_t> sorted(std::vector<int32_t> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
};

// A guide line is refused as soon as one follower is missing from the ids, whatever their order.
// The refused list names the guide line, not the followers.
TEST_F(EditHooks, AGuideLineStillFollowedCannotBeDeletedUnlessItsFollowersGoWithIt)
{
    const int32_t g = element(), f1 = element(), f2 = element(), other = element();
    follow(f1, g);
    follow(f2, g);
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        std::vector<int32_t> refused;
    };
    const Case cases[] = {
        {"the guide line alone", {g}, {g}},          {"with one of its two followers", {g, f1}, {g}},
        {"with all its followers", {f1, g, f2}, {}}, {"a follower alone", {f1}, {}},
        {"a record of no guide line", {other}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> list(4, 0);
        int32_t n = -1;
        // Status 0 only says that the list had room; the count tells whether anything was refused.
        // The api entry below folds both into one answer.
        EXPECT_EQ(ckDeleteGuard(c.ids.data(), int32_t(c.ids.size()), list.data(), 4, &n), 0);
        list.resize(size_t(std::max(n, 0)));
        EXPECT_EQ(list, c.refused);
        // The entry the edit commands call answers the refusal alone.
        EXPECT_EQ(kv::schedule::api().ckDeleteGuard(c.ids.data(), int32_t(c.ids.size())), c.refused.empty() ? 0 : 1);
    }
    // A list too short for the guide lines refused: overflow, still a refusal.
    int32_t n = 0;
    EXPECT_EQ(ckDeleteGuard(&g, 1, nullptr, 0, &n), 1);
    EXPECT_EQ(n, 0);
}

// Users are followers left behind by a moved guide line; stranded are moved followers whose guide
// line stays. For g and f2 together, f1 is a user, while f2 is not stranded because g moves with
// it.
TEST_F(EditHooks, AFollowerMovedWithoutItsGuideLineIsStrandedTheGuideLineMovedAloneReportsItsUsers)
{
    const int32_t g = element(), f1 = element(), f2 = element();
    follow(f1, g);
    follow(f2, g);
    struct Case {
        const char* what;
        std::vector<int32_t> ids, users, stranded;
    };
    const Case cases[] = {
        {"a follower alone", {f1}, {}, {f1}},
        {"the guide line alone", {g}, {f1, f2}, {}},
        {"the guide line with one follower", {g, f2}, {f1}, {}},
        {"the guide line and both", {f2, f1, g}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> users(4, 0), stranded(4, 0);
        int32_t nu = -1, ns = -1;
        EXPECT_EQ(ckMoveGuard(c.ids.data(), int32_t(c.ids.size()), users.data(), 4, &nu, stranded.data(), 4, &ns), 0);
        users.resize(size_t(std::max(nu, 0)));
        stranded.resize(size_t(std::max(ns, 0)));
        EXPECT_EQ(sorted(users), sorted(c.users));
        EXPECT_EQ(stranded, c.stranded);
        // The entry: refused when stranded; the users into the caller's list,
        // more of them than the moved keys included.
        std::vector<int32_t> parents(8, 0);
        int32_t n = -1;
        EXPECT_EQ(kv::schedule::api().ckMoveGuard(c.ids.data(), int32_t(c.ids.size()), parents.data(), 8, &n),
                  c.stranded.empty() ? 0 : 1);
        parents.resize(size_t(std::max(n, 0)));
        EXPECT_EQ(sorted(parents), sorted(c.users));
    }
    // The stranded list overflowing refuses.
    int32_t nu = 0, ns = 0;
    // Moving f1 alone strands it, and with no room to list it the call must not answer 0, which
    // would look like permission.
    EXPECT_EQ(ckMoveGuard(&f1, 1, nullptr, 0, &nu, nullptr, 0, &ns), 1);
}

TEST_F(EditHooks, ACopyWhoseFirstVersionIsAFigureOptionKeepsThePlainFigureAndNoGuideLink)
{
    const int32_t g = element();
    int32_t figure = 0;
    const int32_t e = element(&figure);
    // The option wraps the figure; it is the element's first version.
    int32_t option = 0;
    m_a4cd(&option);
    m_a4pci2(option, 103);
    m_a4l(option, kCkRelFigure, figure, 0);
    // The direct link to the figure is removed before the option is linked, so the option comes
    // first and the figure is reached only through it.
    m_a4d(e, kCkRelFigure, figure, 0);
    m_a4l(e, kCkRelFigure, option, 0);
    follow(e, g);
    ASSERT_EQ(ckResolveFigure(option), figure);
    ASSERT_EQ(ckResolveFigure(figure), figure);
    kv::schedule::api().ckStripCopies(&e, 1);
    EXPECT_EQ(m_a4sf1(e, kCkRelFigure), figure);
    EXPECT_EQ(m_a4sfn(e, kCkRelFigure), 1);
    // The guide link must go from both ends; a follower still listed at g would keep blocking its
    // deletion.
    EXPECT_EQ(m_a4sfn(e, kCkRelGuide), 0);
    EXPECT_EQ(m_a4sfn(g, kCkRelFollowers), 0);
    // A plain copy keeps what it holds.
    int32_t plain = 0;
    const int32_t p = element(&plain);
    follow(p, g);
    kv::schedule::api().ckStripCopies(&p, 1);
    EXPECT_EQ(m_a4sf1(p, kCkRelFigure), plain);
    EXPECT_EQ(m_a4sfn(p, kCkRelGuide), 1);
}

// The answer rests on the back link from the element to its tasks, so an unlinked element and id 0
// both give 0.
TEST_F(EditHooks, AnElementListsATaskOrNot)
{
    const int32_t row = child(child(ckFindRoot(1), "工程"), "タスク1", {10, 20});
    const int32_t linked = element(), plain = element();
    m_a4l(row, kCkRelElements, linked, kCkRelTasks);
    EXPECT_EQ(kv::schedule::api().ckHasTask(linked), 1);
    EXPECT_EQ(kv::schedule::api().ckHasTask(plain), 0);
    EXPECT_EQ(kv::schedule::api().ckHasTask(0), 0);
}

}  // namespace edithooks_test

// ---- the guide line of a figure option element ----

namespace guideline_test {

class GuideLines : public scheduletest::ScheduleDrawing {
protected:
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one.
    static int32_t write(std::vector<double> stream)
    {
        int32_t figure = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&figure, stream.data(), int32_t(stream.size()), &position), 0);
        return figure;
    }
};

TEST_F(GuideLines, AnOptionNamesItsGuideLineWithItsFractions)
{
    const std::vector<double> line = {kv::db::intPair(5, 6), 0, 0, 0, 4000, 0, 0};
    const int32_t guide = write(line);
    const int32_t chair = write({kv::db::intPair(2, 3), 0, 0, 0});
    ckOptionParams p;
    p.guide = guide;
    // Both fractions are exact in binary, so they can be compared for equality after the round
    // trip.
    p.fraction[0] = 0.75f;
    p.fraction[1] = 0.25f;
    std::vector<double> element(kCkOptionWords, 0.0);
    ckEncodeOption(&p, chair, element.data());
    const int32_t option = write(element);
    int32_t g = -1;
    EXPECT_EQ(ckGetGuideLine(option, &g), 0);
    EXPECT_EQ(g, guide);
    float fractions[2] = {};
    std::vector<double> stream(100, -1.0);
    int32_t words = -1;
    ASSERT_EQ(ckReadGuideLine(option, fractions, stream.data(), 100, &words), 0);
    EXPECT_EQ(fractions[0], 0.75f);
    EXPECT_EQ(fractions[1], 0.25f);
    ASSERT_EQ(words, int32_t(line.size()));
    EXPECT_EQ(std::vector<double>(stream.begin(), stream.begin() + words), line);
    // Too little room: nothing given in part.
    EXPECT_EQ(ckReadGuideLine(option, fractions, stream.data(), 3, &words), 1);
    EXPECT_EQ(words, 0);
    // A plain figure is no option; a record that is not there cannot be read.
    EXPECT_EQ(ckGetGuideLine(chair, &g), 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(ckGetGuideLine(0, &g), 2);
    EXPECT_EQ(ckReadGuideLine(chair, fractions, stream.data(), 100, &words), 1);
    // An option without a guide line: no words.
    ckOptionParams none;
    ckEncodeOption(&none, chair, element.data());
    const int32_t plain = write(element);
    // Status 0 with no words means an option without a guide line, unlike the 1 given for a figure
    // that is no option.
    EXPECT_EQ(ckReadGuideLine(plain, fractions, stream.data(), 100, &words), 0);
    EXPECT_EQ(words, 0);
}

TEST_F(GuideLines, AGuideLineIsSharedByATaskOrByTwoFollowers)
{
    int32_t guide = 0, e = 0;
    m_a4ck(&e);
    m_a4cd(&guide);
    m_a4l(e, kCkRelFigure, guide, 0);
    // The question is asked of the figure, but followers and tasks are linked to its element, so
    // this way back must work first.
    ASSERT_EQ(m_a4gokk(guide), e);
    EXPECT_EQ(ckGuideLineShared(guide), 0);
    int32_t f1 = 0, f2 = 0;
    m_a4ck(&f1);
    m_a4ck(&f2);
    m_a4l(f1, kCkRelGuide, e, kCkRelFollowers);
    EXPECT_EQ(ckGuideLineShared(guide), 0) << "one follower";
    m_a4l(f2, kCkRelGuide, e, kCkRelFollowers);
    EXPECT_EQ(ckGuideLineShared(guide), 1) << "two followers";
    // Back to one follower, which alone does not count as shared; the next 1 can then come only
    // from the task.
    m_a4d(f2, kCkRelGuide, e, kCkRelFollowers);
    const int32_t task = child(child(ckFindRoot(1), "工程"), "タスク1", {10, 20});
    m_a4l(task, kCkRelElements, e, kCkRelTasks);
    EXPECT_EQ(ckGuideLineShared(guide), 1) << "linked to a task";
    EXPECT_EQ(ckGuideLineShared(0), 0);
}

}  // namespace guideline_test
