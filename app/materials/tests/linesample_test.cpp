// The line-type sample: a segment drawn into an offscreen view of view
// window 1 on the headless window system and read back, black as grey 50.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/images.h"
#include "forms/install.h"
#include "forms/pictures.h"
#include "forms/plainfigures.h"
#include "forms/pool.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwa4/database.h"
#include "kvtest/database.h"
#include "kvtest/reference.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "materials/colours.h"
#include "kvimage/pixels.h"
#include "kvtest/viewwindow.h"
#include "kvui/controls.h"
#include "kvui/gl.h"
#include "window/controls.h"
#include "window/winops.h"
#include "materials/api.h"
#include "materials/linesamples.h"
#include "materials/panels.h"
#include "materials/matpage.h"
#include "materials/attrsets.h"
#include "materials/patterns.h"
#include "materials/tablesets.h"
#include "db/kindtables.h"
#include "menus/menudb.h"
#include "menus/paint.h"
#include "view/clones.h"
#include "view/glbind.h"
#include "view/services.h"
#include "view/winhooks.h"
#include "view/table.h"
#include "window/glformat.h"

namespace {

kvui::Hwnd gMain = nullptr;

class LineSample : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        gMain = mainFrame();
        ASSERT_NE(gMain, nullptr);
        ViewServices s{};
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        awSetViewServices(&s);
        ajStartRenderer();
        ASSERT_EQ(open(1, 3, 5, 160, 120), 1);
        int32_t current = 0;
        m_a2qvcb(&current);
        windowDb_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(current, &previous);
        bxSetWindowDatabase(windowDb_->id());
        bxInstallToolkitServices();
        bxUsePlainPictureRecords();
        kv::materials::resetLineTypePictures();
    }
    void TearDown() override
    {
        for (int32_t n = 1; n <= kv::view::kWindows; ++n)
            if (awIsOffscreenWin(n) != 0) awOffscreenClose(n);
        kv::materials::resetLineTypePictures();
        bxSetWindowDatabase(0);
        windowDb_.reset();
        kvtest::ViewWindows::TearDown();
    }
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> windowDb_;
    // The sample's pixels as a DIB layout over the element's words.
    static bool layout(const std::vector<double>& image, kvimage::DibLayout* l)
    {
        return image.size() > 1 &&
               kvimage::dibLayout(reinterpret_cast<const uint8_t*>(image.data() + 1), (image.size() - 1) * 8, l);
    }
    static kvui::Surface surfaceOf(const std::vector<double>& image)
    {
        kvimage::DibLayout l;
        kvui::Surface s;
        if (!layout(image, &l)) return s;
        const auto* dib = reinterpret_cast<const uint8_t*>(image.data() + 1);
        s.resize(l.width, l.height);
        for (int32_t y = 0; y < l.height; ++y)
            for (int32_t x = 0; x < l.width; ++x) {
                const kvimage::Bgra c = kvimage::pixelAt(dib, l, x, y);
                s.set(x, y, uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
            }
        return s;
    }
};

TEST_F(LineSample, BlackIsDrawnGreyFiftyAcrossTheMiddleOnTheBackground)
{
    const float black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
    std::vector<double> image(4000);
    int32_t count = 0;
    ASSERT_EQ(bcjlimg(black, 1, 1.0f, white, 50, 15, image.data(), static_cast<int32_t>(image.size()), &count), 0);
    ASSERT_GT(count, 1);
    image.resize(static_cast<size_t>(count));
    kvimage::DibLayout l;
    ASSERT_TRUE(layout(image, &l));
    EXPECT_EQ(l.width, 50);
    EXPECT_EQ(l.height, 15);
    const auto* dib = reinterpret_cast<const uint8_t*>(image.data() + 1);
    int32_t grey = 0, other = 0;
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 50; ++x) {
            const kvimage::Bgra c = kvimage::pixelAt(dib, l, x, y);
            if (c.r == 50 && c.g == 50 && c.b == 50) ++grey;
            else if (c.r != 255 || c.g != 255 || c.b != 255) ++other;
        }
    EXPECT_GT(grey, 30) << "a line across the sample";
    EXPECT_EQ(other, 0) << "grey 50 on white, nothing else";
    // The line keeps off the ends: 0.85 of the width.
    for (int32_t y = 0; y < 15; ++y) {
        const kvimage::Bgra left = kvimage::pixelAt(dib, l, 0, y), right = kvimage::pixelAt(dib, l, 49, y);
        EXPECT_EQ(left.r, 255) << y;
        EXPECT_EQ(right.r, 255) << y;
    }
    // A colour of its own stays; too small a buffer is refused.
    const float red[3] = {1, 0, 0};
    ASSERT_EQ(bcjlimg(red, 1, 1.0f, white, 50, 15, image.data(), static_cast<int32_t>(image.size()), &count), 0);
    EXPECT_EQ(bcjlimg(red, 1, 1.0f, white, 50, 15, image.data(), 4, &count), 5000);
    EXPECT_EQ(count, 0);
}

TEST_F(LineSample, ThePicturesAreNamedFromZline001AndTakeOverAnEarlierRunsNames)
{
    bcInitTables();
    ASSERT_EQ(m_bczcrtlineimg(), 0);
    const std::vector<std::string>& names = kv::materials::lineTypePictureNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "zline001");
    EXPECT_EQ(names.size(), kv::materials::lineTypePictureIds().size());
    int32_t record = 0;
    ASSERT_EQ(bxFindPicture("zline001", 8, &record), 0);
    EXPECT_GT(record, 0);
    EXPECT_EQ(m_bczcrtlineimg(), 0) << "made once a run";
    // The names are in the window database already, as after a saved copy.
    kv::materials::resetLineTypePictures();
    EXPECT_EQ(m_bczcrtlineimg(), 0);
    int32_t again = 0;
    bxFindPicture("zline001", 8, &again);
    EXPECT_GT(again, 0);
    bcFreeTables();
}

TEST_F(LineSample, AComboBoxGetsEachLineTypesPictureAtItsPosition)
{
    bcInitTables();
    ASSERT_EQ(m_bczcrtlineimg(), 0);
    kvui::Hwnd combo = nullptr;
    ajwCreateControl(gMain, &combo, 0, 0, 94, 200, 25, nullptr);
    ASSERT_NE(combo, nullptr);
    int32_t n = 0;
    bcLidListCount(6, &n);
    ASSERT_GT(n, 0);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(bcdspline(gMain, combo, 6), 0);
        EXPECT_EQ(kvui::sendMessage(combo, kvui::CB_GETCOUNT, 0, 0), n) << "filled again, not added to";
        const auto list = static_cast<ImageListHandle>(kvui::sendMessage(combo, kvui::CBEM_GETIMAGELIST, 0, 0));
        EXPECT_EQ(myImageListCount(list), n);
        kvui::ComboBoxExItemA item;
        item.mask = kvui::CBEIF_IMAGE;
        item.item = 0;
        ASSERT_NE(kvui::sendMessage(combo, kvui::CBEM_GETITEMA, 0, reinterpret_cast<kvui::LParam>(&item)), 0);
        EXPECT_EQ(item.image, 0);
    }
    // The closed box shows the entry's number as well.
    char text[32] = {};
    kvui::sendMessage(combo, kvui::CB_GETLBTEXT, 0, reinterpret_cast<kvui::LParam>(text));
    int32_t first = 0, resume = 0, got = 0;
    bcGetLidList(6, &first, 1, &got, &resume);
    EXPECT_EQ(std::string(text), "線種 " + std::to_string(first));
    const auto list = static_cast<ImageListHandle>(kvui::sendMessage(combo, kvui::CBEM_GETIMAGELIST, 0, 0));
    kvui::destroyWindow(combo);
    // The tables' shutdown destroys the boxes' image lists.
    bcFreeTables();
    EXPECT_EQ(myImageListCount(list), -1);
    // The next set-up makes the pictures again.
    bcInitTables();
    ASSERT_EQ(m_bczcrtlineimg(), 0);
    EXPECT_FALSE(kv::materials::lineTypePictureNames().empty());
    bcFreeTables();
}

// The three line-type items of the tool menu "TOOLJ" of a menu database of
// their own: the current line type's sample as each item's off face.
TEST_F(LineSample, TheToolMenusLineTypeItemsGetTheCurrentLineTypesPicture)
{
    // The faces are stored as figures of the menu database.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    kvtest::ScratchDatabase menus(dir_.file("menu"));
    ASSERT_EQ(bnOpenMenuDb(menus.id()), 0);
    EXPECT_EQ(bcDrawLineTypeTools(), 0) << "no TOOLJ: nothing to draw";
    int32_t menu = 0, page = 0;
    ASSERT_EQ(bnRegisterName("TOOLJ", 5, &menu), 0);
    ASSERT_EQ(bnAddPage(menu, 1, &page), 0);
    int32_t items[3] = {};
    const char* names[3] = {"線種線幅", "線種線幅２", "線種線幅３"};
    ASSERT_EQ(bnAddNamedItem(page, names[0], int32_t(std::strlen(names[0])), &items[0]), 0);
    ASSERT_EQ(bnAddNamedItem(page, names[1], int32_t(std::strlen(names[1])), &items[1]), 0);
    EXPECT_EQ(bcDrawLineTypeTools(), 0) << "an item missing: nothing drawn";
    std::vector<double> face(2000);
    int32_t words = 0;
    bnReadItemFace(items[0], 0, face.data(), 2000, &words);
    EXPECT_EQ(words, 0);
    ASSERT_EQ(bnAddNamedItem(page, names[2], int32_t(std::strlen(names[2])), &items[2]), 0);
    ASSERT_EQ(bcDrawLineTypeTools(), 0);
    // One ground for the three (no colour table): one picture for the three.
    std::vector<double> first;
    for (const int32_t item : items) {
        bnReadItemFace(item, 0, face.data(), 2000, &words);
        ASSERT_GT(words, 1);
        int32_t head[2] = {};
        std::memcpy(head, face.data(), sizeof head);
        EXPECT_EQ(head[0], 110);
        std::vector<double> got(face.begin(), face.begin() + words);
        kvimage::DibLayout l;
        ASSERT_TRUE(layout(got, &l));
        EXPECT_EQ(l.width, 50);
        EXPECT_EQ(l.height, 15);
        if (first.empty()) first = got;
        else EXPECT_EQ(std::memcmp(got.data(), first.data(), first.size() * 8), 0);
    }
    // Drawn again, each item's face is rewritten in place.
    int32_t before = 0, after = 0;
    bnItemFace(items[0], 0, &before);
    ASSERT_EQ(bcDrawLineTypeTools(), 0);
    bnItemFace(items[0], 0, &after);
    EXPECT_EQ(after, before);
    // An item of a size of its own: the picture takes it, past the room of
    // a sample of the default size.
    ASSERT_EQ(bnSetWindowRect(items[0], 0, 0, 160, 20), 0);
    ASSERT_EQ(bcDrawLineTypeTools(), 0);
    bnReadItemFace(items[2], 0, face.data(), 2000, &words);
    ASSERT_GT(words, 1);
    std::vector<double> big(face.begin(), face.begin() + words);
    kvimage::DibLayout l;
    ASSERT_TRUE(layout(big, &l));
    EXPECT_EQ(l.width, 160);
    EXPECT_EQ(l.height, 20);
    bnCloseMenuDb();
}

// The three texture items of "TOOLJ" take the current colour of set 1 as
// each of their four colours: the buttons show it.
TEST_F(LineSample, TheToolMenusTextureItemsTakeTheCurrentColour)
{
    kvtest::ScratchDatabase menus(dir_.file("menu"));
    ASSERT_EQ(bnOpenMenuDb(menus.id()), 0);
    bcAttrSetsInit();
    const float orange[3] = {1.0f, 0.5f, 0.0f};
    bcSetAttrColour(0, 74, orange);
    bcAttrSwitch(74, 1);
    int32_t menu = 0, page = 0;
    ASSERT_EQ(bnRegisterName("TOOLJ", 5, &menu), 0);
    ASSERT_EQ(bnAddPage(menu, 1, &page), 0);
    const char* names[3] = {"テクスチャ", "テクスチャ２", "テクスチャ３"};
    int32_t items[3] = {};
    for (int i = 0; i < 2; ++i) ASSERT_EQ(bnAddNamedItem(page, names[i], int32_t(std::strlen(names[i])), &items[i]), 0);
    const auto colours = [](int32_t item) {
        std::vector<int32_t> c(4);
        bnItemColours(item, &c[0], &c[1], &c[2], &c[3]);
        return c;
    };
    bcPaintTexToolButtons();
    EXPECT_EQ(colours(items[0]), (std::vector<int32_t>(4, -1))) << "an item missing: nothing painted";
    ASSERT_EQ(bnAddNamedItem(page, names[2], int32_t(std::strlen(names[2])), &items[2]), 0);
    bcPaintTexToolButtons();
    // Red 255, green 127 (truncated), blue 0, packed red first.
    for (const int32_t item : items) EXPECT_EQ(colours(item), (std::vector<int32_t>(4, 0x007FFF))) << item;
    bnCloseMenuDb();
}

#if defined(KV_WINDOWS_SHIPPED)
// The shipped line type 2 (dashed, 0xFF00 once): the drawn row breaks into
// dashes and gaps, for a wide line as for the thinnest.
TEST_F(LineSample, TheShippedDashedLineTypeShowsItsDashes)
{
    kvtest::ScratchDatabases dbs;
    const kvtest::ScratchDatabases::Db window = dbs.openCopy(KV_WINDOWS_SHIPPED, "CONFIG.KLV");
    ASSERT_NE(window.id, 0);
    bcGetTableSets();
    bxSetWindowDatabase(windowDb_->id());
    MaterialsApi m = kv::materials::api();
    m.bcLineTypeTable = bcLineTypeTable;
    kv::lateTable<MaterialsApi>().install(&m);
    // The views' lists at a zoom of three: the sample keeps the type's own
    // factor (dashes of 8 pixels), the views get theirs back after.
    awSelectGL(1, 0);
    ajSetMarkScale(1.0);
    ajSetDisplayScale(3.0);
    const float black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
    for (const float width : {1.0f, 0.0f}) {
        std::vector<double> image(4000);
        int32_t count = 0;
        ASSERT_EQ(bcjlimg(black, 2, width, white, 50, 15, image.data(), static_cast<int32_t>(image.size()), &count), 0);
        image.resize(static_cast<size_t>(count));
        const kvui::Surface s = surfaceOf(image);
        ASSERT_EQ(s.width, 50);
        // The row of the line: where the most pixels are grey.
        int32_t row = -1, most = 0;
        for (int32_t y = 0; y < s.height; ++y) {
            int32_t grey = 0;
            for (int32_t x = 0; x < s.width; ++x) grey += s.at(x, y) == 0x323232u;
            if (grey > most) most = grey, row = y;
        }
        ASSERT_GE(row, 0) << width;
        // Runs along the row from the first grey pixel to the last.
        int32_t first = -1, last = -1, gaps = 0;
        for (int32_t x = 0; x < s.width; ++x)
            if (s.at(x, row) == 0x323232u) {
                if (first < 0) first = x;
                else if (last >= 0 && x > last + 1) ++gaps;
                last = x;
            }
        EXPECT_GE(gaps, 1) << "width " << width << ": dashes, not a solid bar";
        EXPECT_LT(most, last - first + 1) << width;
        if (width == 1.0f) {
            EXPECT_TRUE(kvtest::matchesReference(s, KV_MATERIALS_TEST_DATA "/samples/linetype2.png", 2, 0));
        }
    }
    EXPECT_EQ(ajState()->DisplayScale, 3.0);
    int32_t n = 0;
    const LineTypeStipple* types = bcLineTypeTable(&n);
    ASSERT_GE(n, 2);
    ASSERT_NE(types[1].list, 0);
    GLint factor = 0;
    // Window 1's context, without binding the view (which sets its own scale).
    const auto& t = kv::view::table();
    ASSERT_EQ(ajwMakeCurrent(t.awWinDC[0], t.hglrc[0]), 0);
    kvui::gl::callList(static_cast<uint32_t>(types[1].list));
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
    EXPECT_EQ(factor, 3);
    ajSetDisplayScale(1.0);
    kv::lateTable<MaterialsApi>().install(nullptr);
    bcFreeTables();
}
#endif

}  // namespace
