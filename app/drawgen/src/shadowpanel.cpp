// The shadow settings panel: sub-window 161 with the shadow group's name,
// the rows of shown layers with their casts and receives marks, and the
// shadow offset.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawgen/shadows.h"
#include "forms/cells.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "panel_internal.h"
#include "shell/driver.h"
#include "window/events.h"

namespace {

using kv::drawgen::panelInput;
using kv::drawgen::trimmed;

// Runs sub-window 161 as an event loop and reports how it ended. BZSSET builds the panel on the
// caller's arrays; run opens the window, then sends clicks to the name, the rows, the offset or
// the closing cells until an event ends the loop. The name is edited in a private copy that
// reaches the caller on acceptance, while the offset goes to the shared shadow setting as soon as
// it is typed. Result 1 means cancelled; 0 means accepted, with event code -1, or an event left
// for the caller.
constexpr int32_t kPanel = 161;
constexpr int32_t kEnd = 999;
constexpr int32_t kNameBytes = 40;
constexpr int32_t kGuideName = 932, kBadValue = 32, kNotPositive = 4001, kGroupTaken = 10138;
constexpr int32_t kOffsetWidth = 6;

// Both bounds are exclusive: 401 to 499 match. run ignores events from these windows, apart from
// kEnd and a right press.
bool viewWindow(int32_t w) { return w > 400 && w < 500; }

// The offset without decimals, right-aligned in six characters.
std::string offsetCell(double value)
{
    char text[64] = {};
    // The width is a minimum, so 12 becomes four blanks and 12, but 1234567 yields seven
    // characters and is shown as six stars.
    std::snprintf(text, sizeof text, "%*.0f", kOffsetWidth, value);
    return std::strlen(text) > static_cast<size_t>(kOffsetWidth) ? std::string(kOffsetWidth, '*') : text;
}

// A typed number: the whole text, blanks around it allowed.
bool parse(const std::string& text, double* value)
{
    const std::string t = trimmed(text.data(), text.size());
    size_t start = t.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    const char* s = t.c_str() + start;
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // strtod stops at the first character it cannot use: 12a leaves end on the a and is refused.
    // On failure value is left untouched.
    if (end == s || *end != '\0') return false;
    *value = v;
    return true;
}

class ShadowPanel {
public:
    // The marks arrive as marks2, marks1 but go to rows_ as marks1, marks2, which puts casts in
    // column 1 and receives in column 2.
    ShadowPanel(const char* names, int32_t stride, int32_t* marks2, int32_t* marks1, int32_t rows)
        : rows_(kPanel, names, stride, marks1, marks2, rows)
    {
    }
    // Runs after a failed start too, so the open state is asked first: the window may not have
    // been opened at all.
    ~ShadowPanel()
    {
        int32_t open = 0;
        bxWindowOpenState(kPanel, &open);
        if (open) bxCloseWindow(kPanel);
        azmGuideClear();
    }
    // A copy's destructor would close window 161 while the original still uses it.
    ShadowPanel(const ShadowPanel&) = delete;
    ShadowPanel& operator=(const ShadowPanel&) = delete;

    int32_t run(char* groupName, int32_t capacity, int32_t* groupNameLength, int32_t* subWindow, int32_t* eventCode);

private:
    // 1 a model group has the name.
    static bool taken(const std::string& name)
    {
        // The lookup's result code is not used; an id still 0 means the name is free.
        int32_t id = 0;
        b0ModelGroupByName(name.data(), static_cast<int32_t>(name.size()), &id);
        return id != 0;
    }
    int32_t start();
    void showName() const { bxCellTextFill(kPanel, 1, 1, 1, 1, name_.data(), static_cast<int32_t>(name_.size()), 1); }
    void showOffset() const
    {
        double v = 0;
        bhShadowOffsetGet(&v);
        const std::string t = offsetCell(v);
        bxCellText(kPanel, 1, 7, 1, 1, 0, t.data(), static_cast<int32_t>(t.size()), 1);
        bxFrameCell(kPanel, 1, 7, 1, 1, 1, 3, 4);
    }
    // Both callers take the text on Name alone; Cancelled and Empty leave name_ as it was.
    enum class Typed { Name, Cancelled, Empty };
    Typed keyInOnce(std::string* typed) const;
    void askName();
    void askOffset() const;

    kv::drawgen::MarkRows rows_;  // casts, receives
    // run clamps this to 0 to 40, which keeps a typed name within keyInOnce's buffer of 41.
    int32_t capacity_ = kNameBytes;
    std::string name_;
};

int32_t ShadowPanel::start()
{
    // Results 4 and 5 tell a failed opening from a failed display; after the second the destructor
    // closes a window still open.
    if (bxOpenWindow(kPanel) != 0) return kv::fail(4);
    if (bxhdsp(kPanel) != 0) return kv::fail(5);
    bxFrameCell(kPanel, 1, 6, 1, 1, 1, 1, 0);
    bxFrameCell(kPanel, 1, 6, 2, 1, 1, 1, 0);
    showName();
    showOffset();
    rows_.start();
    return 0;
}

ShadowPanel::Typed ShadowPanel::keyInOnce(std::string* typed) const
{
    azmGuideSetShow(kGuideName);
    char text[kNameBytes + 1] = {};
    int32_t length = 0;
    const int32_t r =
        panelInput().keyIn(kPanel, 1, 1, name_.data(), static_cast<int32_t>(name_.size()), text, capacity_, &length);
    if (r != 0) return Typed::Cancelled;
    *typed = trimmed(text, static_cast<size_t>(std::clamp(length, 0, capacity_)));
    return typed->empty() ? Typed::Empty : Typed::Name;
}

void ShadowPanel::askName()
{
    // A taken name is reported and asked again, with the old name offered as the initial text;
    // cancelling or an empty text ends the loop.
    for (;;) {
        std::string typed;
        if (keyInOnce(&typed) != Typed::Name) break;
        if (!taken(typed)) {
            name_ = typed;
            break;
        }
        b1Report("BZSSET", kGroupTaken, 1);
    }
    // Redrawn after a cancellation too, so that the cell shows name_ whatever was typed.
    showName();
}

void ShadowPanel::askOffset() const
{
    for (;;) {
        double now = 0;
        // Read anew on each turn, so a refused entry starts again from the stored offset.
        bhShadowOffsetGet(&now);
        char initial[64] = {};
        std::snprintf(initial, sizeof initial, "%.0f", now);
        char text[kOffsetWidth + 1] = {};
        int32_t length = 0;
        if (panelInput().keyNumber(kPanel, 1, 7, initial, static_cast<int32_t>(std::strlen(initial)), text,
                                   kOffsetWidth, &length) != 0)
            break;
        double value = 0;
        if (!parse(std::string(text, static_cast<size_t>(std::clamp(length, 0, kOffsetWidth))), &value)) {
            b1Report("BZSSET", kBadValue, 1);
            continue;
        }
        // Written as a negation so that a NaN, which strtod reads from the text nan, is refused
        // along with zero and negative numbers.
        if (!(value > 0)) {
            b1Report("BZSSET", kNotPositive, 1);
            continue;
        }
        bhShadowOffsetSet(value);
        break;
    }
    showOffset();
}

int32_t ShadowPanel::run(char* groupName, int32_t capacity, int32_t* groupNameLength, int32_t* subWindow,
                         int32_t* eventCode)
{
    capacity_ = std::clamp(capacity, 0, kNameBytes);
    name_ = trimmed(groupName, static_cast<size_t>(capacity_));
    if (const int32_t r = start(); r != 0) return r;
    auto cancel = [&] {
        *eventCode = -1;
        return 1;
    };
    for (;;) {
        if (const int32_t r = panelInput().next(subWindow, eventCode); r != 0) return kv::fail(r);
        const int32_t w = *subWindow, ev = *eventCode;
        if (ev == kEnd) return 0;
        // Tested before the view windows are filtered out, so a right press in one of them cancels
        // as well.
        if (ev == kEvRightDown && w != kPanel) return cancel();
        if (ev == kEvNone || w <= 0 || viewWindow(w)) continue;
        // An event of another window ends the panel; its window and code stay in the outputs for
        // the caller.
        if (w != kPanel) return 0;
        if (ev == kEvClose) return cancel();
        if (ev == kEvScroll) {
            int32_t sn = 0, sp = 0, sf = 0, code = 0;
            bxScrollEvent(&sn, &sp, &sf, &code);
            rows_.scroll(code);
            continue;
        }
        if (ev != kEvLeftDown && ev != kEvRightDown && ev != kEvLeftDouble) continue;
        int32_t n = 0, pane = 0, field = 0, row = 0, column = 0;
        panelInput().cell(&n, &pane, &field, &row, &column);
        if (pane != 1) continue;
        const int32_t shown = rows_.shown();
        if (field == 1) {
            if (ev == kEvRightDown) return cancel();
            askName();
        } else if (field == 3 && (column == 1 || column == 2)) {
            rows_.heading(column);
        } else if (field == 4 && row >= 1 && row <= shown) {
            rows_.switchRow(row);
        } else if (field == 5 && row >= 1 && row <= shown && (column == 1 || column == 2)) {
            rows_.toggle(row, column);
        } else if (field == 6) {
            if (ev == kEvRightDown || row == 2) return cancel();
            if (row != 1) continue;
            // A name some model group already has is asked again.
            bool back = false;
            // The name handed in by the caller is first tested here, and each replacement goes
            // through the same test.
            while (taken(name_)) {
                b1Report("BZSSET", kGroupTaken, 1);
                std::string typed;
                const Typed t = keyInOnce(&typed);
                if (t != Typed::Name) {
                    back = true;
                    break;
                }
                name_ = typed;
                showName();
            }
            showName();
            // Without a new name the panel stays open and nothing is handed back.
            if (back) continue;
            *eventCode = -1;
            // The caller's field is padded with blanks: a 5-byte name in 40 bytes is followed by
            // 35 of them.
            std::memset(groupName, ' ', static_cast<size_t>(capacity));
            std::memcpy(groupName, name_.data(), std::min(name_.size(), static_cast<size_t>(capacity)));
            *groupNameLength = static_cast<int32_t>(std::min(name_.size(), static_cast<size_t>(capacity)));
            return 0;
        } else if (field == 7) {
            if (ev == kEvRightDown) continue;
            askOffset();
        }
    }
}

}  // namespace

int32_t BZSSET(const char* names, int32_t nameStride, int32_t* marks2, int32_t* marks1, int32_t rows, char* groupName,
               int32_t capacity, int32_t* groupNameLength, int32_t* subWindow, int32_t* eventCode)
{
    // Declared before the panel, so the panel's destructor closes the window before the level
    // ends.
    kv::WorkLevel level("BZSSET");
    ShadowPanel panel(names, nameStride, marks2, marks1, std::max(rows, 0));
    return panel.run(groupName, capacity, groupNameLength, subWindow, eventCode);
}
