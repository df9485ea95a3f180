// Work-buffer stacks: set-up, named levels and the list of open levels.
//
// Two last-in-first-out stacks live in address ranges reserved once per
// process: the word stack (4-byte units, 40,960,000 of them) and the byte
// stack (3,145,728 bytes). A routine opens a level under its own name (at
// most 8 significant characters) on entry, takes its arrays from it and closes
// it under the same name on every exit; closing releases everything taken
// since the open. The two stacks nest independently, at most 100 levels each.
// Wrong nesting, a broken level guard and a full stack at an open are
// internal failures: they are reported on the debug channel and the process
// stops through the fatal stop.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Reserves both stacks (no memory is committed yet). A second call does
// nothing. A range that cannot be reserved stops the process.
KV_EXPORT void m_adinit(void);
// Releases both stacks and forgets every level. Does nothing before m_adinit.
KV_EXPORT void m_adterm(void);

// Opens a word-stack level named name (NUL-terminated, first 8 characters
// kept). Returns 0; every failure stops the process.
KV_EXPORT int32_t m_adowbn(const char* name);
// Closes the innermost word-stack level, which must bear name (compared on at
// most 8 characters). Every failure stops the process.
KV_EXPORT void m_adcwbn(const char* name);
// m_adowbn / m_adcwbn under the name "xxxxxx".
KV_EXPORT int32_t m_adowb(void);
KV_EXPORT void m_adcwb(void);

// The same on the byte stack.
KV_EXPORT int32_t m_adobnc(const char* name);
KV_EXPORT void m_adcbnc(const char* name);
KV_EXPORT int32_t m_adowbc(void);
KV_EXPORT void m_adcwbc(void);

// Writes the names of the open levels into buffer (length bytes): word stack
// innermost to outermost, then byte stack innermost to outermost; each entry
// is the 8-byte name slot as stored and one blank. An entry is written only
// while more than 9 bytes remain after it. Stores the bytes written in *used
// and returns the same number. Nothing is NUL-terminated.
KV_EXPORT int32_t m_adchek(char* buffer, int32_t length, int32_t* used);

KV_END_C
