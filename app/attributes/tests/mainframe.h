// Test helper: a window database and a main frame for sub-windows, kept in
// a source of its own because the frames' names clash with the layer
// model's in one unity source.
#pragma once
#include "kvui/window.h"

namespace attrtest {

// 0 when the window database (database id) and the frame are set up; the
// database's window definitions are dropped unless kept.
int openWindowing(int database, kvui::Hwnd* frame, bool keepDefinitions = false);
void closeWindowing(kvui::Hwnd frame);

}  // namespace attrtest
