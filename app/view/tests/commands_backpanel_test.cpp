// The background panel (sub-window 21) driven by scripted events against
// spies of the file dialog, the configuration, the texture library and the
// image reader: files taken or refused by their extension, the background
// switched off and on without a dialog, and an image file registered as a
// texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "hlwaz/status.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "materials/api.h"
#include "shell/api.h"
#include "view/background.h"
#include "view/sessionrec.h"
#include "view/table.h"
#include "view/toolkithooks.h"

namespace backpanel_test {

using kvtest::ScriptedEvents;

struct Spy {
    std::deque<std::string> chosen;  // answers of the file dialog
    int32_t dialogs = 0;
    std::vector<int32_t> errors;
    std::vector<std::string> config;  // TEXBMP values set
    // Sub-window, pane, field, row and column, in the order in which panelEventCell hands them
    // out.
    std::array<int32_t, 5> cell{};
    std::string registered;
    int32_t stored = 0;
    bool closed = false;
};
// Points at the running test's spy, for hooks that capture nothing; it is valid from SetUp to
// TearDown.
Spy* gSpy = nullptr;

class BackPanel : public kvtest::ViewWindows {
protected:
    Spy spy;
    void SetUp() override
    {
        ViewWindows::SetUp();
        gSpy = &spy;
        ScriptedEvents::reset();
        // Starts from the services already installed, so that whatever is not replaced below stays
        // as the base class left it.
        ViewServices s = awViewServices();
        kv::view::ImageHooks images = kv::view::imageHooks();
        ScriptedEvents::install(s);
        s.panelOpen = [](int32_t) -> int32_t { return 0; };
        s.panelShow = [](int32_t) -> int32_t { return 0; };
        s.panelMove = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };
        s.panelClose = [](int32_t) { gSpy->closed = true; };
        s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSpy->cell[0], *pane = gSpy->cell[1], *field = gSpy->cell[2], *row = gSpy->cell[3],
            *column = gSpy->cell[4];
        };
        s.imageFileDialog = [](const char*, char* path, int32_t capacity, int32_t* length) -> int32_t {
            ++gSpy->dialogs;
            // With no answer scripted the dialog fails with an empty path, as if it had been
            // cancelled.
            if (gSpy->chosen.empty()) return *length = 0, 1;
            const std::string c = gSpy->chosen.front();
            gSpy->chosen.pop_front();
            *length = std::min(static_cast<int32_t>(c.size()), capacity);
            std::copy_n(c.data(), *length, path);
            return 0;
        };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { gSpy->errors.push_back(code); });
        MaterialsApi m = kv::materials::api();
        m.bcSelectTexDb = [] { return int32_t{0}; };
        m.bcTexRecordByName = [](const char* name, int32_t length, int32_t create, int32_t* record) -> int32_t {
            // A plain lookup finds nothing, so each name looks new and record 77 comes only from a
            // call that asks for creation.
            if (create != 1) return *record = 0, 1;
            gSpy->registered.assign(name, static_cast<size_t>(length));
            return *record = 77, 0;
        };
        m.bcPutTexImage = [](int32_t record, const double*, int32_t) -> int32_t {
            // Keeping the record number lets a test check that the image went into the record just
            // created.
            gSpy->stored = record;
            return 0;
        };
        images.biImageInfo = [](const char*, int32_t* w, int32_t* h, int32_t* bits, int32_t* row,
                                int32_t* bytes) -> int32_t {
            *w = *h = 2, *bits = 32, *row = 8, *bytes = 56;
            return 0;
        };
        images.biReadImage = [](const char*, double* out, int32_t capacity, int32_t* words) -> int32_t {
            // The image takes 8 words: one head word and 56 / 8 = 7 words of data, the 7 also
            // standing in the head. Only the head is filled in.
            if (capacity < 8) return 1;
            const int32_t head[2] = {110, 7};
            std::memcpy(out, head, 8);
            return *words = 8, 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        ShellApi shell = kv::shell::api();
        shell.setConfigValue = [](const char* key, int32_t keyLength, const char* value, int32_t length) -> int32_t {
            // The key is checked inside the hook, so storing under another key fails whichever
            // test causes it.
            EXPECT_EQ(std::string(key, static_cast<size_t>(keyLength)), "TEXBMP");
            gSpy->config.emplace_back(value, static_cast<size_t>(length));
            return 0;
        };
        kv::lateTable<ShellApi>().install(&shell);
        awSetViewServices(&s);
        kv::view::setImageHooks(&images);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, because the spy belongs to this test and goes
        // away with it.
        gSpy = nullptr;
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<ShellApi>().install(nullptr);
        ViewWindows::TearDown();
    }
    // Presses on cells of the panel, in order, then the end of the input.
    void press(std::initializer_list<std::array<int32_t, 2>> cells)
    {
        for (const auto& [field, row] : cells) {
            // The cell must be set before the call, because the panel asks for it while handling
            // the event. A press of {1, 2} becomes sub-window 21, pane 1, field 1, row 2, column
            // 1.
            spy.cell = {21, 1, field, row, 1};
            ScriptedEvents::queue = {{21, 1}};
            int32_t w = 1, event = 0;
            double p[3] = {};
            EXPECT_EQ(awbtst(&w, &event, p), 0);
        }
    }
    std::pair<int32_t, std::string> back() const
    {
        int32_t kind = 0, length = 0;
        char name[300] = {};
        awGetBackImage(1, &kind, name, 300, &length);
        // Built from the returned length, so the result does not depend on a terminating zero.
        return {kind, std::string(name, static_cast<size_t>(length))};
    }
};

TEST_F(BackPanel, ImageFilesAreTakenByTheirExtensionInAnyCase)
{
    // Case does not matter but the spelling does: JPG passes in capitals while jpeg is refused.
    const struct {
        std::string path;
        bool taken;
    } cases[] = {{"/img/WALL.JPG", true}, {"/img/wall.jpeg", false}, {"/img/wall.Png", true}, {"x.tif", true},
                 {"/img/wall.gif", false}};
    for (const auto& c : cases) {
        // Takes away the image of the case before, so that a refused file must leave an empty name
        // and not the previous one.
        awSetBackImage(1, 0, nullptr, 0);
        spy.errors.clear();
        spy.config.clear();
        spy.chosen = {c.path};
        press({{1, 2}});
        // The background is switched on even when the file is refused; only its name stays empty.
        EXPECT_EQ(back().first, 1) << c.path;
        EXPECT_EQ(back().second, c.taken ? c.path : "") << c.path;
        EXPECT_EQ(spy.errors, c.taken ? std::vector<int32_t>{} : std::vector<int32_t>{3001}) << c.path;
        if (c.taken) {
            ASSERT_EQ(spy.config.size(), 1u) << c.path;
            // For /img/WALL.JPG the last slash is at 4, so the folder is the first 5 characters.
            // For x.tif rfind gives npos, npos + 1 wraps to 0 and the folder expected is empty.
            EXPECT_EQ(spy.config[0], c.path.substr(0, c.path.rfind('/') + 1)) << "the folder for next time";
        }
    }
    EXPECT_TRUE(spy.closed);
    EXPECT_EQ(viewBusy, 0);
}

TEST_F(BackPanel, OffAndOnAgainTakesTheSameImageWithoutADialog)
{
    spy.chosen = {"/img/wall.bmp"};
    press({{1, 2}});
    ASSERT_EQ(back(), (std::pair<int32_t, std::string>{1, "/img/wall.bmp"}));
    const int32_t dialogs = spy.dialogs;
    press({{1, 1}});
    // Off is stored as the negated kind, 1 becoming -1, which is how the choice survives for the
    // next press.
    EXPECT_EQ(back().first, -1) << "switched off, the choice kept";
    press({{2, 2}});
    EXPECT_EQ(back(), (std::pair<int32_t, std::string>{1, "/img/wall.bmp"}));
    EXPECT_EQ(spy.dialogs, dialogs) << "no dialog";
    // The fit changes only while the background is on.
    press({{6, 3}});
    // The row counts from 1 and the fit from 0, so row 3 gives fit 2.
    EXPECT_EQ(awWinBackFit[0], 2);
    // With the background off, row 1 would set the fit to 0 if it were obeyed; it has to stay 2.
    press({{1, 1}, {6, 1}});
    EXPECT_EQ(awWinBackFit[0], 2);
    // The fit lives in a global array, so it is put back for the tests that follow.
    awWinBackFit[0] = 0;
}

TEST_F(BackPanel, RegisteringAnImageFileMakesItsTextureTheBackground)
{
    spy.chosen = {"/img/wall01.bmp"};
    // The first press picks the file and the second registers it. The texture's name is the file's
    // without folder and extension, and the kind goes from 1 to 2.
    press({{1, 2}, {5, 1}});
    EXPECT_EQ(spy.registered, "wall01");
    EXPECT_EQ(spy.stored, 77);
    EXPECT_EQ(back(), (std::pair<int32_t, std::string>{2, "wall01"}));
    char file[300] = {};
    int32_t length = -1;
    ASSERT_EQ(awGetBackImageName(1, 1, file, 300, &length), 0);
    EXPECT_EQ(length, 0) << "the file is cleared";
    // Nothing to register without a file.
    spy.registered.clear();
    // The file was cleared by the registration above, so the same press now has nothing to work
    // on.
    press({{5, 1}});
    EXPECT_TRUE(spy.registered.empty());
}

TEST_F(BackPanel, EscapeAndTheCloseBoxEndThePanelAndOtherWindowsEventsAreLeftToTheCaller)
{
    // The panel swallows its own events and code 3 from source 0, giving -1. The event from source
    // 61 keeps its code 1 for the caller.
    const struct {
        kvtest::ScriptedEvent in;
        int32_t event;
    } cases[] = {{{21, 30, 0, 0, 27}, -1}, {{21, 15}, -1}, {{21, 7}, -1}, {{61, 1}, 1}, {{0, 3}, -1}};
    for (const auto& c : cases) {
        ScriptedEvents::queue = {c.in};
        int32_t w = 1, event = 0;
        double p[3] = {};
        EXPECT_EQ(awbtst(&w, &event, p), 0);
        EXPECT_EQ(event, c.event) << c.in.source << " " << c.in.code;
    }
    EXPECT_EQ(viewBusy, 0);
}

}  // namespace backpanel_test
