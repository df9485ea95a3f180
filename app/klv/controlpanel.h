// klv's control panel check: a panel in an MDI child carrying one native
// control of every kind, whose events are written to standard output as
// "event <code> <value> kind <kind>", followed by a reporter box.
#pragma once
#include <cstdint>
#include <string>

#include "kvui/window.h"

namespace klvcheck {

struct ControlPanel {
    kvui::Hwnd frame = nullptr;
    kvui::Hwnd panel = nullptr;
    kvui::Hwnd edit = nullptr;   // kind 1
    kvui::Hwnd combo = nullptr;  // kind 13
};

// Builds the panel in the MDI child (combo and list boxes filled). False
// when it cannot be made.
bool buildControlPanel(kvui::Hwnd mdiChild, ControlPanel* out);
// Writes the event that stands after a call of the pump, if any.
void reportEvent(kvui::Hwnd window, int32_t code);
// The screen rectangle of a control as "name left top width height".
void reportPlace(const char* name, kvui::Hwnd control);
// The edit's text and the combo box's selection, at the end of a check.
void reportState(const ControlPanel& panel);

}  // namespace klvcheck
