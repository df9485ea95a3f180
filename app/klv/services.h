// The late-bound entries that klv fills at start-up: the start routines of
// the subsystems and the binders of the library pairs that link neither way.
#pragma once
#include <string>
#include <vector>

namespace klvstart {

// The program's bindings in their order: the libraries' start routines and
// the binders of the library pairs that neither link the other. The program
// runs it once before the shell starts. It is one composition: an entry is
// bound once, or wrapped by a chain; a debug build stops when an entry is
// bound a second time.
void start();

// Every entry of every late-bound table still on its neutral default, one a
// line as "Table.entry owner" (the subsystem that fills it, by number and
// name) or "Table.entry none: reason", tables by subsystem and entries in their order.
std::vector<std::string> unboundEntries();

// Every binding the last start() made, one a line as "Table.entry routine
// file" (the routine as its binder wrote it, a lambda by the first routine
// it calls; the binding's source file), in the same order; a wrapper of the
// routine bound before it ends in " chains", a second binding in " rebinds".
std::vector<std::string> bindings();

// The shell's screen save and restore entries that the view window core
// answers (window layout, work planes, view records, window switching).
void bindScreen();

}  // namespace klvstart
