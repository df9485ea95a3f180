// The picture editor where it decides without the user: refusals, the
// empty clipboard, a cancelled or unreadable linked file and damaged stored
// bitmaps (readable pictures shown and their buttons pressed are driven in
// klv by the e2e case of picture values).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/start.h"
#include "attributes/valueeditors.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "forms/opening.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/tempdir.h"
#include "kvui/clipboard.h"
#include "layers/model.h"
#include "layers/services.h"
#include "mainframe.h"
#include "shell/dialogs.h"

namespace pictures_test {

// A packed 24-bit bitmap of w x h pixels, all grey.
std::vector<uint8_t> bitmap(int32_t w, int32_t h)
{
    const int32_t row = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(size_t(40 + row * h), 0x80);
    const int32_t header[10] = {40, w, h, 1 | (24 << 16), 0, row * h, 0, 0, 0, 0};
    std::memcpy(dib.data(), header, sizeof header);
    return dib;
}

class Pictures : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        ASSERT_EQ(attrtest::openWindowing(windows_.database, &frame_, true), 0);
        m_a4svcb(db_->id());
        kvui::resetClipboard();
        ASSERT_EQ(arGetOrMakeAttrRecord(fileSegment(), &record_), 0);
        ASSERT_EQ(artpvl("絵", 2, 6, &embedded_), 0);
        ASSERT_EQ(artpvl("写真", 4, 7, &linked_), 0);
        ASSERT_EQ(artpvl("備考", 4, 4, &text_), 0);
    }
    void TearDown() override
    {
        kvui::resetClipboard();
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
    struct Run {
        int32_t status, window, event, count;
    };
    Run edit(int32_t item, int32_t occurrence, bool withRecord = true)
    {
        Run r{0, 7, 7, -1};
        int32_t keys[10] = {};
        double point[3] = {};
        r.status = ARMBMP(&r.window, &r.event, point, keys, 10, &r.count, item, occurrence,
                          withRecord ? &record_ : nullptr, withRecord ? 1 : 0);
        return r;
    }
    std::string value(int32_t item)
    {
        std::vector<char> buffer(4096);
        int32_t length = 0;
        arGetAttrValue(record_, item, 1, buffer.data(), int32_t(buffer.size()), &length);
        return std::string(buffer.data(), size_t(std::max(length, 0)));
    }
    static bool shown()
    {
        int32_t open = 0;
        bxWindowOpenState(7, &open);
        return open != 0;
    }
    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
    kvui::Hwnd frame_ = nullptr;
    int32_t record_ = 0, embedded_ = 0, linked_ = 0, text_ = 0;
};

TEST_F(Pictures, NoRecordAndOtherTypesAreRefused)
{
    EXPECT_EQ(edit(embedded_, 0, false).status, -2);
    EXPECT_EQ(azerr, -2);
    EXPECT_EQ(edit(text_, 0).status, -3);
    EXPECT_EQ(azerr, -3);
    EXPECT_FALSE(shown());
}

TEST_F(Pictures, AnEmptyClipboardOrACancelledPickEndsConsumedWithNothingStored)
{
    // Text on the clipboard is no picture: 2901, the event consumed.
    kvui::putClipboardData(frame_, kvui::CF_TEXT, "abc", 4);
    Run r = edit(embedded_, 0);
    EXPECT_EQ(std::vector<int32_t>({r.status, r.window, r.event, r.count}), std::vector<int32_t>({1, 0, -1, 0}));
    EXPECT_FALSE(shown());
    // A new picture asked for over a stored one also goes to the clipboard.
    const auto good = bitmap(4, 3);
    ASSERT_EQ(arpvlp(record_, 1, embedded_, 1, good.data(), int32_t(good.size())), 0);
    EXPECT_EQ(edit(-embedded_, 1).status, 1);
    EXPECT_EQ(value(embedded_).size(), good.size());
    // A linked picture without a file, the pick cancelled.
    setFileDialogBackend([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    r = edit(linked_, 0);
    EXPECT_EQ(std::vector<int32_t>({r.status, r.window, r.event}), std::vector<int32_t>({1, 0, -1}));
    EXPECT_EQ(value(linked_), "");
}

TEST_F(Pictures, PicturesThatCannotBeReadAreRefusedBeforeTheWindowOpens)
{
    // Linked files gone, a folder, and not a picture.
    const std::string junk = dir_.file("junk.bmp");
    kvtest::writeFile(junk, "not a picture at all");
    for (const std::string& path : {dir_.file("gone.bmp"), dir_.path().string(), junk}) {
        ASSERT_EQ(arpvlp(record_, 1, linked_, 1, path.data(), int32_t(path.size())), 0);
        EXPECT_EQ(edit(linked_, 1).status, -10) << path;
        EXPECT_EQ(azerr, -10);
        EXPECT_EQ(value(linked_), path);
    }
    // Stored bitmaps from elsewhere whose header promises more than is there.
    struct Damage {
        const char* what;
        int offset;
        int32_t word;
    } cases[] = {
        {"header size", 0, 12},
        {"header past the value", 0, 400},
        {"width", 4, 0},
        {"huge width", 4, 1 << 20},
        {"rows past the value", 8, 30},
        {"no planes", 12, 0 | (24 << 16)},
        {"depth", 12, 1 | (7 << 16)},
        {"compression", 16, 1},
        {"height minimum", 8, INT32_MIN},
    };
    for (const Damage& d : cases) {
        auto dib = bitmap(4, 3);
        std::memcpy(dib.data() + d.offset, &d.word, 4);
        ASSERT_EQ(arpvlp(record_, 1, embedded_, 1, dib.data(), int32_t(dib.size())), 0);
        EXPECT_EQ(edit(embedded_, 1).status, -10) << d.what;
        EXPECT_FALSE(shown()) << d.what;
    }
    // Cut short: the header alone, and a 256-colour table without its rows.
    auto shortDib = bitmap(4, 3);
    shortDib.resize(40);
    ASSERT_EQ(arpvlp(record_, 1, embedded_, 1, shortDib.data(), 40), 0);
    EXPECT_EQ(edit(embedded_, 1).status, -10);
    auto indexed = bitmap(4, 3);
    const int32_t eight = 1 | (8 << 16);
    std::memcpy(indexed.data() + 12, &eight, 4);
    ASSERT_EQ(arpvlp(record_, 1, embedded_, 1, indexed.data(), int32_t(indexed.size())), 0);
    EXPECT_EQ(edit(embedded_, 1).status, -10);
}

}  // namespace pictures_test
