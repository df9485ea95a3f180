// Memos placed in the drawing: the element in its memo layer, the item made
// on first use, the figure of the anchor and one box naming the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/memos.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "cmdlang/programs.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/attrs.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwaz/latebound.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "layers/services.h"
#include "view/keyset.h"
#include "view/register.h"

namespace memos_test {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;

// Places memos through arMemoPlace and reads them back from the database: the words of the figure,
// the cell and its layer set, the stored value and the entries of a window index. Setup starts the
// attribute services on top of the layer drawing and then loads the command programs. Teardown
// withdraws the key files, the attribute table and the layer services before the drawing goes.
// These are set through free functions, not held in the fixture, so without that step they would
// reach into the next test.
class Memos : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    }
    void TearDown() override
    {
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    // Relation 5 leads from the element to its figure. The result has exactly the words read,
    // header included, and is empty when there is no figure or the read fails, so a size check in
    // the test catches both.
    static std::vector<double> figureOf(int32_t element)
    {
        int32_t figure = 0, n = 0, cursor = 0;
        m_a4sf(element, 5, &figure, 1, &n, &cursor);
        std::vector<double> s(10000);
        int32_t words = 0, mode = 0;
        cursor = 0;
        // The mode is saved, set to 1 for this one read and put back, so that other readers keep
        // the mode they had.
        a7GetNoAttrText(&mode);
        a7SetNoAttrText(1);
        if (n < 1 || a7ReadFigure(figure, s.data(), 10000, &words, &cursor) != 0) words = 0;
        a7SetNoAttrText(mode);
        s.resize(size_t(std::max(words, 0)));
        return s;
    }
    // The name of the layer the element's cell belongs to.
    static std::string layerOf(int32_t element)
    {
        // Two steps lead to the name: relation 1 gives the element's cell, m_a4ss the cell's layer
        // set. An element without a cell gives an empty name, and so does a negative length.
        int32_t cell = 0, n = 0, cursor = 0, set = 0;
        m_a4sf(element, 1, &cell, 1, &n, &cursor);
        if (n < 1) return {};
        m_a4ss(cell, &set);
        char name[48] = {};
        int32_t got = 0;
        m_a5gnamx(set, 1, name, 41, &got);
        return std::string(name, size_t(std::max(got, 0)));
    }
};

TEST_F(Memos, TextAndFileMemosIn3DAnd2DGetTheirCodesLayersAndBoxes)
{
    // The counts add up from the parts: a header and d coordinates for the anchor, then a header
    // and boxCount words for the box. In 3D the text memo has 1 + 3 + 1 + 22 = 27, in 2D 1 + 2 + 1
    // + 16 = 20. The 2D codes are the 3D ones plus 10000.
    struct Case {
        int32_t d, item;
        const char* value;
        int32_t unionCount, anchor, box, boxCount;
        const char* layer;
    } cases[] = {
        {3, 48004, "会議室", 27, 2, 50, 22, "メモ"},
        {2, 48004, "会議室", 20, 10002, 10050, 16, "STメモ"},
        {3, 48007, "PLAN.PNG", 19, 2, 51, 14, "メモ"},
        {2, 48007, "PLAN.PNG", 12, 10002, 10051, 8, "STメモ"},
    };
    const double anchor[3] = {100, 200, 5};
    for (const Case& c : cases) {
        int32_t element = 0;
        ASSERT_EQ(arMemoPlace(c.d, c.item, c.value, int32_t(std::strlen(c.value)), 12.5f, 4.5f, anchor, &element), 0)
            << c.value << " " << c.d;
        const std::vector<double> s = figureOf(element);
        // The count in a header leaves the header itself out, hence one word more: 28 for the
        // first case.
        ASSERT_EQ(s.size(), size_t(c.unionCount) + 1);
        EXPECT_EQ(headerCode16(&s[0]), c.d == 2 ? 10049 : 49);
        EXPECT_EQ(headerCount(&s[0]), c.unionCount);
        EXPECT_EQ(headerCode16(&s[1]), c.anchor);
        EXPECT_EQ(headerCount(&s[1]), c.d);
        // A 2D memo stores two coordinates; the third value of the anchor, 5, is dropped.
        EXPECT_EQ((std::vector<double>(s.begin() + 2, s.begin() + 2 + c.d)),
                  (std::vector<double>(anchor, anchor + c.d)));
        // The box follows the outer header, the anchor's header and d coordinates: word 5 in 3D,
        // word 4 in 2D.
        const double* box = &s[size_t(2 + c.d)];
        EXPECT_EQ(headerCode16(box), c.box);
        EXPECT_EQ(headerCount(box), c.boxCount);
        // The last word names the record and the item; the record holds the value.
        const int32_t record = lowInt(&s.back());
        EXPECT_EQ(highInt(&s.back()), c.item);
        EXPECT_EQ(record, arAttrRecordOf(element));
        char value[64];
        int32_t length = 0;
        ASSERT_EQ(arGetAttrValue(record, c.item, 1, value, 64, &length), 0);
        EXPECT_EQ(std::string(value, size_t(length)), c.value);
        EXPECT_EQ(layerOf(element), c.layer);
        // No text bytes in the stored figure.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data()), s.size() * 8).find("会議室"), std::string::npos);
    }
}

TEST_F(Memos, ItemsFollowTheEndingAndAUserItemOfAnotherTypeIsRefused)
{
    // Upper and lower case count alike, and a folder before the name does not matter. A name
    // without an ending, or with one that is not matched such as jpeg, falls to 48017.
    struct Case {
        const char* path;
        int32_t item;
    } cases[] = {{"PLAN.PNG", 48007},     {"readme", 48017}, {"a.WAV", 48009}, {"b.exe", 48010},
                 {"c:\\x\\N.Txt", 48005}, {"d.tif", 48007},  {"e.jpeg", 48017}};
    for (const Case& c : cases) EXPECT_EQ(arMemoItemOf(c.path, int32_t(std::strlen(c.path))), c.item) << c.path;

    // A text memo twice reuses the item.
    const double anchor[3] = {0, 0, 0};
    int32_t a = 0, b = 0;
    ASSERT_EQ(arMemoPlace(3, 48004, "x", 1, 1, 1, anchor, &a), 0);
    ASSERT_EQ(arMemoPlace(3, 48004, "y", 1, 1, 1, anchor, &b), 0);
    EXPECT_NE(a, b);
    int32_t type = 0;
    char name[64];
    int32_t length = 0;
    arItemName(48004, name, 64, &length, &type);
    EXPECT_EQ(type, 4);

    // A user item 48009 of type 1 already there: azerr 2, nothing placed.
    int32_t id = 48009;
    ASSERT_EQ(artpvl("SOUND", 5, 1, &id), 0);
    ASSERT_EQ(id, 48009);
    int32_t element = 0;
    EXPECT_EQ(arMemoPlace(3, 48009, "a.wav", 5, 1, 1, anchor, &element), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(element, 0);
}

// Every entry of window w's element index, in key order.
std::vector<int32_t> indexOf(int32_t w)
{
    std::vector<int32_t> all, block(500);
    int32_t cursor = 0;
    do {
        // One call gives at most 100 entries of five words, which fills the block of 500. The
        // count is in entries, so it is multiplied by five; the cursor starts at 0 and is 0 again
        // after the last block.
        int32_t count = 0;
        alesst(5, 0, w, block.data(), 100, &count, &cursor);
        all.insert(all.end(), block.begin(), block.begin() + 5 * count);
    } while (cursor != 0);
    return all;
}

TEST_F(Memos, HiddenMemosComeBackAndTheWindowIndexIsAsBefore)
{
    const double anchor[3] = {0, 0, 0};
    int32_t memo = 0;
    ASSERT_EQ(arMemoPlace(3, 48004, "x", 1, 1, 1, anchor, &memo), 0);
    int32_t memoCell = 0, n = 0, cursor = 0;
    m_a4sf(memo, 1, &memoCell, 1, &n, &cursor);
    ASSERT_EQ(n, 1);
    int32_t plainCell = 0;
    // Both 0 and 10 are accepted, as either leaves a usable cell. It stands for the entries that
    // hiding memos must not touch.
    const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &plainCell);
    ASSERT_TRUE(r == 0 || r == 10) << r;
    // Window 3's index: the pseudo entry, the memos' cell, a plain cell and
    // the memo element itself, all shown.
    KeySetNo index = 0;
    ASSERT_EQ(alkga(&index), 0);
    ASSERT_EQ(aoIdxCreate(index, 1), 0);
    aoIdxWinSetPut(3, index);
    aoIdxWinSizePut(3, 0);
    const float depth = 0.5f;
    int32_t d = 0;
    // The index takes whole words, so the bits of the float are copied rather than its value
    // converted.
    std::memcpy(&d, &depth, 4);
    const int32_t entries[4][4] = {{-2, 0, 2, 0}, {memoCell, 4, 6, d}, {plainCell, 4, 6, d}, {memo, 0, 7, 0}};
    for (const auto& e : entries) {
        int32_t sets[1] = {};
        ASSERT_EQ(alect2(3, e, sets, 1), 0);
    }
    const std::vector<int32_t> before = indexOf(3);
    ASSERT_EQ(before.size(), 20u);

    int32_t* list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(alememo(3, &list, &count), 0);
    ASSERT_NE(list, nullptr);
    // The memos' cell and the memo, each [window, its first four words].
    ASSERT_EQ(count, 10);
    std::vector<int32_t> saved(list, list + count);
    // The order of the saved entries is not part of the check, so both lists are sorted word by
    // word before they are compared.
    std::sort(saved.begin(), saved.end());
    std::vector<int32_t> expected{3, memoCell, 4, 6, d, 3, memo, 0, 7, 0};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(saved, expected);
    for (const int32_t key : {memoCell, memo, plainCell, -2}) {
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(3, key, e, &found);
        ASSERT_EQ(found, 1) << key;
        // Hiding clears the third word of an entry and leaves the entry in the index: 6 and 7
        // become 0 for the cell and the memo, while the plain cell keeps 6 and the pseudo entry 2.
        EXPECT_EQ(e[2], key == memoCell || key == memo ? 0 : (key == -2 ? 2 : 6)) << key;
    }
    alMemoRestore(list, count);
    EXPECT_EQ(indexOf(3), before);
    // A window without memos hides nothing.
    list = reinterpret_cast<int32_t*>(1);
    EXPECT_EQ(alememo(4, &list, &count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    // The window lets go of the index before it is released, so it is not left pointing at a key
    // set that is gone.
    aoIdxWinSetPut(3, 0);
    aoIdxRelease(index);
}

}  // namespace memos_test
