// The control panel check of klv: one control of every kind on a panel.
#include "controlpanel.h"

#include <cstdio>

#include "kvui/controls.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace klvcheck {
namespace {

// Kinds 1-33 but 5-8, which make no control, in a grid of four columns.
constexpr int kColumns = 4, kCellWidth = 190, kCellHeight = 58, kMargin = 8;

// These heights must stay below the cell height of 58 or the rows overlap. Kinds 13, 25, 26 and 30
// do not use them: the caller gives those 120.
int heightOf(int kind) {
    switch (kind) {
    case 9: case 31: case 14: case 28: case 32: return 50;
    case 10: return 18;
    case 11: return 50;
    case 20: return 50;
    default: return 24;
    }
}

}  // namespace

bool buildControlPanel(kvui::Hwnd mdiChild, ControlPanel* out) {
    using namespace kvui;
    // Rounds up: 33 kinds less the 4 skipped make 29 controls, and (29 + 3) / 4 gives 8 rows.
    const int rows = (33 - 4 + kColumns - 1) / kColumns;
    Hwnd panel = nullptr;
    if (ajwCreatePanelPane(mdiChild, &panel, 0, 0, kColumns * kCellWidth + kMargin, rows * kCellHeight + kMargin) != 0 ||
        !panel)
        return false;
    showWindow(panel, SW_SHOWNA);
    out->frame = mdiChild;
    out->panel = panel;
    // Counts the cells filled and not the kinds, so the skipped kinds leave no gap: kind 9 gets
    // index 4 and stands at x 8, y 66.
    int index = 0;
    // Kind 4 is made before kind 23 because the loop runs upwards, so the up-down control finds
    // its buddy ready.
    Hwnd buddy = nullptr;
    for (int kind = 1; kind <= 33; ++kind) {
        if (kind >= 5 && kind <= 8) continue;
        const int x = kMargin + (index % kColumns) * kCellWidth, y = kMargin + (index / kColumns) * kCellHeight;
        ++index;
        Hwnd c = nullptr;
        const int width = kind == 23 ? 16 : kCellWidth - 2 * kMargin;
        // The 120 for the combo kinds takes in the drop-down list, which is why it may exceed the
        // cell.
        ajwCreateControl(panel, &c, x, y, width, kind == 13 || kind == 25 || kind == 26 || kind == 30 ? 120 : heightOf(kind),
                         kind, nullptr);
        // On this return out may already be partly filled, so callers must go by the result alone.
        if (!c) return false;
        switch (kind) {
        case 1: out->edit = c; break;
        case 2: case 3: case 12: case 15: case 16: case 17: case 24: case 33: {
            char label[16];
            std::snprintf(label, sizeof label, "kind %d", kind);
            setWindowText(c, label);
            break;
        }
        case 4: buddy = c; break;
        case 9: case 31:
        case 13: case 25: case 26: case 30:
            for (const char* entry : {"赤", "緑", "青"}) {
                const bool list = kind == 9 || kind == 31;
                // List boxes and combo boxes take different messages for adding an entry; the
                // string's address travels in the last parameter.
                sendMessage(c, list ? uint32_t{LB_ADDSTRING} : uint32_t{CB_ADDSTRING}, 0, reinterpret_cast<LParam>(entry));
            }
            if (kind == 13) out->combo = c;
            break;
        case 18: ajwProgressSetPos(c, 40); break;
        case 23:
            ajwUpDownSetBuddy(c, buddy);
            ajwUpDownSetRange(c, 0, 99);
            ajwUpDownSetPos(c, 7);
            break;
        default: break;
        }
    }
    return out->edit && out->combo;
}

void reportEvent(kvui::Hwnd window, int32_t code) {
    if (code == kEvNone || code == kEvMouseMove) return;
    int32_t value = 0;
    myEventValue(&value);
    kvui::Hwnd control = nullptr;
    myEventControl(&control);
    // Codes 300 to 313 are looked up by the control that raised them, others by the window passed
    // in. A window missing from the table gives a negative index and is reported as kind 0.
    const int32_t i = myControlIndex(code >= 300 && code <= 313 ? control : window);
    const int32_t kind = i < 0 ? 0 : myWindowTables().controls[static_cast<size_t>(i)].kind;
    std::printf("event %d %d kind %d\n", code, value, kind);
    // Flushed at once so that a program reading the output through a pipe sees each event as it
    // happens.
    std::fflush(stdout);
}

void reportPlace(const char* name, kvui::Hwnd control) {
    kvui::Rect r;
    kvui::getWindowRect(control, &r);
    std::printf("%s %d %d %d %d\n", name, r.left, r.top, r.width(), r.height());
    std::fflush(stdout);
}

void reportState(const ControlPanel& panel) {
    std::printf("edit text \"%s\"\n", kvui::windowText(panel.edit).c_str());
    // Stays -1 if the call stores no selection.
    int32_t selected = -1;
    myComboGetSel(panel.combo, &selected);
    std::printf("combo selection %d\n", selected);
    std::fflush(stdout);
}

}  // namespace klvcheck
