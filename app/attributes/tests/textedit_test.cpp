// The text editor of text and text-file items where it stores nothing,
// the number editor's refusals and its window, and the picture window
// sized for its picture (the editors at work are driven in klv by the e2e
// cases of the text and number editors).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/editors.h"
#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/start.h"
#include "attributes/valueeditors.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/tempdir.h"
#include "layers/model.h"
#include "layers/services.h"
#include "mainframe.h"
#include "shell/dialogs.h"

namespace textedit_test {

class TextEditor : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        ASSERT_EQ(attrtest::openWindowing(windows_.database, &frame_, true), 0);
        m_a4svcb(db_->id());
    }
    void TearDown() override
    {
        setFileDialogBackend(nullptr);
        attrtest::closeWindowing(frame_);
        windows_.close();
        m_a4svcb(db_->id());
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    static int32_t record()
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
        EXPECT_TRUE(r == 0 || r == 10);
        auto s = segment(0);
        int32_t element = 0, rec = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &element), 0);
        EXPECT_EQ(arGetOrMakeAttrRecord(element, &rec), 0);
        return rec;
    }
    static std::string valueOf(int32_t rec, int32_t item)
    {
        std::vector<char> buffer(70000);
        int32_t length = 0;
        arGetAttrValue(rec, item, 1, buffer.data(), int32_t(buffer.size()), &length);
        return std::string(buffer.data(), size_t(std::max(length, 0)));
    }
    int32_t edit(int32_t item, int32_t occurrence, const std::vector<int32_t>& records)
    {
        int32_t window = 0, event = 0, keys[4] = {}, count = -1;
        double point[3] = {};
        return ARMTXT(&window, &event, point, keys, 4, &count, item, occurrence, records.data(),
                      int32_t(records.size()));
    }
    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
    kvui::Hwnd frame_ = nullptr;
};

TEST_F(TextEditor, NoRecordACancelledPickAndAnUnreadableFileStoreNothing)
{
    int32_t text = 0, item = 0;
    ASSERT_EQ(artpvl("備考", 4, 4, &text), 0);
    ASSERT_EQ(artpvl("仕様書", 6, 5, &item), 0);
    EXPECT_EQ(edit(text, 1, {}), -1);
    EXPECT_EQ(azerr, -1);
    const int32_t a = record();
    // A new file asked for and the pick cancelled: the event is consumed.
    setFileDialogBackend([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    int32_t window = 5, event = 5, keys[1] = {}, count = -1;
    double point[3] = {};
    EXPECT_EQ(ARMTXT(&window, &event, point, keys, 1, &count, -item, 1, &a, 1), -1);
    EXPECT_EQ(window, 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(count, 0);
    // No name stored: the picker is asked too.
    EXPECT_EQ(edit(item, 0, {a}), -1);
    EXPECT_EQ(valueOf(a, item), "");
    // A named file that is gone or is a folder cannot be read.
    for (const std::string& bad : std::vector<std::string>{dir_.file("gone.txt"), dir_.path().string()}) {
        ASSERT_EQ(arpvlp(a, 1, item, 1, bad.data(), int32_t(bad.size())), 0);
        EXPECT_EQ(edit(item, 1, {a}), -10) << bad;
        EXPECT_EQ(valueOf(a, item), bad);
    }
}

TEST_F(TextEditor, ThePictureWindowTakesThePictureSizeUnderItsButtons)
{
    ASSERT_EQ(arPictureWindowOpen(300, 200), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxItemRect(7, 2, 2, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({72, 2, 60, 18}));
    bxItemRect(7, 1, 1, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 300, 200}));
    int32_t flags = 0;
    bxPaneFlags(7, 1, &flags, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 24, 300, 200}));
    int32_t left = 0, top = 0;
    bxWindowRect(7, &left, &top, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 224);
    // Again smaller: where it stood.
    ASSERT_EQ(arPictureWindowOpen(40, 30), 0);
    int32_t left2 = 0, top2 = 0;
    bxWindowRect(7, &left2, &top2, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({left2, top2, w, h}), std::vector<int32_t>({left, top, 40, 54}));
    EXPECT_EQ(arPictureWindowOpen(0, 30), 1);
    bxCloseWindow(7);
}

TEST_F(TextEditor, TheNumberEditorRefusesOtherTypesAndItsWindowOpens)
{
    const int32_t a = record();
    int32_t text = 0;
    ASSERT_EQ(artpvl("備考", 4, 4, &text), 0);
    int32_t window = 0, event = 0, keys[1] = {}, count = -1, v = 0;
    double point[3] = {};
    azerr = 0;
    EXPECT_EQ(arEditNumber(&window, &event, point, keys, 1, &count, text, 0, &a, 1), -1);
    EXPECT_EQ(azerr, -1);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(ARMDBL("x", &window, &event, point, keys, 1, &count, 5, &v), -1);
    EXPECT_EQ(count, 0);
    int32_t shown = 0;
    bxWindowOpenState(4, &shown);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(valueOf(a, text), "");
    // Sub-window 4 ships: its edit at pane 1 and the buttons in pane 2.
    ASSERT_EQ(arNumberWindowOpen(), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxItemRect(4, 2, 2, &x, &y, &w, &h);
    EXPECT_GT(w, 0);
    bxCloseWindow(4);
}

}  // namespace textedit_test
