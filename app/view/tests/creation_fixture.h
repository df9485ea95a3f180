// Fixture of the window creation tests: headless view windows made by
// awCreateWin on the main frame of kvtest::ViewWindows, with the services
// the tests watch recorded here.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewwindow.h"
#include "view/create.h"
#include "view/displayhooks.h"
#include "view/fitzoom.h"
#include "view/hooks.h"
#include "view/journal.h"
#include "view/overlayhooks.h"
#include "view/props.h"
#include "view/winhooks.h"
#include "view/windowophooks.h"
#include "window/tables.h"

namespace creation_fixture {

// Holds both what the doubles record and the answers that tests plant for them. A test sets the
// answers after SetUp, which replaces the whole record with a fresh one.
struct Seen {
    std::vector<std::string> added, removed;
    std::vector<std::pair<std::string, int32_t>> checked;
    std::vector<std::string> commands;
    std::vector<int32_t> overlayDrops, greys, errors;
    std::vector<std::vector<int32_t>> journal;
    int32_t refits = 0, repaints = 0, recreated = 0, offScreen = 0;
    int32_t roots[2] = {0, 0};
    // A negative value stands for a variable that cannot be read.
    int32_t version = -1;
    bool refuseProps = false;
    // Both boxes start with maximum x below minimum x, so they count as empty until a test fills
    // them.
    double dispBox[6] = {0, 0, 0, -1, -1, -1};
    double modelBox[6] = {0, 0, 0, -1, -1, -1};
    kvui::Hwnd main = nullptr;
};
// The doubles are lambdas without captures and static functions, so they cannot reach the fixture
// object and share their state through this one instance.
inline Seen& seen()
{
    static Seen s;
    return s;
}

class Windows : public kvtest::ViewWindows {
protected:
    // The base goes first because it provides the main frame. The record is emptied before
    // install, so that nothing from an earlier test remains and whatever the doubles note from
    // then on is kept.
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        seen() = Seen{};
        seen().main = mainFrame();
        mySetPixelSize(0.25, 0.25);
        install();
    }
    void TearDown() override
    {
        // Windows go while the main frame and the doubles are still there. Existence is asked anew
        // for each number, as deleting one window can take others with it.
        for (int32_t n = 1; n <= kv::view::kWindows; ++n)
            if (kv::view::exists(n)) awDeleteWin(n);
        kvtest::ViewWindows::TearDown();
    }

    // The core's own property store, taken before the services are installed.
    using Put = int32_t (*)(int32_t, const char*, const char*, int32_t);
    static Put& defaultPut()
    {
        static Put put = nullptr;
        return put;
    }

    // Besides building the returned services, this installs the menu, window, store, overlay,
    // figure and display list hooks and the error sink. Calling it therefore changes global state
    // even if the result is dropped.
    static ViewServices services()
    {
        awSetViewServices(nullptr);
        kv::view::setDisplayListHooks(nullptr);
        // The property double below forwards to this pointer, so it has to be filled before any
        // window is made.
        defaultPut() = awPutWinProp;
        ViewServices s{};
        kv::view::OverlayHooks overlayDoubles{};
        kv::view::TempFigureHooks tempDoubles{};
        // Which 0 gives the first root and any other value the second; both are 0 unless a test
        // plants window numbers.
        s.slotRootWindow = [](int32_t which) { return seen().roots[which == 0 ? 0 : 1]; };
        // The windows' entries of the 表示 menu; its arrangement items grey
        // together, seen once through the first.
        kv::view::MenuItemHooks menus{};
        // Labels and commands are appended together, so equal positions in the two lists belong to
        // the same entry. Other menus are answered with 1 and leave no trace.
        menus.menuItemAdd = [](const char* menu, const char* label, const char*, const char* command) -> int32_t {
            if (std::strcmp(menu, kv::view::kDisplayMenu) != 0) return 1;
            seen().added.emplace_back(label);
            seen().commands.emplace_back(command);
            return 0;
        };
        menus.menuItemRemove = [](const char* menu, const char* label) {
            if (std::strcmp(menu, kv::view::kDisplayMenu) == 0) seen().removed.emplace_back(label);
        };
        menus.menuItemCheck = [](const char* menu, const char* label, int32_t on) {
            if (std::strcmp(menu, kv::view::kDisplayMenu) == 0) seen().checked.emplace_back(label, on);
        };
        menus.menuItemGrey = [](const char* menu, const char* name, int32_t grey) {
            if (std::strcmp(menu, kv::view::kDisplayMenu) == 0 && std::strcmp(name, "重ねて表示") == 0)
                seen().greys.push_back(grey);
        };
        kv::view::setMenuItemHooks(&menus);
        overlayDoubles.aodet1 = [](int32_t n) { seen().overlayDrops.push_back(n); };
        // The display side of a deletion is model display's: left out.
        kv::view::WindowHooks window = kv::view::windowHooks();
        window.releaseWinDisplay = [](int32_t) {};
        kv::view::setWindowHooks(&window);
        azmSetErrorSink([](const char*, int32_t code, int32_t) { seen().errors.push_back(code); });
        kv::view::WinStoreHooks store{};
        // On failure the caller's value is left untouched.
        store.getIntVariable = [](const char*, int32_t* value) -> int32_t {
            if (seen().version < 0) return 1;
            *value = seen().version;
            return 0;
        };
        store.awPutWinProp = [](int32_t n, const char* key, const char* text, int32_t length) -> int32_t {
            // Lets a test make every property write fail; otherwise the text really is stored, and
            // label can read it back.
            if (seen().refuseProps) return 1;
            return defaultPut()(n, key, text, length);
        };
        store.awSaveViewRecords = saveView;
        kv::view::setWinStoreHooks(&store);
        kv::view::DisplayListHooks lists{};
        // The box is copied out even when it is empty; only the result tells. Emptiness is judged
        // by x alone: the initial -1 < 0 gives 1.
        lists.aoGetDispBox = [](int32_t, int32_t, double* box) -> int32_t {
            std::copy(seen().dispBox, seen().dispBox + 6, box);
            return seen().dispBox[3] < seen().dispBox[0] ? 1 : 0;
        };
        tempDoubles.al3get = [](int32_t, double* box) -> int32_t {
            std::copy(seen().modelBox, seen().modelBox + 6, box);
            return seen().modelBox[3] < seen().modelBox[0] ? 1 : 0;
        };
        s.undoJournalWindow = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            // The word count stands on both sides of the words: kind 3 with words 7 and 8 is
            // recorded as 3, 2, 7, 8, 2.
            std::vector<int32_t> record{kind, n};
            record.insert(record.end(), words, words + n);
            record.push_back(n);
            seen().journal.push_back(record);
            return 0;
        };
        {
            // Starts from the hooks in force, so the empty releaseWinDisplay set above is kept
            // while refitPanes is added.
            kv::view::WindowHooks window = kv::view::windowHooks();
            window.refitPanes = [] { ++seen().refits; };
            kv::view::setWindowHooks(&window);
        }
        s.openViewsFromRecords = openView;
        overlayDoubles.overlaysOffScreen = [](int32_t) { ++seen().offScreen; };
        // Windows made here have no display index of their own to fill or
        // overlays to mark.
        overlayDoubles.markOverlays = [](int32_t) {};
        tempDoubles.aoIdxInitPseudo = [](int32_t) -> int32_t { return 0; };
        // Set only here, after markOverlays and aoIdxInitPseudo have been filled in as the last
        // members.
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::view::setTempFigureHooks(&tempDoubles);
        lists.repaint = [](int32_t) { ++seen().repaints; };
        kv::view::setDisplayListHooks(&lists);
        return s;
    }
    // A window's view definition as one record: tag 20001, 5 words of 8
    // bytes: function and view, the client rectangle, scale, extents centre.
    static int32_t saveView(int32_t n, int64_t* words, int32_t capacity, int32_t* count)
    {
        *count = 0;
        // The count is already 0 here, so either refusal reports no words. Code 2 means no such
        // window, 1 too little room for the header word and its five words.
        if (!kv::view::exists(n)) return 2;
        if (capacity < 6) return 1;
        const auto& t = kv::view::table();
        const auto& r = t.clientRect[n - 1];
        const auto& e = t.viewExtents[n - 1];
        const int32_t head[2] = {20001, 5}, first[2] = {t.func[n - 1], kv::view::functionRow(t.func[n - 1])->base};
        // Takes off the 18 pixels that creation adds to the top: a client top of 28 is saved as
        // 10, so openView gets back the same drawing area.
        const int32_t rect[4] = {r[0], r[1], r[2], r[3] - 18};
        const double scale = t.viewScale[n - 1], centre = (e[0] + e[2]) / 2;
        std::memcpy(words, head, 8);
        std::memcpy(words + 1, first, 8);
        std::memcpy(words + 2, rect, 16);
        std::memcpy(words + 4, &scale, 8);
        std::memcpy(words + 5, &centre, 8);
        *count = 6;
        return 0;
    }
    // Reads the layout that saveView writes, and both have to change together. The attempt is
    // counted before the window is made, so a refused creation counts too, but a record that is
    // too short does not.
    static int32_t openView(int32_t target, int32_t, int32_t, const int64_t* records, int32_t units)
    {
        if (units < 6) return 1;
        int32_t first[2], rect[4];
        double scale = 0, centre = 0;
        std::memcpy(first, records + 1, 8);
        std::memcpy(rect, records + 2, 16);
        std::memcpy(&scale, records + 4, 8);
        std::memcpy(&centre, records + 5, 8);
        ++seen().recreated;
        if (awCreateWin(target, first[0], rect, 100, first[1]) != 0) return 1;
        // The scale of 100 given to awCreateWin is only a start value; the saved scale replaces it
        // here. The record holds the x of the centre alone, so y is set to 0.
        awSetViewCentreScale(target, centre, 0, scale);
        return 0;
    }

    // Virtual so that a derived fixture can alter what services returns before handing it over. An
    // override still needs to call services, which sets the other hooks.
    virtual void install()
    {
        const ViewServices s = services();
        awSetViewServices(&s);
    }

    // Window n of function f with a drawing area of width x height at 1:scale.
    int32_t make(int32_t n, int32_t f, int32_t width = 200, int32_t height = 100, int32_t scale = 100,
                 int32_t view = 0)
    {
        // Left, bottom, right, top. The extra 18 pixels make up for the strip above the drawing
        // area: 300 x 200 gives 10, 228, 310, 10.
        const int32_t rect[4] = {10, 10 + height + 18, 10 + width, 10};
        // View 0 means the function's own default view.
        return view > 0 ? awCreateWin(n, f, rect, scale, view) : awCreateWinDefault(n, f, rect, scale);
    }

    // A window's property "KINO".
    static std::string label(int32_t n)
    {
        char text[64] = {};
        int32_t length = 0;
        // Any failure reads as "(none)", be it a missing window or a missing property. The length
        // passed is one less than the buffer.
        if (awgvlp(n, "KINO", text, 63, &length) != 0) return "(none)";
        return std::string(text, static_cast<size_t>(length));
    }
};

}  // namespace creation_fixture
