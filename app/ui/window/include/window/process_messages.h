// Messages from other processes: windows of this process listed with the
// process layer by class name, and what arrives for them handed to the
// window system as messages sent or posted from outside.
//
// Invariants
//  - A message for a window that no longer exists is dropped (a waiting
//    sender is told so by the process layer).
//  - A WM_COPYDATA block stays alive until its window has handled it.
#pragma once
#include <string_view>

#include "kvui/window.h"

// Lists the window under its class name (and title) for other processes and
// installs the handler that brings their messages in. False when the process
// layer cannot be used.
bool myExposeWindow(kvui::Hwnd window, std::string_view className, std::string_view title = {});
void myHideWindowFromProcesses(kvui::Hwnd window);
// The descriptor that becomes readable when messages from other processes
// wait (-1 without the process layer), and taking them in without waiting.
int myProcessMessageDescriptor();
int myTakeProcessMessages();
// Registered window messages take their numbers from the process layer from
// now on, so that every process gets the same number for the same name.
void myShareMessageNumbers();
