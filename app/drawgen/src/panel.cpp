// The drawing-generation settings panel: sub-window 160 with the drawing
// name, the rows of shown layers and their two marks, and sub-window 163,
// the registered drawings' names to start a name from.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drawgen/commands.h"
#include "drawgen/registry.h"
#include "panel_internal.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "shell/driver.h"
#include "window/events.h"

namespace {

using kv::drawgen::trimmed;

// Runs one modal dialogue from opening to a result. A free default name is found before window 160
// opens; then a loop reads events, sorts them by window, field and row, and hands them to the name
// key-in, the list of names or the layer rows. Marks are switched straight in the caller's arrays,
// so a cancel leaves them as last set, while the name stays inside the object and reaches the
// caller's buffer on confirmation alone. Leaving by any return runs the destructor, which closes
// the windows.
constexpr int32_t kPanel = 160, kNames = 163;
constexpr int32_t kEnd = 999;
constexpr int32_t kNameBytes = 40, kMaxName = 60;
constexpr int32_t kGuideName = 932, kRegistered = 33;

bool startsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

class Panel {
public:
    // The two mark arrays arrive as marks2, marks1 but go to the rows as marks1, marks2: marks1 is
    // column 1 and marks2 column 2.
    Panel(int32_t viewType, const char* names, int32_t stride, int32_t* marks2, int32_t* marks1, int32_t rows)
        : viewType_(viewType), rows_(kPanel, names, stride, marks1, marks2, rows)
    {
    }
    ~Panel()
    {
        closeList();
        int32_t open = 0;
        // The window's own state is asked because start can fail before the window was opened.
        bxWindowOpenState(kPanel, &open);
        if (open) bxCloseWindow(kPanel);
        azmGuideClear();
    }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Returns 1 on cancel and 0 otherwise, or a failure status. A 0 with event code -1 means the
    // name was confirmed and written; a 0 with another code hands that event back with drawingName
    // untouched.
    int32_t run(char* drawingName, int32_t capacity, int32_t* subWindow, int32_t* eventCode);

private:
    // 0 free, 1 registered, -1 the lookup failed.
    static int32_t registered(const std::string& name)
    {
        int32_t drawing = 0;
        if (bzFindDrawing(name.data(), static_cast<int32_t>(name.size()), &drawing) != 0) return -1;
        return drawing != 0 ? 1 : 0;
    }
    int32_t start(int32_t capacity);
    void fixMarks();
    void showName() const { bxCellTextFill(kPanel, 1, 1, 1, 1, name_.data(), static_cast<int32_t>(name_.size()), 1); }
    void openList();
    void closeList()
    {
        // The names in list_ outlive the window, so reopening needs no second reading.
        if (listOpen_) bxCloseWindow(kNames);
        listOpen_ = false;
    }
    void drawList() const;
    bool readNames();
    enum class Typed { Name, Cancelled, Empty };
    Typed keyInOnce(std::string* typed) const;
    // The name key-in of field 1: a free name is taken, a registered one
    // asked again, a cancelled or empty one keeps the name.
    int32_t askName();
    void scroll(int32_t subWindow);

    int32_t viewType_;
    kv::drawgen::MarkRows rows_;  // keep-3D, hidden-surface
    int32_t capacity_ = 0, listLines_ = 0, listTop_ = 0;
    std::string name_;
    std::vector<std::string> list_;
    // listRead_ stays false when reading fails, which makes the next opening try again.
    bool listRead_ = false, listOpen_ = false;
};

int32_t Panel::start(int32_t capacity)
{
    // The cap keeps every key-in within the kMaxName + 1 bytes of keyInOnce's buffer.
    capacity_ = std::min(capacity, kMaxName);
    // Takes the first number whose name is free: with ZUMEN1 and ZUMEN2 registered the panel
    // starts with ZUMEN3.
    for (int32_t n = 1;; ++n) {
        if (n > 10000) return kv::fail(3);
        std::string candidate = "ZUMEN" + std::to_string(n);
        // The number may outgrow the buffer before the limit of 10000: with 9 bytes ZUMEN9999
        // still fits and ZUMEN10000 fails.
        if (static_cast<int32_t>(candidate.size()) > capacity_) return kv::fail(3);
        const int32_t r = registered(candidate);
        if (r < 0) return kv::fail(3);
        if (r == 0) {
            name_ = candidate;
            break;
        }
    }
    if (bxOpenWindow(kPanel) != 0) return kv::fail(4);
    if (bxhdsp(kPanel) != 0) return kv::fail(5);
    bxFrameCell(kPanel, 1, 6, 1, 1, 1, 1, 0);
    bxFrameCell(kPanel, 1, 6, 2, 1, 1, 1, 0);
    showName();
    bxdspa(kPanel, 1, 2, 1, 1, "YAOF");
    int32_t columns = 0;
    bxFieldGrid(kNames, 1, 2, &listLines_, &columns);
    // At least one line, whatever the window reports, so that drawing and scroll limits have a
    // page to work with.
    listLines_ = std::max(listLines_, 1);
    // Must come before the rows start, since that draws the page with the marks as they stand.
    fixMarks();
    rows_.start();
    return 0;
}

// Sets -1 on marks the user may not switch; heading, switchRow and toggle all leave that value
// alone. Window and door rows lose column 1, and column 2 as well in view type 1. Grid-line rows
// lose column 2 in view types 1 and 9. The match is on the start of the name, so any suffix is
// covered.
void Panel::fixMarks()
{
    for (int32_t i = 0; i < rows_.rows(); ++i) {
        const char* name = rows_.name(i);
        if (startsWith(name, "窓") || startsWith(name, "扉")) {
            rows_.column(1)[i] = -1;
            if (viewType_ == 1) rows_.column(2)[i] = -1;
        } else if (startsWith(name, "Ｘ通り芯") || startsWith(name, "Ｙ通り芯")) {
            if (viewType_ == 1 || viewType_ == 9) rows_.column(2)[i] = -1;
        }
    }
}

// False means the lookup failed; a registry without names gives true and an empty list.
bool Panel::readNames()
{
    const BzRegistryState s = bzRegistryState();
    if (s.keyFile == 0 || s.root == 0) {
        int32_t drawing = 0;
        // A lookup opens an existing registry; none means no names.
        if (bzFindDrawing("", 0, &drawing) != 0) return false;
    }
    // Read again rather than taken from s, because the lookup above may have opened the registry.
    const int32_t root = bzRegistryState().root;
    list_.clear();
    if (root > 0) {
        int32_t ids[100], n = 0, cursor = 0;
        do {
            // Ids come in batches of up to 100; the cursor carries the position to the next call
            // and is 0 after the last batch.
            m_a4sf(root, 8, ids, 100, &n, &cursor);
            for (int32_t k = 0; k < std::clamp(n, 0, 100); ++k) {
                char text[kNameBytes + 1] = {};
                int32_t length = 0;
                // An id whose name cannot be read is left out and the rest still listed.
                if (m_a5gnamx(ids[k], 1, text, kNameBytes, &length) != 0) continue;
                std::string s = trimmed(text, static_cast<size_t>(std::clamp(length, 0, kNameBytes)));
                if (!s.empty()) list_.push_back(s);
            }
        } while (cursor != 0);
    }
    // Key order: the 40-byte blank-padded names compared byte by byte.
    std::sort(list_.begin(), list_.end(), [](const std::string& a, const std::string& b) {
        // Padding matters when one name begins another: "AB" is compared as "AB" plus blanks, so a
        // longer name whose third byte is below a blank sorts ahead of it.
        return std::string(a).append(kNameBytes - std::min<size_t>(a.size(), kNameBytes), ' ') <
               std::string(b).append(kNameBytes - std::min<size_t>(b.size(), kNameBytes), ' ');
    });
    return true;
}

void Panel::openList()
{
    if (bxOpenWindow(kNames) != 0 || bxhdsp(kNames) != 0) return;
    listOpen_ = true;
    // The first successful opening reads the names; later ones redraw from list_ at the scroll
    // position last left.
    if (!listRead_) {
        listRead_ = readNames();
        listTop_ = 0;
        // One position more than there are names lets the page scroll one blank line past the end.
        const int32_t bar[3] = {static_cast<int32_t>(list_.size()) + 1, listLines_, 0};
        bxSetScrollBar(kNames, 2, 1, bar);
    }
    drawList();
}

void Panel::drawList() const
{
    for (int32_t line = 1; line <= listLines_; ++line) {
        const size_t i = static_cast<size_t>(listTop_ + line - 1);
        // Past the end the reference binds to a temporary empty string, which lives until the end
        // of the iteration; drawing it clears what the line showed before.
        const std::string& s = i < list_.size() ? list_[i] : std::string();
        bxCellTextFill(kNames, 1, 2, line, 1, s.data(), static_cast<int32_t>(s.size()), 1);
    }
}

// Offers the current name as the initial text and sorts the outcome. On Cancelled *typed is not
// touched; Empty means that nothing but padding was typed.
Panel::Typed Panel::keyInOnce(std::string* typed) const
{
    azmGuideSetShow(kGuideName);
    char text[kMaxName + 1] = {};
    int32_t length = 0;
    const int32_t r = kv::drawgen::panelInput().keyIn(kPanel, 1, 1, name_.data(), static_cast<int32_t>(name_.size()),
                                                      text, capacity_, &length);
    if (r != 0) return Typed::Cancelled;
    *typed = trimmed(text, static_cast<size_t>(std::clamp(length, 0, capacity_)));
    return typed->empty() ? Typed::Empty : Typed::Name;
}

int32_t Panel::askName()
{
    for (;;) {
        std::string typed;
        if (keyInOnce(&typed) != Typed::Name) break;
        const int32_t known = registered(typed);
        if (known < 0) return kv::fail(6);
        if (known == 0) {
            // The name changes here and nowhere else in the loop, so a rejected name is dropped
            // and the next key-in starts from the old one.
            name_ = typed;
            break;
        }
        b1Report("BZZSET", kRegistered, 1);
    }
    // Redrawn on both ways out of the loop, so the field shows the name actually held.
    showName();
    return 0;
}

void Panel::scroll(int32_t subWindow)
{
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    if (subWindow == kPanel) {
        rows_.scroll(code);
    } else if (listOpen_) {
        const auto count = static_cast<int32_t>(list_.size());
        int32_t record[3] = {count + 1, listLines_, listTop_};
        bxApplyScroll(kNames, 2, 1, code, record);
        // With 12 names and 10 lines the top runs from 0 to 3; at 3 the page shows names 4 to 12
        // and a blank line. With fewer names than lines it stays 0.
        const int32_t now = std::clamp(record[2], 0, std::max(count + 1 - listLines_, 0));
        if (now != listTop_) listTop_ = now, drawList();
    }
}

int32_t Panel::run(char* drawingName, int32_t capacity, int32_t* subWindow, int32_t* eventCode)
{
    if (const int32_t r = start(capacity); r != 0) return r;
    auto cancel = [&] {
        *eventCode = -1;
        return 1;
    };
    for (;;) {
        if (const int32_t r = kv::drawgen::panelInput().next(subWindow, eventCode); r != 0) return kv::fail(r);
        // May rewrite the event code, so the window and code are copied out after it.
        bxEscapeAsCancel(*subWindow, eventCode);
        const int32_t w = *subWindow, ev = *eventCode;
        if (ev == kEnd) return 0;
        // Tested before the two lines below: a right press outside both windows, even where there
        // is no window, cancels instead of being skipped or handed back.
        if (ev == kEvRightDown && w != kPanel && w != kNames) return cancel();
        if (ev == kEvNone || w <= 0) continue;
        // An event in another window ends the panel with its window and code left for the caller.
        if (w != kPanel && w != kNames) return 0;
        if (ev == kEvClose) {
            if (w == kPanel) return cancel();
            closeList();
            continue;
        }
        if (ev == kEvScroll) {
            scroll(w);
            continue;
        }
        if (ev != kEvLeftDown && ev != kEvRightDown && ev != kEvLeftDouble) continue;
        int32_t n = 0, pane = 0, field = 0, row = 0, column = 0;
        kv::drawgen::panelInput().cell(&n, &pane, &field, &row, &column);
        if (pane != 1) continue;
        // Limits the rows that may be pressed: blank lines below the last layer have no marks
        // behind them.
        const int32_t shown = rows_.shown();
        if (field == 1) {
            // Comes before the window test, so a right press on this field cancels from the list
            // as well.
            if (ev == kEvRightDown) return cancel();
            if (w != kPanel) continue;
            if (const int32_t r = askName(); r != 0) return r;
        } else if (field == 2) {
            if (ev == kEvRightDown) return cancel();
            if (w == kPanel) {
                if (listOpen_) closeList();
                else openList();
            } else if (row >= 1 && row <= listLines_ && listTop_ + row <= static_cast<int32_t>(list_.size())) {
                // With 3 names scrolled off, row 2 takes list_[4], the fifth name. It is a
                // registered one, so confirming it unchanged leads to another key-in.
                name_ = list_[static_cast<size_t>(listTop_ + row - 1)];
                if (static_cast<int32_t>(name_.size()) > capacity_) name_.resize(static_cast<size_t>(capacity_));
                showName();
            }
        } else if (w != kPanel) {
            continue;
        } else if (field == 3 && (column == 1 || column == 2)) {
            rows_.heading(column);
        } else if (field == 4 && row >= 1 && row <= shown) {
            rows_.switchRow(row);
        } else if (field == 5 && row >= 1 && row <= shown && (column == 1 || column == 2)) {
            rows_.toggle(row, column);
        } else if (field == 6) {
            if (ev == kEvRightDown || row == 2) return cancel();
            if (row != 1) continue;
            *eventCode = -1;
            bool back = false;
            // Confirmation goes through only with a free name. Here an empty key-in cancels the
            // whole panel, unlike in field 1, and a cancelled one returns to the event loop.
            for (;;) {
                const int32_t known = registered(name_);
                if (known < 0) return kv::fail(3);
                if (known == 0) break;
                b1Report("BZZSET", kRegistered, 1);
                std::string typed;
                const Typed t = keyInOnce(&typed);
                if (t == Typed::Empty) return cancel();
                if (t == Typed::Cancelled) {
                    back = true;
                    break;
                }
                // Taken before it is checked; the next turn of the loop looks it up.
                name_ = typed;
                showName();
            }
            if (back) {
                showName();
                continue;
            }
            // Blanks first, then the name, then a terminator if there is room: ZUMEN1 in 12 bytes
            // gives six letters, a null and five blanks. A name that fills the buffer has no
            // terminator.
            std::memset(drawingName, ' ', static_cast<size_t>(capacity));
            std::memcpy(drawingName, name_.data(), std::min(name_.size(), static_cast<size_t>(capacity)));
            if (name_.size() < static_cast<size_t>(capacity)) drawingName[name_.size()] = '\0';
            return 0;
        }
    }
}

}  // namespace

int32_t BZZSET(int32_t viewType, const char* names, int32_t nameStride, int32_t* marks2, int32_t* marks1, int32_t rows,
               char* drawingName, int32_t nameCapacity, int32_t* subWindow, int32_t* eventCode)
{
    if (nameCapacity < 9) return kv::fail(2);
    kv::WorkLevel level("BZZSET");
    // Declared after the work level and so destroyed first: the windows close while the level is
    // still in force.
    Panel panel(viewType, names, nameStride, marks2, marks1, std::max(rows, 0));
    return panel.run(drawingName, nameCapacity, subWindow, eventCode);
}
