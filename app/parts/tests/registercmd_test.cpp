// Registering elements as parts through the dialog: one undo step a part,
// an overwrite refused when the elements place the part itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "db/readsettings.h"
#include "hlwa4/relation.h"
#include "materials/api.h"
#include "parts/content.h"
#include "parts/current.h"
#include "parts/command.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts/pictures.h"
#include "parts/register.h"
#include "shell/undo.h"
#include "window/modal.h"

namespace registercmd_test {

// Relation number under which a part holds its content. The tests below read a part's content as
// `related(part, kAttached)`, so an empty list means that nothing was attached.
constexpr int32_t kAttached = 8;

// What the scripted user answers: the selections one after another (an
// empty one ends the selection with a cancel), the dialog's names.
struct Answers {
    std::vector<std::vector<int32_t>> selections;
    // The defaults name a part the drawing does not hold yet. Tests of an overwrite set the class
    // to 分類1 and the name to P1, which is how the fixture's `part_` is addressed.
    std::string cls = "家具", name = "机";
    int32_t dialogs = 0;
    int32_t disturb = 0;  // a read frame the dialog leaves set
};
// The hooks are plain function pointers and can carry no state of their own, so the script lives
// in a function static that tests fill and `SetUp` resets.
Answers& answers()
{
    static Answers a;
    return a;
}

int32_t select(int32_t* keys, int32_t capacity, int32_t* count)
{
    return partstest::pickNext(answers().selections, keys, capacity, count);
}

// Answers in place of the user. Names go out as bytes plus a length in bytes, with no terminator,
// so the lengths alone tell the command where they end.
int32_t dialog(const int32_t*, int32_t, double* frame, char* cls, int32_t* clsLength, char* name, int32_t* nameLength)
{
    ++answers().dialogs;
    // Whatever the dialog leaves behind, the command gives back.
    if (answers().disturb) {
        // A nonzero `disturb` makes the dialog leave both the read frame and cursor shape 3
        // behind. With the default 0 the state is untouched and the other tests are not affected.
        a7SetReadFrame(answers().disturb, 0);
        mySetCursorShape(3);
    }
    // Three unit vectors followed by a zero triple: a frame that neither turns nor shifts what is
    // registered.
    const double at[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(frame, at, sizeof at);
    std::memcpy(cls, answers().cls.data(), answers().cls.size());
    *clsLength = static_cast<int32_t>(answers().cls.size());
    std::memcpy(name, answers().name.data(), answers().name.size());
    *nameLength = static_cast<int32_t>(answers().name.size());
    return 0;
}

// Succeeds with an empty name; the other outputs are not written.
int32_t noName(char*, int32_t, int32_t*, int32_t* length)
{
    *length = 0;
    return 0;
}
// Succeeds without writing its outputs, so the caller's own values stand.
int32_t noFrame(double*, int32_t*, int32_t*) { return 0; }

class Registering : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        abMakeIntoPart = 0;
        answers() = {};
        // Static because the command is handed the address and calls through it after `SetUp` has
        // returned. The order of the four entries is the order of the struct's fields: name,
        // selection, dialog, frame.
        static const kv::parts::RegisterHooks hooks{&noName, &select, &dialog, &noFrame};
        kv::parts::setRegisterHooks(&hooks);
    }
    void TearDown() override
    {
        kv::parts::setRegisterHooks(nullptr);
        PartContent::TearDown();
    }
    static std::string caption()
    {
        char text[64] = {};
        const int32_t n = undo_step_caption(text, 64);
        // A negative length from the undo call is clamped to 0 and gives an empty string instead
        // of a huge size.
        return std::string(text, static_cast<size_t>(std::max(n, 0)));
    }
    // The status is ignored and the id starts at 0, so the tests read 0 as "no part of that name".
    static int32_t find(const std::string& name)
    {
        int32_t id = 0;
        abFindName(name.data(), static_cast<int32_t>(name.size()), &id);
        return id;
    }
};

// Mode 4 takes no keys from the caller; the selection hook supplies them. The first answer gives
// three elements and leads to the dialog, the empty second one ends the loop, so exactly one part
// results.
TEST_F(Registering, TheDialogsNameBecomesAPartHoldingTheSelectionInOneStepAndTheLoopAsksAgain)
{
    const auto keys = elements(4, 4);
    ASSERT_EQ(keys.size(), 3u);
    answers().selections = {keys, {}};
    int32_t before = 0, after = 0, part = -1;
    // The current database is noted before and compared after, so a command that switched
    // databases and did not switch back would show here.
    m_a2qvcb(&before);
    EXPECT_EQ(abycrt(4, nullptr, 0, &part), 0);
    const int32_t made = find("机");
    ASSERT_GT(made, 0);
    EXPECT_EQ(related(made, kAttached).size(), 3u) << "each element attached";
    EXPECT_EQ(caption(), "部品化");
    EXPECT_EQ(answers().dialogs, 1) << "the second selection was cancelled";
    EXPECT_EQ(part, -1) << "mode 4 hands back no part for internal parts";
    EXPECT_EQ(abHiddenPart, 1);
    EXPECT_EQ(abCurrentPart, 0);
    m_a2qvcb(&after);
    EXPECT_EQ(after, before);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(find("机"), 0) << "one step undoes the part";
}

TEST_F(Registering, TheReadFrameAndCursorAreGivenBack)
{
    const auto keys = elements(4, 4);
    int32_t frame = 0;
    // A fresh record serves as the read frame because its id is nonzero, which `disturb` needs to
    // take effect.
    ASSERT_EQ(m_a4cd(&frame), 0);
    answers().disturb = frame;
    int32_t targetBefore = 0, attrBefore = 0, cursorBefore = 0;
    a7GetReadFrame(&targetBefore, &attrBefore);
    myGetCursorShape(&cursorBefore);
    // If the cursor already had shape 3, the dialog's change would be invisible and the last check
    // would prove nothing.
    ASSERT_NE(cursorBefore, 3);
    int32_t part = 0;
    EXPECT_EQ(abycrt(3, keys.data(), 1, &part), 0);
    EXPECT_NE(part, 0);
    int32_t target = -1, attr = -1, cursor = -1;
    a7GetReadFrame(&target, &attr);
    myGetCursorShape(&cursor);
    EXPECT_EQ(target, targetBefore);
    EXPECT_EQ(attr, attrBefore);
    EXPECT_EQ(cursor, cursorBefore);
}

// Mode 3 works on the keys passed in, here two of the three, and never needs the scripted
// selections, which stay empty. It hands the part's id back through the last argument.
TEST_F(Registering, TheEditCommandsModeRunsOncePassingThePartBack)
{
    const auto keys = elements(4, 4);
    int32_t part = 0;
    EXPECT_EQ(abycrt(3, keys.data(), 2, &part), 0);
    EXPECT_EQ(part, find("机"));
    EXPECT_EQ(related(part, kAttached).size(), 2u);
    EXPECT_EQ(answers().dialogs, 1);
}

TEST_F(Registering, AnOverwriteDeletesTheOldPartsMenuRecords)
{
    const auto keys = elements(4, 4);
    ASSERT_GE(keys.size(), 2u);
    int32_t menu = 0;
    ASSERT_EQ(m_a4cd(&menu), 0);
    // Hangs a record on the part through relation 32. The overwrite must delete that record as
    // well as the link, while the part keeps its id and gets one new element as content.
    m_a4l(part_, 32, menu, 0);
    answers().cls = "分類1";
    answers().name = "P1";
    int32_t part = 0;
    ASSERT_EQ(abycrt(3, keys.data(), 1, &part), 0);
    ASSERT_EQ(part, part_);
    EXPECT_EQ(m_a4vc(menu), 0);
    EXPECT_EQ(m_a4sfn(part_, 32), 0);
    EXPECT_EQ(related(part_, kAttached).size(), 1u);
}

TEST_F(Registering, AnOverwriteByElementsPlacingThePartItselfIsRefusedAndLeavesIt)
{
    auto keys = elements(4, 4);
    int32_t part = 0;
    answers().cls = "分類1";
    answers().name = "P1";
    // A first, allowed overwrite gives the part known content, so the refused one has something to
    // leave unchanged.
    ASSERT_EQ(abycrt(3, keys.data(), 1, &part), 0);
    ASSERT_EQ(part, part_) << "the existing part overwritten";
    const std::vector<int32_t> content = related(part_, kAttached);
    ASSERT_EQ(content.size(), 1u);
    // An element placing P1 among the new content.
    int32_t placing = 0;
    ASSERT_EQ(m_a4ck(&placing), 0);
    // Relations 21 and 20 are the two ends of a placement: 21 on the element leads to the part, 20
    // on the part back to the element. Taking this element as content would make P1 contain
    // itself.
    m_a4l(placing, 21, part_, 20);
    // `keys[1]` is acceptable by itself, so the result 150 can only come from the placing element,
    // and it refuses the whole selection.
    const std::vector<int32_t> picked = {keys[1], placing};
    part = 0;
    EXPECT_EQ(abycrt(3, picked.data(), 2, &part), 150);
    EXPECT_EQ(related(part_, kAttached), content);
}

// The figures whose points the check refuses.
std::vector<int32_t>& refusedPoints()
{
    static std::vector<int32_t> r;
    return r;
}

TEST_F(Registering, APlacedPartTakesNewContentOnlyWhenEveryElementGivesItsPoints)
{
    // The destructor puts the table back even when a failed `ASSERT_` leaves the test early;
    // otherwise later tests would run with the double.
    struct Restore {
        MaterialsApi saved = kv::materials::api();
        ~Restore() { kv::lateTable<MaterialsApi>().install(&saved); }
    } restore;
    MaterialsApi m = restore.saved;
    // Only this entry is replaced. It returns 1 for an id on the refused list and 0 for the rest;
    // it has no captures, so it reads the list through `refusedPoints()`.
    m.apcpts = [](int32_t figure, int32_t) -> int32_t {
        const auto& r = refusedPoints();
        return std::find(r.begin(), r.end(), figure) != r.end() ? 1 : 0;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    const auto keys = elements(4, 4);
    ASSERT_GE(keys.size(), 3u);
    answers().cls = "分類1";
    answers().name = "P1";
    // Unplaced: the check does not run.
    refusedPoints() = {keys[0]};
    int32_t part = 0;
    ASSERT_EQ(abycrt(3, keys.data(), 1, &part), 0);
    ASSERT_EQ(part, part_);
    const std::vector<int32_t> content = related(part_, kAttached);
    // A placement of P1 elsewhere in the drawing.
    int32_t placed = 0;
    ASSERT_EQ(m_a4ck(&placed), 0);
    m_a4pdsz(placed, 2);
    m_a4pd(placed, 1, 1);
    // This link is what makes P1 a placed part, and from here on the points of new content are
    // checked.
    m_a4l(placed, 21, part_, 20);
    refusedPoints() = {keys[2]};
    const std::vector<int32_t> two = {keys[1], keys[2]};
    part = 0;
    EXPECT_EQ(abycrt(3, two.data(), 2, &part), 150);
    EXPECT_EQ(related(part_, kAttached), content) << "the refused content leaves the part as it was";
    // Elements that all give their points are taken.
    part = 0;
    // `keys[2]` is still on the refused list but is not passed, so the same placed part now
    // accepts its new content.
    EXPECT_EQ(abycrt(3, &keys[1], 1, &part), 0);
    EXPECT_EQ(part, part_);
    EXPECT_NE(related(part_, kAttached), content);
}

// The status is 0 although nothing was registered. A caller has to look at the part, which is 0,
// to tell this from success.
TEST_F(Registering, AParametricPartIsNotOverwritten)
{
    partstest::intParamRecord(part_, {"A"}, {1});
    const auto keys = elements(4, 4);
    answers().cls = "分類1";
    answers().name = "P1";
    int32_t part = 0;
    EXPECT_EQ(abycrt(3, keys.data(), 1, &part), 0);
    EXPECT_EQ(part, 0);
    EXPECT_TRUE(related(part_, kAttached).empty());
}

// Command 207: the elements registered as a generic part go into the chosen
// parts-database file; the drawing is left as it was.
TEST_F(Registering, AGenericPartGoesIntoTheChosenFileAndNotIntoTheDrawing)
{
    const std::string file = dir_.file("GENERIC.klv3");
    // Read while the drawing is current, because the same call after the switch below would report
    // the file's layout.
    const int32_t layout = m_a4qrmod();
    ASSERT_EQ(abOpenDbSlot(1, file.data(), int32_t(file.size()), 3), 0);
    int32_t saved = 0, previous = 0;
    m_a2qvcb(&saved);
    // The file laid out as the drawing is: the copy refuses other layouts.
    m_a5xvcb(abGetDbSlotDb(1), &previous);
    m_a4srmod(layout);
    m_a5xvcb(saved, &previous);
    ASSERT_EQ(abCloseDbSlot(1, "OVER"), 0);
    abSetChosenDbName(file.data(), int32_t(file.size()));
    const auto keys = elements(4, 4);
    // One selection and then a cancel, so the command files a single part.
    answers().selections = {keys, {}};
    answers().name = "汎用机";
    kv::parts::writeSessionFlags() = 1;
    int32_t first = -1, second = 0;
    abRegisterGenericPart(&first, &second);
    ASSERT_GT(first, 0) << "the file's copy";
    EXPECT_EQ(find("汎用机"), 0) << "the drawing keeps no part";
    EXPECT_EQ(kv::parts::writeSessionFlags() & 2, 2) << "the file is written at the session's end";
    // Ids belong to the current database, so `first` can be read only while the file's is current.
    // Results are kept in locals and the drawing is made current again before they are checked.
    m_a5xvcb(abGetDbSlotDb(1), &previous);
    char name[32] = {};
    int32_t length = 0;
    const bool valid = m_a4vc(first) != 0;
    if (valid) m_a5gnamx(first, 1, name, 32, &length);
    // Relation 15 leads from the part to its class; 0 stands for none or more than one.
    const int32_t cls = valid && m_a4sfn(first, 15) == 1 ? m_a4sf1(first, 15) : 0;
    m_a5xvcb(saved, &previous);
    EXPECT_TRUE(valid);
    EXPECT_EQ(std::string(name, size_t(std::max(length, 0))), "汎用机");
    EXPECT_NE(cls, 0) << "in a class of the file";
    kv::parts::writeSessionFlags() = 0;
    abCloseDbSlot(1, "CANCEL");
    abSetChosenDbName(nullptr, 0);
}

}  // namespace registercmd_test
