// The text editor of text and text-file items where it stores nothing,
// the number editor's refusals and its window, and the picture window
// sized for its picture (the editors at work are driven in klv by the e2e
// cases of the text and number editors).
#include <gtest/gtest.h>

#include <filesystem>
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

// Calls the value editors without a user, on a drawing with the shipped windows open. The tests
// make items with artpvl, whose third argument is the item's type, and records with record(),
// script the file dialog where a pick is needed, then check the status, azerr and what valueOf
// reads back. Refused and cancelled calls must leave the stored value as it was. TearDown removes
// the dialog backend, then closes the windowing, its database and at last the drawing.
class TextEditor : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        // A fatal assertion inside open() would only leave open() itself. The wrapper ends SetUp
        // too, so openWindowing is not tried on a database that failed to open.
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        ASSERT_EQ(attrtest::openWindowing(windows_.database, &frame_, true), 0);
        m_a4svcb(db_->id());
    }
    void TearDown() override
    {
        // A test may install a lambda that refers to its own local variables. They are gone by
        // now, so the backend must not stay in place.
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
        int32_t rec = 0;
        // EXPECT, because an ASSERT cannot stand in a function that returns a value; on failure
        // the caller gets whatever rec holds, 0 if nothing was written.
        EXPECT_EQ(arGetOrMakeAttrRecord(fileSegment(), &rec), 0);
        return rec;
    }
    static std::string valueOf(int32_t rec, int32_t item)
    {
        std::vector<char> buffer(70000);
        int32_t length = 0;
        // Reads occurrence 1 and ignores the status: a length of 0 or less gives an empty string,
        // so a missing value and an empty one look alike here. The string is built with its
        // length, so zero bytes inside a value are kept.
        arGetAttrValue(rec, item, 1, buffer.data(), int32_t(buffer.size()), &length);
        return std::string(buffer.data(), size_t(std::max(length, 0)));
    }
    // Gives only the status of ARMTXT. A test that also checks the window, event or key count has
    // to call ARMTXT itself.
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
    // Starting values that differ from the expected 0, -1 and 0, so the checks below prove that
    // the editor wrote all three.
    int32_t window = 5, event = 5, keys[1] = {}, count = -1;
    double point[3] = {};
    // The minus sign on the item asks for a new file.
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
        // The cancelling backend is still set and would lead to -1, so -10 shows that the stored
        // name was tried and no new one asked for.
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
    // Item places count from their own pane: the picture is at 0, 0 in pane 1, and the pane itself
    // begins 24 down, below the buttons, which end at 2 + 18 = 20.
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 24, 300, 200}));
    int32_t left = 0, top = 0;
    bxWindowRect(7, &left, &top, &w, &h);
    EXPECT_EQ(w, 300);
    // 200 for the picture and 24 for the strip of buttons.
    EXPECT_EQ(h, 224);
    // Again smaller: where it stood, and no narrower than its two buttons.
    ASSERT_EQ(arPictureWindowOpen(40, 30), 0);
    int32_t left2 = 0, top2 = 0;
    bxWindowRect(7, &left2, &top2, &w, &h);
    // The second button ends at 72 + 60 = 132, so a width of 136 still shows it while the picture
    // is only 40 wide. The height is 30 + 24 = 54.
    EXPECT_EQ(std::vector<int32_t>({left2, top2, w, h}), std::vector<int32_t>({left, top, 136, 54}));
    bxItemRect(7, 1, 1, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 40, 30}));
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
    // Cleared so that the -1 checked below must come from this call.
    azerr = 0;
    EXPECT_EQ(arEditNumber(&window, &event, point, keys, 1, &count, text, 0, &a, 1), -1);
    EXPECT_EQ(azerr, -1);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(ARMDBL("x", &window, &event, point, keys, 1, &count, 5, &v), -1);
    EXPECT_EQ(count, 0);
    int32_t shown = 0;
    bxWindowOpenState(4, &shown);
    // Neither refusal may have opened the number window.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(valueOf(a, text), "");
    // Sub-window 4 ships: its edit at pane 1 and the buttons in pane 2.
    ASSERT_EQ(arNumberWindowOpen(), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxItemRect(4, 2, 2, &x, &y, &w, &h);
    EXPECT_GT(w, 0);
    bxCloseWindow(4);
}

int32_t gPlayed = 0;
std::string gLastPlay;
// Stands in for the sound player, so nothing is heard. It is handed over as a plain function and
// cannot capture, which is why the count and the last path are kept outside the test.
int32_t recordPlay(const char* path)
{
    ++gPlayed;
    gLastPlay = path;
    return 0;
}

TEST_F(TextEditor, TheLinkEditorsChooseWhenAskedOrEmptyPlayOncePerOpenAndStoreOnEveryRecord)
{
    const int32_t a = record(), b = record();
    int32_t wav = 0, embedded = 0, app = 0, web = 0, file = 0, text = 0;
    ASSERT_EQ(artpvl("音", 2, 9, &wav), 0);
    ASSERT_EQ(artpvl("録音", 4, 8, &embedded), 0);
    ASSERT_EQ(artpvl("起動", 4, 10, &app), 0);
    ASSERT_EQ(artpvl("頁", 2, 11, &web), 0);
    ASSERT_EQ(artpvl("資料", 4, 17, &file), 0);
    ASSERT_EQ(artpvl("備考", 4, 4, &text), 0);
    kv::attributes::setSoundPlayerForTest(recordPlay);
    std::vector<std::string> answers;
    std::vector<int32_t> kinds;
    setFileDialogBackend([&](const FileDialogRequest& r) {
        kinds.push_back(r.kind);
        FileDialogAnswer an;
        an.chosen = !answers.empty();
        if (an.chosen) {
            an.result = answers.front();
            answers.erase(answers.begin());
        }
        return an;
    });
    using Editor = int32_t (*)(int32_t*, int32_t*, double*, int32_t*, int32_t, int32_t*, int32_t, int32_t,
                               const int32_t*, int32_t);
    // Checks on every call, refused ones included, that the event comes back consumed: window 0,
    // event -1 and no keys. Only the status is left for the caller to compare.
    auto run = [&](Editor editor, int32_t item, int32_t occurrence, std::vector<int32_t> records) {
        int32_t window = 7, event = 7, keys[1] = {}, count = -1;
        double point[3] = {};
        const int32_t r =
            editor(&window, &event, point, keys, 1, &count, item, occurrence, records.data(), int32_t(records.size()));
        EXPECT_EQ(window, 0);
        EXPECT_EQ(event, -1);
        EXPECT_EQ(count, 0);
        return r;
    };
    const std::string sound = dir_.file("bell.wav");
    kvtest::writeFile(sound, "RIFF");
    // An empty entry picks first; every later open plays the stored file.
    answers = {sound};
    // Only the difference is compared, so plays counted before this test do not matter.
    const int32_t before = kv::attributes::soundPlays();
    EXPECT_EQ(run(arEditSound, wav, 0, {a, b}), 0);
    EXPECT_EQ(valueOf(a, wav), sound);
    EXPECT_EQ(valueOf(b, wav), sound);
    EXPECT_EQ(kinds, std::vector<int32_t>{7});
    EXPECT_EQ(run(arEditSound, wav, 1, {a}), 0);
    EXPECT_EQ(run(arEditSound, wav, 1, {a}), 0);
    EXPECT_EQ(kinds.size(), 1u);
    // One play for the first open, though it stored the link on two records, and one for each of
    // the two later opens: 1 + 1 + 1 = 3.
    EXPECT_EQ(gPlayed, 3);
    EXPECT_EQ(gLastPlay, sound);
    EXPECT_EQ(kv::attributes::soundPlays() - before, 3);
    // An embedded sound, no records and another type do nothing.
    EXPECT_EQ(run(arEditSound, embedded, 0, {a}), 1);
    EXPECT_EQ(run(arEditSound, wav, 1, {}), 1);
    EXPECT_EQ(run(arEditSound, text, 0, {a}), -3);
    EXPECT_EQ(gPlayed, 3);
    // A negative item asks again even with a link; cancelled: nothing changes.
    EXPECT_EQ(run(arEditSound, -wav, 1, {a}), 1);
    EXPECT_EQ(valueOf(a, wav), sound);
    // A program is only stored, never started.
    answers = {"/opt/tool/run.exe"};
    EXPECT_EQ(run(arEditApp, app, 0, {a}), 0);
    EXPECT_EQ(valueOf(a, app), "/opt/tool/run.exe");
    // answers is empty again, so a dialog here would be cancelled; the 0 comes from the program
    // already stored.
    EXPECT_EQ(run(arEditApp, app, 1, {a}), 0);
    EXPECT_EQ(kinds.back(), 11);
    // A web page that is not there cannot be opened: -10, nothing stored.
    answers = {dir_.file("gone.html")};
    EXPECT_EQ(run(arEditWeb, web, 0, {a}), -10);
    EXPECT_EQ(valueOf(a, web), "");
    EXPECT_EQ(kinds.back(), 15);
    // A file is chosen with the dialog of any file in the shared folder and
    // gives the folder to the next pick; a stored program is never opened.
    const std::string plan = dir_.file("plan.dat");
    kvtest::writeFile(plan, "x");
    answers = {plan};
    EXPECT_EQ(run(arEditFile, -file, 0, {a}), 0);
    EXPECT_EQ(valueOf(a, file), plan);
    EXPECT_EQ(kinds.back(), 0);
    char folder[300] = {};
    int32_t length = 0;
    arFileFolder(folder, 299, &length);
    // Everything up to and including the last slash, so the file name is cut off and the slash
    // stays.
    EXPECT_EQ(std::string(folder, size_t(length)), plan.substr(0, plan.rfind('/') + 1));
    const std::string program = dir_.file("run.sh");
    kvtest::writeFile(program, "#!/bin/sh\n");
    // The file exists and its owner may run it, so the -10 below is not that of a missing file.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_EQ(arpvlp(a, 1, file, 1, program.data(), int32_t(program.size())), 0);
    EXPECT_EQ(run(arEditFile, file, 1, {a}), -10);
    // TearDown does not reset the player or the shared folder, so both are put back here.
    kv::attributes::setSoundPlayerForTest(nullptr);
    arSetFileFolder("..\\x", 4);
}

TEST_F(TextEditor, TheDateEditorRefusesNoRecordOtherTypesAndLongValues)
{
    const int32_t a = record();
    int32_t date = 0, text = 0;
    ASSERT_EQ(artpvl("竣工", 4, 16, &date), 0);
    ASSERT_EQ(artpvl("備考", 4, 4, &text), 0);
    int32_t window = 0, event = 0, keys[1] = {}, count = -1;
    double point[3] = {};
    EXPECT_EQ(ARMDATE(&window, &event, point, keys, 1, &count, date, 0, nullptr, 0), -2);
    EXPECT_EQ(azerr, -2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ARMDATE(&window, &event, point, keys, 1, &count, text, 0, &a, 1), -3);
    EXPECT_EQ(azerr, -3);
    // Eleven digits and the closing zero byte fill the array. Stored with length 12, the zero byte
    // is part of the value, and the last check expects it back.
    const char longer[12] = "12345678901";
    ASSERT_EQ(arpvlp(a, 1, date, 1, longer, 12), 0);
    // Record and type are both right this time, so the length is what is refused, with a status of
    // its own.
    EXPECT_EQ(ARMDATE(&window, &event, point, keys, 1, &count, date, 1, &a, 1), -4);
    EXPECT_EQ(azerr, -4);
    EXPECT_EQ(valueOf(a, date), std::string(longer, 12));
}

}  // namespace textedit_test
