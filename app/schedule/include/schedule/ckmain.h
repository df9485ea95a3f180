// The schedule command interpreter: the host routine of the command
// program "CKMAIN", each of whose commands runs as one undoable operation.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Runs the commands of "CKMAIN" until the program ends (the event and pick
// of the main loop are not read). 0 when it ended normally, else the status
// (also in azerr): 200 the program is missing or cannot be pushed, or a
// command carried more than 20 arguments; 200 + the interpreter's status.
KV_EXPORT int32_t CKMAIN(int32_t* event, int32_t* pick);

KV_END_C
