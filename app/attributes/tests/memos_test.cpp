// Memos placed in the drawing: the element in its memo layer, the item made
// on first use, the figure of the anchor and one box naming the record.
#include <gtest/gtest.h>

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

namespace memos_test {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;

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
    static std::vector<double> figureOf(int32_t element)
    {
        int32_t figure = 0, n = 0, cursor = 0;
        m_a4sf(element, 5, &figure, 1, &n, &cursor);
        std::vector<double> s(10000);
        int32_t words = 0, mode = 0;
        cursor = 0;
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
        ASSERT_EQ(s.size(), size_t(c.unionCount) + 1);
        EXPECT_EQ(headerCode16(&s[0]), c.d == 2 ? 10049 : 49);
        EXPECT_EQ(headerCount(&s[0]), c.unionCount);
        EXPECT_EQ(headerCode16(&s[1]), c.anchor);
        EXPECT_EQ(headerCount(&s[1]), c.d);
        EXPECT_EQ((std::vector<double>(s.begin() + 2, s.begin() + 2 + c.d)),
                  (std::vector<double>(anchor, anchor + c.d)));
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

}  // namespace memos_test
