// Renaming, reclassifying and deleting the drawing's internal parts and
// classes: refusals that keep the dialogue going or end it, one undo step a
// change, reserved names refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "parts/current.h"
#include "parts/maintain.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/undo.h"

namespace internalmaint_test {

struct Report {
    std::string routine;
    int32_t number, value;
    bool operator==(const Report&) const = default;
};

// The scripted user: names typed one after another (then empty ones), the
// new names for the input box (then a cancel), the answers (then OK).
struct Script {
    std::vector<std::string> names, classNames, newNames;
    std::vector<int32_t> answers, asked;
    std::vector<Report> reports;
};
Script& script()
{
    static Script s;
    return s;
}

int32_t name(char* out, int32_t size, int32_t* flag, int32_t* length)
{
    *flag = 0;
    return partstest::typeNext(script().names, out, size, length);
}
int32_t className(char* out, int32_t size, int32_t* flag, int32_t* length)
{
    *flag = 0;
    return partstest::typeNext(script().classNames, out, size, length);
}
int32_t newName(const char*, int32_t, char* out, int32_t capacity, int32_t* length)
{
    if (script().newNames.empty()) return 1;  // cancelled
    return partstest::typeNext(script().newNames, out, capacity, length);
}
int32_t ask(int32_t number)
{
    script().asked.push_back(number);
    int32_t answer = 1;
    partstest::takeNext(script().answers, &answer);
    return answer;
}
int32_t shown(int32_t) { return 0; }
void sink(const char* routine, int32_t number, int32_t value) { script().reports.push_back({routine, number, value}); }

class Internal : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        script() = {};
        b1SetMessageSink(&sink);
        static const kv::parts::InternalHooks hooks{&shown, &name, &className, &ask, &newName};
        kv::parts::setInternalHooks(&hooks);
    }
    void TearDown() override
    {
        kv::parts::setInternalHooks(nullptr);
        b1SetMessageSink(nullptr);
        PartContent::TearDown();
    }
    static int32_t find(const std::string& n)
    {
        int32_t id = 0;
        abFindName(n.data(), int32_t(n.size()), &id);
        return id;
    }
    static int32_t classOf(int32_t part) { return m_a4sfn(part, 15) == 1 ? m_a4sf1(part, 15) : 0; }
    static std::string caption()
    {
        char text[64] = {};
        const int32_t n = undo_step_caption(text, 64);
        return std::string(text, size_t(std::max(n, 0)));
    }
    // A placement of the part, inside another part when given.
    static int32_t place(int32_t part, int32_t inside = 0)
    {
        int32_t instance = 0;
        EXPECT_EQ(m_a4ck(&instance), 0);
        m_a4pdsz(instance, 2);
        m_a4pd(instance, 1, 100);
        m_a4l(part, 20, instance, 21);
        if (inside != 0) m_a4l(inside, 8, instance, 7);
        return instance;
    }
};

// The same name or a cancelled box changes nothing and asks for the next
// part; a new name is one step.
TEST_F(Internal, ARenameToTheSameNameOrACancelChangesNothingAndAsksAgain)
{
    script().names = {"P1", "P1", "P1"};
    script().newNames = {"P1"};  // then the box is cancelled
    ASSERT_EQ(ABYNMM(), 0);
    EXPECT_EQ(find("P1"), part_);
    EXPECT_TRUE(script().names.empty()) << "every name was asked for";
    EXPECT_TRUE(script().reports.empty());

    script().names = {"P1"};
    script().newNames = {"Q1"};
    ASSERT_EQ(ABYNMM(), 0);
    EXPECT_EQ(find("Q1"), part_);
    EXPECT_EQ(find("P1"), 0);
    EXPECT_EQ(caption(), "部品名変更");
    ASSERT_EQ(undo_back(1), 0);
    abResetDbCaches();
    abSelectDbSlot(1);
    EXPECT_EQ(find("P1"), part_) << "one step back";
}

TEST_F(Internal, AMoveIntoItsOwnClassChangesNothingAndAClassHoldingTheNameIsRefused)
{
    int32_t other = 0, twin = 0;
    ASSERT_EQ(abFindOrAddEntry(0, 1, "分類2", -1, 1, &other), 0);
    ASSERT_EQ(abRegisterName("P1", 2, &twin), 0);
    const int32_t home = classOf(part_);
    ASSERT_NE(home, other);
    script().names = {"P1", "P1"};
    script().classNames = {"分類1", "分類2"};
    abOpenDrawingItemInSlot(home, 1);
    ASSERT_EQ(ABYBUM(), 0);
    EXPECT_EQ(classOf(part_), home);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYBUM", 10014, 0}}));

    script() = {};
    const int32_t lone = newPart("P3");
    script().names = {"P3"};
    script().classNames = {"分類2"};
    abOpenDrawingItemInSlot(home, 1);
    ASSERT_EQ(ABYBUM(), 0);
    EXPECT_EQ(classOf(lone), other);
    EXPECT_EQ(caption(), "分類変更");
}

// A part placed inside another part is kept and the dialogue goes on; one
// placed in the 2D CAD group ends it; a deletion takes its placements.
TEST_F(Internal, ADeletionRefusesPartsPlacedInPartsOrInThe2DGroup)
{
    // Parts are members of the parts set: a placement inside one is in the parts database.
    const int32_t holder = newPart("Holder");
    place(part_, holder);
    const int32_t flat = newPart("Flat");
    int32_t group = 0;
    m_a5cs("２ＤＣＡＤ群", int32_t(std::strlen("２ＤＣＡＤ群")), 2, &group);
    ASSERT_NE(group, 0);
    m_a4ls(group, place(flat));
    const int32_t gone = newPart("Gone");
    script().names = {"P1", "Flat", "Gone"};
    ASSERT_EQ(ABYDLM(), 0);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYDLM", 18, 0}, {"ABYDLM", 7, 0}}));
    EXPECT_EQ(find("P1"), part_);
    EXPECT_EQ(find("Flat"), flat);
    EXPECT_EQ(script().asked, (std::vector<int32_t>{788})) << "asked for the flat part only";
    EXPECT_EQ(find("Gone"), gone) << "the command ended before it";

    script() = {};
    script().names = {"Gone"};
    ASSERT_EQ(ABYDLM(), 0);
    EXPECT_EQ(find("Gone"), 0);
    EXPECT_EQ(script().asked, (std::vector<int32_t>{723}));
    EXPECT_EQ(caption(), "部品削除");
}

TEST_F(Internal, AClassIsRenamedButNotToAReservedName)
{
    script().classNames = {"分類1", "分類1", "分類1"};
    script().newNames = {"窓", "　空き", "家具"};
    ASSERT_EQ(abRenameClass(), 0);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYNMM", 17, 0}, {"ABYNMM", 17, 0}}));
    int32_t cls = 0;
    EXPECT_EQ(abFindClass("家具", -1, &cls), 0);
    EXPECT_EQ(cls, classOf(part_));
    EXPECT_EQ(caption(), "分類名変更");
}

// A class whose part lies inside another part stays and the dialogue goes
// on; an unplaced class goes with its parts in one step.
TEST_F(Internal, AClassDeletionKeepsAClassWhosePartIsPlacedInAPart)
{
    int32_t spare = 0, loose = 0;
    ASSERT_EQ(abFindOrAddEntry(0, 1, "分類2", -1, 1, &spare), 0);
    ASSERT_EQ(abRegisterName("Loose", 5, &loose), 0);
    int32_t third = 0, holder = 0;
    ASSERT_EQ(abFindOrAddEntry(0, 1, "分類3", -1, 1, &third), 0);
    ASSERT_EQ(abRegisterName("Holder", 6, &holder), 0);
    place(part_, holder);
    script().classNames = {"分類1", "分類2"};
    ASSERT_EQ(ABYDBM(), 0);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYDBM", 18, 0}}));
    EXPECT_NE(m_a4vc(part_), 0);
    EXPECT_NE(classOf(part_), 0) << "still in its class";
    EXPECT_EQ(script().asked, (std::vector<int32_t>{723}));
    EXPECT_EQ(m_a4vc(loose), 0);
    EXPECT_EQ(m_a4vc(spare), 0);
    EXPECT_EQ(caption(), "分類削除");
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_NE(m_a4vc(spare), 0) << "one step back";
}

// The list popup's deletion of the current part: none current, placed in a
// part, cancelled, then deleted in one step.
TEST_F(Internal, ThePopupDeletesTheCurrentPartAfterAnOk)
{
    abCurrentPart = 0;
    EXPECT_EQ(abmhyo_del(), 9);
    const int32_t holder = newPart("Holder");
    const int32_t inner = place(part_, holder);
    abCurrentPart = part_;
    EXPECT_EQ(abmhyo_del(), 2);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABMHYO", 18, 0}}));
    m_a4d(holder, 8, inner, 7);
    script() = {};
    script().answers = {2};
    EXPECT_EQ(abmhyo_del(), 1);
    EXPECT_EQ(script().asked, (std::vector<int32_t>{788}));
    EXPECT_NE(m_a4vc(part_), 0);
    EXPECT_EQ(abmhyo_del(), 0);
    EXPECT_EQ(m_a4vc(part_), 0);
    EXPECT_EQ(abCurrentPart, 0);
    EXPECT_EQ(caption(), "部品削除");
}

}  // namespace internalmaint_test

namespace internalmaint_test {

// A part placed 50,001 times goes with its placements in batches of 50,000,
// one undo step, which gives every placement back.
TEST_F(Internal, APartPlacedMoreThanABatchIsDeletedInOneStep)
{
    constexpr int32_t kPlacements = 50'001;
    const int32_t many = newPart("Many");
    std::vector<int32_t> placed;
    placed.reserve(kPlacements);
    for (int32_t i = 0; i < kPlacements; ++i) placed.push_back(place(many));
    ASSERT_EQ(m_a4sfn(many, 20), kPlacements);
    script().names = {"Many"};
    ASSERT_EQ(ABYDLM(), 0);
    EXPECT_EQ(script().asked, (std::vector<int32_t>{788}));
    EXPECT_EQ(find("Many"), 0);
    EXPECT_EQ(m_a4vc(many), 0);
    EXPECT_EQ(m_a4vc(placed.front()), 0);
    EXPECT_EQ(m_a4vc(placed[50'000]), 0) << "the second batch's one placement";
    EXPECT_EQ(std::count_if(placed.begin(), placed.end(), [](int32_t p) { return m_a4vc(p) != 0; }), 0);
    EXPECT_EQ(caption(), "部品削除");
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(find("Many"), many) << "one step back";
    EXPECT_EQ(m_a4sfn(many, 20), kPlacements);
}

}  // namespace internalmaint_test
