// Record ids kept as data, repaired in a copied database: the CAD
// environment's window list, element indexes, stored views and pictures,
// and a sheet group's view data. Copies are named by hand through the copy
// marks the record copy leaves on source records.
#include <map>
#include <utility>

#include "compact_fixture.h"
#include "db/coordsys.h"
#include "db/services.h"
#include "../src/drawfiles_internal.h"

namespace kvshell_idrepair_test {

using namespace kvshell_test;

// Checks b1CSCA and b1CSCATwin, which turn source-record ids stored as data in the target database
// into the ids of the copies. SetUp opens a target beside the source; the tests build records in
// both, tie them with copied() and read the target's words after the repair. Record calls act on
// the selected database, so the code selects the target briefly and then returns to the source.
// Attribute values are kept in this static map, keyed by record and item, behind the two service
// callbacks.
std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>>& attributes()
{
    static std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> a;
    return a;
}

// Gives 1 for an item never stored. Otherwise the length in bytes is reported even when the buffer
// is too small, and then nothing is copied: six words in a 20-byte buffer give length 24 and leave
// the buffer alone.
int32_t getAttribute(int32_t record, int32_t item, int32_t, void* buffer, int32_t bytes, int32_t* length)
{
    const auto it = attributes().find({record, item});
    if (it == attributes().end()) return 1;
    *length = static_cast<int32_t>(4 * it->second.size());
    if (*length <= bytes) std::memcpy(buffer, it->second.data(), static_cast<size_t>(*length));
    return 0;
}

// Replaces the whole value, so a shorter write shrinks it; that is how a list of two ids can come
// back with one.
int32_t setAttribute(int32_t record, int32_t item, int32_t, const void* words, int32_t bytes)
{
    const auto* w = static_cast<const int32_t*>(words);
    attributes()[{record, item}].assign(w, w + bytes / 4);
    return 0;
}

class Repairs : public CompactTest {
protected:
    // The master and work ids are kept only because b1CloseDb needs them beside the target.
    int32_t source = 0, target = 0, master = 0, work = 0;
    void SetUp() override
    {
        CompactTest::SetUp();
        attributes().clear();
        FigureServices services{};
        services.attributeValue = getAttribute;
        services.setAttributeValue = setAttribute;
        kv::db::setFigureServices(&services);
        ASSERT_EQ(b1NewDrawing(), 0);
        // Without its work frame: the frame has no copy in the target.
        a7ResetDocFrames();
        // Taken before the target is opened, while the new drawing is in slot 1.
        source = b1SlotDbId(1);
        m_a4srmod(1);
        std::string masterName, workName;
        ASSERT_TRUE(kvdraw::makeWorkName(masterName) && kvdraw::makeWorkName(workName));
        ASSERT_EQ(b1OpenDb(&master, &work, masterName.c_str(), workName.c_str(), &target, "OI", "INTO", 0), 0);
        m_a4srmod(1);
        // The helpers and tests count on the source being selected whenever no step says
        // otherwise.
        kvroots::select(source);
    }
    void TearDown() override
    {
        // The target is closed while the attribute callbacks are still installed.
        b1CloseDb(master, work, &target, "CANCEL", nullptr, 0);
        kv::db::setFigureServices(nullptr);
        CompactTest::TearDown();
    }
    // A type-10 record with data words in the target (or the source).
    int32_t in(int32_t db, std::vector<int32_t> words = {})
    {
        kvroots::select(db);
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        if (!words.empty()) withData(id, words);
        // Going back to the source lets calls for either database follow one another freely.
        kvroots::select(source);
        return id;
    }
    // Marks a source record as copied to copy.
    static void copied(int32_t record, int32_t copy) { m_a4pc(record, 4, -copy); }
    std::vector<int32_t> targetWords(int32_t record)
    {
        kvroots::select(target);
        // This vector counts from 0 while m_a4pd counts data words from 1, so word 13 written
        // there is element 12 here.
        std::vector<int32_t> w = kvroots::dataWords(record);
        kvroots::select(source);
        return w;
    }
    // The CAD environment member reaching the environment record (member -8-> -4-> -8->).
    int32_t environmentOf(int32_t environment)
    {
        int32_t set = 0, member = 0;
        m_a5iqsi("ＣＡＤ環境", -1, &set);
        // The set is made only when the lookup left its id at 0, so repeated calls share one set.
        if (set == 0) m_a5cs("ＣＡＤ環境", -1, 2, &set);
        EXPECT_EQ(m_a4ci(set, &member), 0);
        // Each call builds a new member and chain, so one environment record can be repaired twice
        // in a test.
        const int32_t x = record(), y = record();
        m_a4l(member, 8, x, 7);
        m_a4l(x, 4, y, 3);
        m_a4l(y, 8, environment, 7);
        return member;
    }
};

TEST_F(Repairs, WindowsPastTheHundredthAreLeftAsTheyWere)
{
    const int32_t sheet = in(source), sheetCopy = in(target);
    copied(sheet, sheetCopy);
    std::vector<int32_t> windows;
    std::vector<int32_t> refs;
    // Twenty windows more than the repair handles.
    for (int i = 0; i < 120; ++i) {
        // The ref holds the source sheet's id, which the repair has to replace; the scope starts
        // with a nonzero word so that its clearing can be seen.
        const int32_t scope = in(target, {4444}), ref = in(target, {sheet});
        refs.push_back(ref);
        // A window names its scope in word 1 and its ref in word 8.
        windows.push_back(in(target, {scope, 0, 0, 0, 0, 0, 0, ref}));
    }
    // The window ids stand in the target's list; the source list has the same length and leads to
    // it through the copy mark.
    const int32_t list = in(source, std::vector<int32_t>(120, 1)), listCopy = in(target, windows);
    copied(list, listCopy);
    const int32_t environment = in(source, {list});
    ASSERT_EQ(b1CSCA(environmentOf(environment), target), 0);
    EXPECT_EQ(currentDb(), source);
    EXPECT_EQ(targetWords(refs[0])[0], sheetCopy);
    // Element 99 is the hundredth window, the last one translated.
    EXPECT_EQ(targetWords(refs[99])[0], sheetCopy);
    EXPECT_EQ(targetWords(refs[100])[0], sheet) << "window 101 is not repaired";
    EXPECT_EQ(targetWords(targetWords(windows[0])[0])[0], 0) << "no work frame: the scope names none";

    // A sheet without copy stops the repair with 2.
    const int32_t lost = in(source);
    kvroots::select(target);
    // The second window lies within the first hundred, so the repair meets this id, which has no
    // copy mark.
    m_a4pd(refs[1], 1, lost);
    kvroots::select(source);
    EXPECT_EQ(b1CSCA(environmentOf(environment), target), 2);
    EXPECT_EQ(currentDb(), source);
}

TEST_F(Repairs, IndexesAreResortedViewsTranslatedAndPicturesDuplicated)
{
    // Two index entries whose owners' copies sort the other way round, each with a list of one id.
    const int32_t ownerA = in(source), ownerB = in(source), itemA = in(source), itemB = in(source);
    // B's copy is made before A's, so it gets the smaller id and the entries must change places.
    const int32_t copyB = in(target), copyA = in(target), copyItemA = in(target), copyItemB = in(target);
    copied(ownerA, copyA);
    copied(ownerB, copyB);
    copied(itemA, copyItemA);
    copied(itemB, copyItemB);
    // Counting from 0, element 1 is the number of entries and each entry takes five words from
    // element 2, with its owner first: A at 2, B at 7. The id lists follow at 2 + 2 * 5 = 12, each
    // a count and its ids, which makes 16 words.
    const int32_t indexRecord = in(target, {0, 2, ownerA, 0, 0, 0, 0, ownerB, 0, 0, 0, 0, 1, itemA, 1, itemB});
    const int32_t index = in(source, {1}), indexCopy = in(target, {indexRecord});
    copied(index, indexCopy);

    // One stored-view slot: its id sits at data word 89 + 2.
    std::vector<int32_t> slots(91, 0);
    slots[0] = 1;
    const int32_t viewed = in(source), viewedCopy = in(target);
    copied(viewed, viewedCopy);
    // Word 91 counted from 1 is element 90 here.
    slots[90] = viewed;
    const int32_t views = in(source, slots), viewsCopy = in(target, slots);
    copied(views, viewsCopy);

    const int32_t picture = in(source, {7, 8, 9});
    // Two slots, the second empty. The picture itself gets no copy mark, so the repair has to make
    // its copy.
    const int32_t pictures = in(source, {2, picture, 0}), picturesCopy = in(target, {2, picture, 0});
    copied(pictures, picturesCopy);

    // The index is in word 4, the views in word 5 and the pictures in word 8; the zero words name
    // no record and are passed over.
    const int32_t environment = in(source, {0, 0, 0, index, views, 0, 0, pictures});
    ASSERT_EQ(b1CSCA(environmentOf(environment), target), 0);

    const std::vector<int32_t> entries = targetWords(indexRecord);
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[2], copyB) << "entries are sorted by their new ids";
    EXPECT_EQ(entries[7], copyA);
    EXPECT_EQ(targetWords(viewsCopy)[90], viewedCopy);
    const std::vector<int32_t> shown = targetWords(picturesCopy);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1], picture) << "the picture is duplicated into the target";
    EXPECT_EQ(targetWords(shown[1]), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(shown[2], 0) << "an empty slot stays empty";

    // An index record shorter than its count says.
    kvroots::select(target);
    // Five words cannot hold two entries of five words after the two leading ones, so the repair
    // ends with 1.
    m_a4pdsz(indexRecord, 5);
    kvroots::select(source);
    EXPECT_EQ(b1CSCA(environmentOf(environment), target), 1);
}

TEST_F(Repairs, EnvironmentWithoutItsRecordIsLeftAlone)
{
    int32_t set = 0, member = 0;
    m_a5iqsi("ＣＡＤ環境", -1, &set);
    if (set == 0) m_a5cs("ＣＡＤ環境", -1, 2, &set);
    // The member gets none of the links that environmentOf adds, so there is no record to repair
    // and the result is 0.
    ASSERT_EQ(m_a4ci(set, &member), 0);
    EXPECT_EQ(b1CSCA(member, target), 0);
}

TEST_F(Repairs, SheetGroupViewDataIsTranslated)
{
    const int32_t owner = in(source), ownerCopy = in(target);
    copied(owner, ownerCopy);
    // The group's own attribute record: [item, bytes, value] blocks from data word 8.
    std::vector<int32_t> own(7, 0);
    // Item 49001 fills elements 7 to 9 with its value 77 last. Item 49008 starts at element 10,
    // and its 20 bytes are five words from element 12, where the owner's id stands.
    own.insert(own.end(), {49001, 4, 77, 49008, 20, owner, 1, 2, 3, 4});
    const int32_t groupAttributes = in(target, own);
    const int32_t group = record();
    kvroots::select(target);
    // Made while the target is selected, so the group and its copy lie in different databases.
    const int32_t groupCopy = record();
    kvroots::select(source);
    copied(group, groupCopy);
    kvroots::select(target);
    m_a4l(groupCopy, 6, groupAttributes, 0);
    kvroots::select(source);
    ASSERT_EQ(b1CSCATwin(group, target), 0) << "no range frame: only the group's own item";
    EXPECT_EQ(targetWords(groupAttributes)[12], ownerCopy);
    EXPECT_EQ(targetWords(groupAttributes)[9], 77) << "other items are left alone";

    // A range frame with one view whose items 49008-49010 name source records.
    kvroots::select(target);
    m_a4pd(groupAttributes, 13, owner);  // as copied, before any repair
    int32_t frames = 0, frame = 0;
    m_a5cs("ST.範囲枠", -1, 2, &frames);
    ASSERT_EQ(m_a4ci(frames, &frame), 0);
    m_a4l(groupCopy, 8, frame, 7);
    const int32_t view = record();
    int32_t viewAttributes = 0;
    m_a4cd(&viewAttributes);
    m_a4lh(frame, 4, view, 1);
    m_a4l(view, 6, viewAttributes, 0);
    kvroots::select(source);
    // Only live gets a link from a cell and a copy mark; gone has neither.
    const int32_t cell = record(), live = in(source), gone = in(source), liveCopy = in(target);
    m_a4l(cell, 5, live, 0);
    copied(live, liveCopy);
    m_a4finf(gone);
    attributes()[std::pair{viewAttributes, 49008}] = {owner, 1, 2, 3, 4};
    // Words 1 and 5 are ids here. The entry for gone becomes 0 and the length stays at six words,
    // since the other words keep their positions.
    attributes()[std::pair{viewAttributes, 49009}] = {owner, 1, 9, 9, gone, 0};
    // A plain list of ids, so an id without a copy is taken out and the list shrinks from two
    // words to one.
    attributes()[std::pair{viewAttributes, 49010}] = {live, gone};
    // The group's own item was already translated by the first call, which is why its source id
    // was written back above.
    ASSERT_EQ(b1CSCATwin(group, target), 0);
    auto value = [&](int32_t item) { return attributes()[std::pair{viewAttributes, item}]; };
    EXPECT_EQ(value(49008)[0], ownerCopy);
    EXPECT_EQ(value(49009), (std::vector<int32_t>{ownerCopy, 1, 9, 9, 0, 0}))
        << "an entry whose record has no copy gets 0";
    EXPECT_EQ(value(49010), std::vector<int32_t>{liveCopy}) << "deleted figures are dropped";

    // Never marked as copied; the result is 2 and the source is still selected afterwards.
    const int32_t orphan = record();
    EXPECT_EQ(b1CSCATwin(orphan, target), 2) << "a group without copy";
    EXPECT_EQ(currentDb(), source);
}

}  // namespace kvshell_idrepair_test
