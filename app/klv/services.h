// The late-bound entries that klv fills at start-up with the subsystems
// built so far.
#pragma once
#include <string>
#include <vector>

struct ShellServices;

namespace klvstart {

// The program's bindings in their order: the libraries' start routines, then
// bindServices and bindShell. The program runs it once before the shell
// starts. It is one composition: an entry is bound once, or wrapped by a
// chain; a debug build stops when an entry is bound a second time.
void start();

// Every entry of every late-bound table still on its neutral default, one a
// line as "Table.entry owner" (the subsystem that will fill it, by number
// and name), tables by subsystem and entries in their order.
std::vector<std::string> unboundEntries();

// Every binding the last start() made, one a line as "Table.entry routine
// file" (the routine as its binder wrote it, a lambda by the first routine
// it calls; the binding's source file), in the same order; a wrapper of the
// routine bound before it ends in " chains", a second binding in " rebinds".
std::vector<std::string> bindings();

// The screen toolkit's figure entries (reading, storing, replacing a figure
// and deleting a record tree) go to the figure store and database access,
// as do the figure store's record-tree delete, copy-session owner and
// outline areas and the words of a bitmap element (the screen toolkit),
// and the graphics' point strides and per-vertex values
// (planar loops), and the display-list numbers of the window layer and the
// renderer (the view core's ranges); all other entries are left as they are.
void bindServices();

// The shell's entries in the other tables: the window layer's platform
// version, variable addresses, program title and Window_Enable hook; the
// database access's configuration paths; the curve tessellation's
// configuration values; the screen toolkit's file dialog, configuration keys
// and drawing slots; the view core's slot switch and slot windows.
void bindShell();

// The shell's screen save and restore entries that the view window core
// answers (window layout, work planes, view records, window switching).
void bindScreen(ShellServices& shell);

}  // namespace klvstart
