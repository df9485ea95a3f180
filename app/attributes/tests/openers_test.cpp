// Opening linked files: the repair of a moved folder, the question before a
// program starts, documents that are programs or launchers refused; and the
// picture windows' table and cascade.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "hlwaz/latebound.h"
#include "kvtest/layerfixture.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "kvui/backend.h"
#include "kvui/winconst.h"
#include "layers/model.h"
#include "mainframe.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "window/tables.h"
#include "layers/services.h"
#include "shell/dialogs.h"
#include "window/modal.h"

namespace openers_test {

// Collects the argument lists handed to the document starter, so the tests can tell what would
// have been started while nothing runs. The fixture empties the list, puts in a starter that
// appends to it and returns 0, and stores file names as occurrences of one item. A test then
// queues the answers to the modal questions, calls ARMFILE and compares its result, the stored
// values and this list. The picture window tests build on the same fixture with a window database
// and a main frame, and follow the table of open pictures through ARHBMPI and ARHBMPX.
std::vector<std::vector<std::string>>& started()
{
    static std::vector<std::vector<std::string>> s;
    return s;
}

class Openers : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        started().clear();
        mySetDocumentStarter([](const std::vector<std::string>& argv) {
            started().push_back(argv);
            return int32_t{0};
        });
        // Answers left in the queue by an earlier test would be taken for this test's questions.
        kvui::clearModalAnswers();
        ASSERT_EQ(artpvl("文書", 4, 17, &item_), 0);
    }
    void TearDown() override
    {
        arPictureWinReset();
        setFileDialogBackend(nullptr);
        kvui::clearModalAnswers();
        mySetDocumentStarter(nullptr);
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    // Each value becomes a further occurrence of the item, so the first in the list is occurrence
    // 1. The record belongs to a segment filed for it, which keeps the records of one test apart.
    static int32_t recordWith(int32_t item, const std::vector<std::string>& values)
    {
        int32_t record = 0;
        EXPECT_EQ(arGetOrMakeAttrRecord(fileSegment(), &record), 0);
        for (const std::string& v : values) EXPECT_EQ(arpvlp(record, 1, item, 0, v.data(), int32_t(v.size())), 0);
        return record;
    }
    // The result code is not looked at: a value that is missing reads as empty text, as the length
    // starts at 0 and a negative one is raised to 0.
    static std::string valueOf(int32_t record, int32_t item, int32_t k = 1)
    {
        char buffer[300];
        int32_t length = 0;
        arGetAttrValue(record, item, k, buffer, 300, &length);
        return std::string(buffer, size_t(std::max(length, 0)));
    }
    std::string file(const std::string& name, bool program = false) const
    {
        const std::string path = dir_.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before the mode is changed or the path is used. The execute bits are what make the
        // file a program to the opener.
        std::ofstream(path) << "x\n";
        if (program) ::chmod(path.c_str(), 0755);
        return path;
    }
    // The file dialog picks this file; its requests are counted.
    void pickInDialog(const std::string& path)
    {
        // An empty path plays the cancelled dialog. The backend holds a pointer to the fixture, so
        // teardown has to take it out before the fixture is gone.
        setFileDialogBackend([this, path](const FileDialogRequest& r) {
            kinds_.push_back(r.kind);
            FileDialogAnswer a;
            a.chosen = !path.empty();
            a.result = path;
            return a;
        });
    }

    kvtest::TempDir dir_;
    int32_t item_ = 0;
    std::vector<int32_t> kinds_;
};

TEST_F(Openers, AMovedFileIsFoundInItsNewFolderAndTheOtherValuesFollowOnRequest)
{
    const std::string moved = file("NEW/A.TXT");
    // This is the file picked in the dialog. It differs from the one looked for, because the
    // folder of the pick is what counts.
    file("NEW/other.txt");
    const int32_t clicked = recordWith(item_, {"C:\\DOC\\A.TXT"});
    // B.TXT shares the old folder and is to follow; C.TXT lies elsewhere and must stay. B.TXT is
    // never created in the new folder, so its value is rewritten without the file being there.
    const int32_t same = recordWith(item_, {"C:\\DOC\\B.TXT", "E:\\X\\C.TXT"});
    const std::string folder = dir_.file("NEW");

    // No to the first question: nothing changes, nothing starts.
    kvui::pushModalAnswer(kvui::IDNO);
    pickInDialog(dir_.file("NEW/other.txt"));
    // With No, the result is -9 and the dialog is not reached, which the empty list of kinds
    // shows.
    EXPECT_EQ(ARMFILE(4, item_, 1, clicked), -9);
    EXPECT_EQ(valueOf(clicked, item_), "C:\\DOC\\A.TXT");
    EXPECT_TRUE(started().empty());
    EXPECT_TRUE(kinds_.empty());

    // Yes, any file of the new folder, Yes to the others.
    kvui::pushModalAnswer(kvui::IDYES);
    kvui::pushModalAnswer(kvui::IDYES);
    EXPECT_EQ(ARMFILE(4, item_, 1, clicked), 0);
    EXPECT_EQ(kinds_, std::vector<int32_t>{0});
    // The stored value joins folder and name with a backslash, while the starter below gets the
    // path with the separators of the platform.
    EXPECT_EQ(valueOf(clicked, item_), folder + "\\A.TXT");
    EXPECT_EQ(valueOf(same, item_, 1), folder + "\\B.TXT");
    EXPECT_EQ(valueOf(same, item_, 2), "E:\\X\\C.TXT");
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].back(), moved);

    // A cancelled dialog is a refusal too.
    const int32_t lost = recordWith(item_, {"C:\\GONE\\Z.TXT"});
    kvui::pushModalAnswer(kvui::IDYES);
    pickInDialog("");
    EXPECT_EQ(ARMFILE(4, item_, 1, lost), -9);
    EXPECT_EQ(valueOf(lost, item_), "C:\\GONE\\Z.TXT");
}

TEST_F(Openers, AProgramStartsOnlyAfterYesAndDocumentsThatRunAreRefused)
{
    const std::string program = file("bin/tool", true);
    const std::string launcher = file("a.desktop");
    const std::string text = file("b.txt");
    // The occurrences used below are 1 the program, 2 the launcher, 3 the text and 4 a folder.
    const int32_t r = recordWith(item_, {program, launcher, text, dir_.path().string()});

    kvui::pushModalAnswer(kvui::IDNO);
    // Declining the start is no error: the result is 0 and nothing starts. A refusal by the opener
    // itself is -10.
    EXPECT_EQ(ARMFILE(3, item_, 1, r), 0);
    EXPECT_TRUE(started().empty());
    kvui::pushModalAnswer(kvui::IDYES);
    EXPECT_EQ(ARMFILE(3, item_, 1, r), 0);
    ASSERT_EQ(started().size(), 1u);
    // The program is the whole argument list, with nothing before it. For documents the tests
    // compare the last argument, which leaves room for an opener in front.
    EXPECT_EQ(started()[0], std::vector<std::string>{program});
    // A plain document is no program; no question is asked for it.
    EXPECT_EQ(ARMFILE(3, item_, 3, r), -10);

    started().clear();
    for (const int32_t kind : {2, 4}) {
        EXPECT_EQ(ARMFILE(kind, item_, 1, r), -10) << kind;  // a program
        EXPECT_EQ(ARMFILE(kind, item_, 2, r), -10) << kind;  // a launcher
        EXPECT_EQ(ARMFILE(kind, item_, 4, r), -10) << kind;  // a folder
    }
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(ARMFILE(4, item_, 3, r), 0);
    EXPECT_EQ(ARMFILE(2, item_, 3, r), 0);
    ASSERT_EQ(started().size(), 2u);
    EXPECT_EQ(started()[0].back(), text);

    // A web address goes to the opener as it stands; no value, another kind: nothing.
    const int32_t web = recordWith(item_, {"https://example.org/a b"});
    started().clear();
    EXPECT_EQ(ARMFILE(2, item_, 1, web), 0);
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].back(), "https://example.org/a b");
    // The record has four occurrences, so the fifth has no value. This and the unknown kind return
    // 0, and the count of starts stays at one.
    EXPECT_EQ(ARMFILE(4, item_, 5, r), 0);
    EXPECT_EQ(ARMFILE(7, item_, 1, r), 0);
    EXPECT_EQ(started().size(), 1u);

    // Through the click handler's entry.
    int32_t window = -1, event = 1, opened = 7;
    EXPECT_EQ(kv::attributes::api().ARMFILE(4, &window, &event, item_, r, &opened), -10);
    EXPECT_EQ(opened, 0);
}

// The same with a window database and a main frame for the picture windows.
class PictureWindows : public Openers {
protected:
    void SetUp() override
    {
        Openers::SetUp();
        windowDb_ = windows_.open("window");
        ASSERT_NE(windowDb_.id, 0);
        ASSERT_EQ(attrtest::openWindowing(windowDb_.id, &frame_), 0);
        // Back to the drawing's database after the window database was opened, so that the picture
        // item is made in the drawing.
        m_a4svcb(db_->id());
        ASSERT_EQ(artpvl("PIC", 3, 6, &picture_), 0);
    }
    void TearDown() override
    {
        // The picture windows are given up while the windowing they belong to is still there.
        arPictureWinReset();
        attrtest::closeWindowing(frame_);
        m_a4svcb(db_->id());
        Openers::TearDown();
    }
    // A record holding a packed 4 x 3 bitmap as the picture item's value.
    int32_t pictureRecord()
    {
        // A header of 40 bytes and 36 of pixels: 4 pixels of 3 bytes make a row of 12, already a
        // multiple of four, times 3 rows.
        std::vector<uint8_t> dib(40 + 36, 0x80);
        // The fourth word packs two 16-bit fields, one plane in the low half and 24 bits per pixel
        // in the high half. The last one says the pixels are not compressed.
        const int32_t header[5] = {40, 4, 3, 0x00180001, 0};
        std::memcpy(dib.data(), header, sizeof header);
        const std::string v(dib.begin(), dib.end());
        return recordWith(picture_, {v});
    }
    kvui::Hwnd frame_ = nullptr;
    kvtest::ScratchDatabases windows_;
    kvtest::ScratchDatabases::Db windowDb_;
    int32_t picture_ = 0;
};

TEST_F(PictureWindows, NewWindowsCascadeFromTheCornerAndStartAgainAtTheScreenEdge)
{
    int32_t screenWidth = 0, screenHeight = 0;
    myScreenPixels(&screenWidth, &screenHeight);
    const int32_t width = screenWidth / 3, height = 48;
    std::vector<std::pair<int32_t, int32_t>> at, expected;
    int32_t x = 80, y = 80;
    for (int32_t k = 0; k < 6; ++k) {
        int32_t n = 0;
        ASSERT_EQ(ARHBMPX(width, height, &n), 0) << k;
        int32_t wx = 0, wy = 0, w = 0, h = 0;
        bxWindowRect(n, &wx, &wy, &w, &h);
        at.emplace_back(wx, wy);
        // Each axis moves by 20 and starts again at 100 by itself when the window would pass its
        // edge. With a height of 48 on a screen 200 high, y runs 100, 120, 140 and then 100, as 48
        // + 140 + 20 = 208.
        x = screenWidth < width + x + 20 ? 100 : x + 20;
        y = screenHeight < height + y + 20 ? 100 : y + 20;
        expected.emplace_back(x, y);
        // The window goes before the next is made, so the cascade has to come from a remembered
        // position and not from the windows still open.
        bxCloseWindow(n);
        bxDeleteWindowDef(n);
    }
    EXPECT_EQ(at, expected);
    EXPECT_EQ(at[0], std::make_pair(100, 100));
    EXPECT_EQ(at[1], std::make_pair(120, 120));
}

TEST_F(PictureWindows, APictureShowsOnceTwentyAtMostAndACloseForgetsIt)
{
    const int32_t first = pictureRecord();
    int32_t opened = 0;
    ASSERT_EQ(ARHBMPI(-1, 1, picture_, 1, first, &opened), 0);
    ASSERT_GT(opened, 0);
    char title[64] = {};
    bxWindowTitle(opened, title, 64);
    EXPECT_STREQ(title, "PIC");
    // The same picture again: the first window is raised, none is opened.
    int32_t again = 0;
    EXPECT_EQ(ARHBMPI(-1, 1, picture_, 1, first, &again), 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(arPictureWinCount(), 1);

    std::vector<int32_t> windows = {opened};
    // The count starts at 1 because one window is open already. The bitmaps are alike byte for
    // byte, but each has its own record and so counts as another picture.
    for (int32_t k = 1; k < kPictureWindows; ++k) {
        int32_t n = 0;
        ASSERT_EQ(ARHBMPI(-1, 1, picture_, 1, pictureRecord(), &n), 0) << k;
        ASSERT_GT(n, 0);
        windows.push_back(n);
    }
    int32_t refused = 0;
    // A full table is no error for this entry, which returns 0 and opens nothing; ARHBMPX reports
    // the same state as -5.
    EXPECT_EQ(ARHBMPI(-1, 1, picture_, 1, pictureRecord(), &refused), 0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(arPictureWinCount(), kPictureWindows);
    EXPECT_EQ(ARHBMPX(10, 10, &refused), -5);

    // Another window's event, the end event; then a close.
    EXPECT_EQ(ARHBMPI(9999, 15, 0, 0, 0, &refused), -1);
    EXPECT_EQ(ARHBMPI(windows[3], 999, 0, 0, 0, &refused), -1);
    // Event 15 on a window of the table takes it out and returns 0. The close after it finds the
    // window forgotten and returns 1.
    EXPECT_EQ(ARHBMPI(windows[3], 15, 0, 0, 0, &refused), 0);
    EXPECT_EQ(arPictureWinCount(), kPictureWindows - 1);
    EXPECT_EQ(arPictureWinClose(windows[3]), 1);
    // Not a picture: a text item's value.
    const int32_t text = recordWith(item_, {"abc"});
    EXPECT_EQ(ARMBMPO(item_, 1, text, &refused), -3);
}

}  // namespace openers_test
