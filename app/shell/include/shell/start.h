// The start routine of the shell: installs into its own table what the
// libraries it links answer, and into theirs what the shell answers.
#pragma once

namespace kv::shell {

// Binds the menus' release of the native menu and tool bar tables at the
// program end, and the window layout loader's pending buffer that a
// settings load lends, and the drawing conversion's line-end markers, into
// the shell's table; the settings' keys and values and the current
// drawing's name into the text display's. Then the shell's answers in the
// tables of the libraries it links (the window layer's version, title and
// hooks, the figure store's configuration paths, the graphics'
// configuration values, the toolkit's file dialog, configuration and
// drawing slots, the status bar, the menus' input mode), the undo and
// drawing-file bindings, the menus' and the
// shell's own routines in its table, and the tools the shell and the menus
// carry out as rows of the tools' table (shell/toolrows.h), which the tool
// command goes through.
void start();

// Binds the screen information's size of a window environment into the
// shell's table, the drawing slots into the
// figure store's and the relation table's root list into the menus';
// start() calls it.
void startWindowEntries();

}  // namespace kv::shell
