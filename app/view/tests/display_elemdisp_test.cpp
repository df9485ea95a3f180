// The element display of one target: limit boxes, the element's list and
// the window restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "hlwa4/area.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "materials/api.h"
#include "view/checks.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "window/gllight.h"

namespace display_elemdisp_test {

struct Log {
    float elemBox[6] = {0, 0, 0, 1, 1, 0};
    int32_t displays = 0;
    float widthSeen = -1;  // the renderer's remembered width and line type when the element is played
    int32_t lineTypeSeen = -1;
    std::vector<double> materials;  // the renderer's materials when the element is played
};
Log& log()
{
    static Log l;
    return l;
}

int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

class ElemDisplay : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        AoDisplayHooks h{};
        h.elemDisplay = [](int32_t, int32_t, int32_t, double*, int32_t, double*, int32_t, double*, int32_t, float* box,
                           int32_t* flags) -> int32_t {
            ++log().displays;
            log().widthSeen = ajwAttrState().lineWidth;
            log().lineTypeSeen = ajwAttrState().lineType;
            int32_t n = 0;
            const double* m = agMaterials(&n);
            log().materials.assign(m, m + (m ? n : 0));
            std::memcpy(box, log().elemBox, sizeof log().elemBox);
            *flags = 0x3;
            return 0;
        };
        aoSetDisplayHooks(&h);
        kvtest::GlRecorder::get().knowLists(600, 1000);
    }
    void TearDown() override
    {
        aoSetDisplayHooks(nullptr);
        awSetLimitBoxPool(nullptr, nullptr);
        WinRestoreMode = 0;
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    // Window 1 with one limit box of kind over (0,0,0)-(10,10,10).
    void limitBox(int32_t kind)
    {
        desc_ = {4, 4, 0, 7, 1, 1, 0, 0};
        cells_.assign(4 * 7, 0);
        int32_t cell = 0;
        ASSERT_EQ(m_a0ga(desc_.data(), cells_.data(), &cell), 0);
        const int32_t words[7] = {kind, bits(0), bits(0), bits(0), bits(10), bits(10), bits(10)};
        ASSERT_EQ(m_a0putn(desc_.data(), cells_.data(), cell, 1, 7, words), 0);
        kv::view::table().limitBoxArea[0] = {cell, 1};
        awSetLimitBoxPool(desc_.data(), cells_.data());
    }
    // Target 1: element 700 of window 1.
    void target()
    {
        aoOwnSetsForAll(1);
        const int32_t in[4] = {700, 0, 3, bits(0.65f)};
        EXPECT_EQ(alect2(1, in, &set_, 1), 0);
        aoOwnSetsForAll(0);
        ASSERT_EQ(aoDispPrepare(700), 0);
        awMakeCurrent(1, 0);
    }
    static int32_t show(float out[7])
    {
        std::vector<double> raw(16), recs(16), proj(16);
        return aopdsp(1, 0, 700, raw.data(), 16, recs.data(), 16, proj.data(), 16, out);
    }
    // Element 700's box in window 1 as its display set keeps it, which the
    // limit boxes are checked against.
    void storedBox(const float box[6])
    {
        int32_t rec[11] = {700};
        for (int k = 0; k < 6; ++k) rec[1 + k] = bits(box[k]);
        rec[7] = 3;
        rec[8] = 1;
        ASSERT_EQ(aoIdxPutOver(set_, rec, 1), 0);
    }
    std::vector<int32_t> desc_, cells_;
    int32_t set_ = 0;
};

TEST_F(ElemDisplay, LimitBoxesOfKindZeroTakeWhatLiesInsideWithinTheTolerance)
{
    ASSERT_EQ(make(1, 1), 0);
    target();
    struct Case {
        int32_t kind;
        float box[6];
        int32_t result;
    };
    const Case cases[] = {
        {0, {1, 1, 1, 9, 9, 9}, 0},        {0, {0, 0, 0, 10.0005f, 10, 10}, 0},  // touches within the tolerance 0.001
        {0, {5, 5, 5, 12, 9, 9}, -1},                                            // crosses the border
        {1, {5, 5, 5, 12, 9, 9}, 0},                                             // kind 1: overlapping is enough
        {1, {20, 20, 20, 30, 30, 30}, -1},                                       // apart
    };
    for (const Case& c : cases) {
        limitBox(c.kind);
        storedBox(c.box);
        float out[7] = {};
        EXPECT_EQ(show(out), c.result) << c.kind << " " << c.box[3];
        if (c.result == -1) {
            EXPECT_EQ(azerr, -1);
        }
    }
}

TEST_F(ElemDisplay, TheElementIsDrawnIntoItsOwnListOutsideARestore)
{
    ASSERT_EQ(make(1, 1), 0);
    target();
    float out[7] = {};
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(show(out), 0);
        EXPECT_EQ(rec->texts({"glNewList", "glEndList"}),
                  (std::vector<std::string>{"glNewList(700, GL_COMPILE)", "glEndList()"}));
    }
    EXPECT_EQ(log().displays, 1);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    int32_t flags = 0;
    std::memcpy(&flags, &out[6], sizeof flags);
    EXPECT_EQ(flags & 0x3, 0x3);
    // During a window restore no list is opened.
    WinRestoreMode = 1;
    kvtest::GlRecording rec;
    ASSERT_EQ(show(out), 0);
    EXPECT_EQ(rec->count("glNewList"), 0);
    EXPECT_EQ(log().displays, 2);
    // Member lists only: the element itself is not displayed.
    WinRestoreMode = 0;
    aoSetBuildMode(2);
    ASSERT_EQ(show(out), 0);
    aoSetBuildMode(0);
    EXPECT_EQ(log().displays, 2);
    // A target outside the list has no box.
    std::vector<double> b(16);
    EXPECT_EQ(aopdsp(5, 0, 700, b.data(), 16, b.data(), 16, b.data(), 16, out), 16);
}

// A figure without target attributes is compiled from the plain line,
// whatever the renderer played before it (a temporary figure's 0.3 pen, a
// dashed line): what the figure puts back around its text is then its own,
// as when the drawing is opened in a fresh session. Its list sets no width
// of its own, so a highlight still draws it thick.
TEST_F(ElemDisplay, AFigureWithoutTargetAttributesIsCompiledFromThePlainLine)
{
    ASSERT_EQ(make(1, 1), 0);
    target();
    ajwAttrState().lineWidth = 0.3f;
    ajwAttrState().lineType = 5;
    float out[7] = {};
    kvtest::GlRecording rec;
    ASSERT_EQ(show(out), 0);
    EXPECT_EQ(log().widthSeen, 0.0f);
    EXPECT_EQ(log().lineTypeSeen, 0);
    EXPECT_EQ(rec->count("glLineWidth"), 0);
}

// A figure with an attribute list goes on from the width its records give,
// wherever among them the width record stands (the list's count is of
// 8-byte words), not from the width drawn before it: a level the figure
// pushes puts that width back (a redone dimension was drawn 4 pixels wide).
TEST_F(ElemDisplay, AFigureWithAnAttributeListGoesOnFromItsRecordsWidth)
{
    ASSERT_EQ(make(1, 1), 0);
    target();
    DispTargetList& list = *aoDispTargets();
    const int32_t savedList = list.attrList, savedCount = list.attrCount;
    const int32_t records[] = {74, 2, 1, 5, 0, 0, 75, 1, 0, 0, 76, 1, bits(0.5f), 0};
    std::memcpy(list.attrs, records, sizeof records);
    list.attrList = 640;
    list.attrCount = int32_t(std::size(records)) / 2;
    ajwAttrState().lineWidth = 1.0f;
    float out[7] = {};
    ASSERT_EQ(show(out), 0);
    EXPECT_EQ(log().widthSeen, 0.5f);
    list.attrList = savedList;
    list.attrCount = savedCount;
}

// A cell's attributes carry no colour while the current colour is switched
// off: its attribute list starts from the foreground, so that neither the colour
// the context drew last (a red axis) nor a transparency record repeating it
// reaches the cell's figures. A colour of their own is kept.
TEST_F(ElemDisplay, AttributesWithoutAColourStartTheirListFromTheForeground)
{
    // Every table colour white but number 5, green.
    const MaterialsApi saved = kv::materials::api();
    MaterialsApi m = saved;
    m.bcGetPaletteColors = [](const char*, int32_t first, int32_t, int32_t* rgb) -> int32_t {
        rgb[0] = rgb[2] = first == 5 ? 0 : 255;
        rgb[1] = 255;
        return 0;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    const int32_t fg = m.bcForegroundColourNo();
    struct Case {
        const char* what;
        std::vector<int32_t> records;
        std::array<int32_t, 4> colour;  // the colour record in force after the play
    };
    const Case cases[] = {
        {"no colour", {75, 1, 0, 0, 76, 1, bits(0.3f), 0}, {1, fg, 0, 0}},
        {"empty colour", {74, 0, 75, 1, 0, 0}, {1, fg, 0, 0}},
        {"own colour", {74, 2, 1, 5, 0, 0, 75, 1, 0, 0}, {1, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        GlAttrState& a = ajwAttrState();
        const float red[4] = {1, 0, 0, 1};
        std::memcpy(a.colour, red, sizeof red);
        const int32_t stale[4] = {0, bits(1), 0, 0};
        std::memcpy(a.colourRecord, stale, sizeof stale);
        kvtest::GlRecording rec;
        ASSERT_EQ(ajNewList(650), 0) << c.what;
        int32_t flags = 0;
        EXPECT_EQ(aoPlayAttrRecords(c.records.data(), int32_t(c.records.size()) / 2, &flags), 0) << c.what;
        ajEndList();
        EXPECT_EQ(std::vector<int32_t>(a.colourRecord, a.colourRecord + 4),
                  std::vector<int32_t>(c.colour.begin(), c.colour.end()))
            << c.what;
        EXPECT_EQ(rec->log().find("glColor4fv(1, 0, 0"), std::string::npos) << c.what << "\n" << rec->log();
    }
    kv::lateTable<MaterialsApi>().install(&saved);
}

// The target's attribute records are the renderer's materials while the
// element is played, and are dropped after it: a few records, and as many
// as the target holds. The list counts them in 8-byte words; taken as
// 32-bit units only their first half (or a record cut short) arrived.
TEST_F(ElemDisplay, TheTargetsAttributesAreTheMaterialsWhileTheElementPlays)
{
    ASSERT_EQ(make(1, 1), 0);
    target();
    const int32_t savedSwitch = AgMaterialSwitch;
    AgMaterialSwitch = 1;
    DispTargetList& list = *aoDispTargets();
    const int32_t savedList = list.attrList, savedCount = list.attrCount;
    // Records of count doubles after their header, each double a distinct value.
    auto records = [](int32_t n, int32_t count) {
        std::vector<double> out;
        for (int32_t r = 0; r < n; ++r) {
            const int32_t header[2] = {80 + r, count};
            double h = 0;
            std::memcpy(&h, header, sizeof h);
            out.push_back(h);
            for (int32_t k = 0; k < count; ++k) out.push_back(100.0 * r + k + 0.25);
        }
        return out;
    };
    const std::vector<double> cases[] = {records(1, 3), records(2, 1), records(4, 27)};
    for (const std::vector<double>& c : cases) {
        SCOPED_TRACE(c.size());
        ASSERT_LE(c.size() * 2, size_t(DispTargetList::kAttrWords));
        list.attrList = 0;
        list.attrCount = int32_t(c.size());
        std::memcpy(list.attrs, c.data(), c.size() * sizeof(double));
        log().materials.clear();
        float out[7] = {};
        ASSERT_EQ(show(out), 0);
        EXPECT_EQ(log().materials, c);
        int32_t left = -1;
        agMaterials(&left);
        EXPECT_EQ(left, 0);
    }
    list.attrList = savedList;
    list.attrCount = savedCount;
    AgMaterialSwitch = savedSwitch;
}

TEST_F(ElemDisplay, RepresentationBoxesNeedThePartsDatabase)
{
    const int32_t recs[1] = {5};
    EXPECT_EQ(aoBRepALBox(0, recs, 1), 3);
    EXPECT_EQ(azerr, 3);
}

}  // namespace display_elemdisp_test

namespace display_elemdisp_test {

// A placed part the element's box found undisplayed in the window is shown
// first, through the part-group display in its member's frame, and the box it
// gives is carried out of that frame into the element's.
TEST_F(ElemDisplay, APartTheBoxFoundUndisplayedIsShownFirstInItsMembersFrame)
{
    ASSERT_EQ(make(1, 1), 0);
    target();
    struct Seen {
        int32_t mode = 0, mark = 0, key = 0, calls = 0;
    };
    static Seen seen;
    seen = Seen{};
    AoDisplayHooks h{};
    aoGetDisplayHooks(&h);
    // A point member at (100, 0, 0), axes doubled and scaled back by 2.
    h.missingPart = [](double* element, int32_t capacity, int32_t* words) -> int32_t {
        const double member[17] = {0, 0, 100, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 2, 2, 2};
        if (capacity < 17) return 0;
        std::copy(member, member + 17, element);
        *words = 17;
        return 42;
    };
    h.groupDisplay = [](int32_t mode, int32_t, int32_t group, int32_t key, double*, int32_t, double*, int32_t, double*,
                        int32_t, float* out) -> int32_t {
        seen.mode = mode, seen.mark = group, seen.key = key, ++seen.calls;
        const float box[6] = {0, 0, 0, 10, 10, 10};
        std::copy(box, box + 6, out);
        const int32_t flags = 0x20;
        std::memcpy(&out[6], &flags, sizeof flags);
        return 0;
    };
    aoSetDisplayHooks(&h);
    float out[7] = {};
    ASSERT_EQ(show(out), 0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.mode, 6);
    EXPECT_EQ(seen.mark, 42);
    EXPECT_EQ(seen.key, 42);
    // The part's box in the member's frame, carried out to the member's place.
    EXPECT_FLOAT_EQ(out[0], 100.0f);
    EXPECT_FLOAT_EQ(out[3], 110.0f);
    int32_t flags = 0;
    std::memcpy(&flags, &out[6], sizeof flags);
    EXPECT_NE(flags & 0x20, 0);
    // Nothing missing: the part display is not asked for.
    h.missingPart = [](double*, int32_t, int32_t* words) -> int32_t {
        *words = 0;
        return 0;
    };
    aoSetDisplayHooks(&h);
    ASSERT_EQ(show(out), 0);
    EXPECT_EQ(seen.calls, 1);
}

// Without an element display run, nothing is reported missing.
TEST(LastMissingPart, NothingIsMissingBeforeAnElementFoundAPart)
{
    double element[4] = {};
    int32_t words = 7;
    EXPECT_EQ(aoLastMissingPart(element, 4, &words), 0);
    EXPECT_EQ(words, 0);
}

}  // namespace display_elemdisp_test
