// The host command interface: what a command loop calls in each cycle.
//
// A host finds its program (findProgram), pushes it (pushProgram), then calls
// nextCommand until status 3 and pulls its program on every way out:
//   0 a command of the top program: number, count (0 .. 50), and per argument
//     its kind (1 INT, 2 REAL4, 3 REAL8, -n text of n bytes, 101-108 and
//     1000 + n second-family references) and address in the interpreter's
//     storage (writable; null for kind 0; left as passed for references);
//   1 the command belongs to a program lower on the stack: pull and return;
//   2 no program on the stack knows the command (the statement is dropped);
//   3 the queued text has ended, or the level's command value was set;
//   4 ACGCMD missing, a menu-control command failed, or a compile or run error.
// Before each command the program ACGCMD gets a turn, so that command text
// can drive the menus (menuctl.h); its commands never reach the host.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// addresses and kinds need room for 50 entries.
KV_EXPORT int32_t nextCommand(int32_t* number, int32_t* count, void** addresses, int32_t* kinds);
// The same turn with 0-based positions in place of addresses (4-byte cells
// for kinds 1 and 2, 8-byte units for kind 3, text bytes).
KV_EXPORT int32_t ACGCMD(int32_t* number, int32_t* count, int32_t* positions, int32_t* kinds);
// One interpreter step with the current stack (built-ins run at once).
KV_EXPORT int32_t acInterpreterStep(int32_t* number, int32_t* count, int32_t* positions, int32_t* kinds);
// Forgets the cached index of ACGCMD (reading a program store forgets it
// too).
KV_EXPORT void acForgetAcgcmd(void);

KV_END_C
