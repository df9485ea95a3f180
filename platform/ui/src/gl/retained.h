// Display lists kept in the program's memory.
//
// The driver runs every display list it holds as draws of its own: a
// figure's list of one line is one draw, and the software renderer spends
// a microsecond and more of setup on each, so a window of 20,000 figures
// paid for 20,000 draws. The layer therefore defines the GL entry points a
// list may hold (the names of the GL library, which the program and GLU
// reach first) and records the lists itself; calling one plays its
// commands as immediate-mode commands, which the driver gathers into few
// draws. What GL would compile and the recorder cannot keep (textures,
// pixels, evaluators, ...) makes the list the driver's, as before: the
// commands recorded so far are compiled into it and the rest follows.
//
// Invariants
//  - A list name is either recorded here (played by glCallList) or the
//    driver's; a recorded list that a driver list may call is compiled into
//    the driver as well, whenever it is recorded, so both run the same.
//  - While a list is recorded here the driver is not compiling: every
//    command GL would compile is recorded or hands the list to the driver
//    first, so nothing is executed that GL would only have compiled.
//  - Playing a list issues the recorded commands in their order, as the
//    entry points taking the same values; nesting stops at GL's depth (64).
#pragma once
#include <cstdint>

namespace kvui::gl::retained {

// A list is being recorded by the layer (not compiled by the driver).
bool recording();
// The layer's contexts, made and destroyed (EGLContext handles). Lists are
// recorded and played only while one is current (the layer defines
// eglMakeCurrent to know): any other context's lists are the driver's.
void contextMade(void* context);
void contextGone(void* context);
// List to becomes a copy of the recorded list from, each list it calls named
// by rename(name, context) (0: the copy is refused). False, and to left as
// it was, when from is not recorded here, a list is being compiled, or a
// call cannot be renamed.
bool copyRecorded(uint32_t from, uint32_t to, uint32_t (*rename)(uint32_t, void*), void* context);
// Lists called between beginRun and endRun follow one another with no other
// GL command between them: a state command asking for what the run last
// set of that state is left out (see Run in retained.cpp). Runs nest.
void beginRun();
void endRun();
// The commands runs have left out (for tests).
long skipped();
// The lists the layer holds recorded, and of those the ones also compiled
// into the driver (for tests).
int recordedLists();
int mirroredLists();

}  // namespace kvui::gl::retained
