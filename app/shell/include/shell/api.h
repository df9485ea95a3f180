// What the shell (subsystem 7) answers the libraries below it: the
// configuration keys, the undo journal's steps and the waits for typed text.
// The forms, the menus, the text display, the image server's client, the
// view and the parts import reach them through this one table, which the
// shell's start fills (the headless script replaces the waits).
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_SHELL_API(X)                                                                                            \
    X(int32_t, configValue, (const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length), \
      (length ? * length = 0 : 0, 0),                                                                              \
      "the value of a configuration key, no terminator, and *length; a missing key gives length 0 and 0 (callers " \
      "take length 0 as not configured), a value over capacity length 0 and 5; length 0 and 0 when unbound")       \
    X(int32_t, setConfigValue, (const char* key, int32_t keyLength, const char* value, int32_t length), 3,         \
      "sets a key's value, appending a missing key; 0, 2 a key or value too long, 3 the table full; 3 (nothing "   \
      "stored) when unbound")                                                                                      \
    /* ---- the undo journal's steps ---- */                                                                       \
    X(int32_t, undoBegin, (const char* caption), 1,                                                                \
      "opens an undoable step with a caption; 0 opened; 1 (no journal) when unbound")                              \
    X(int32_t, undoEnd, (void), 1, "closes the open step; 0; 1 (no journal) when unbound")                         \
    X(int32_t, undoAbort, (void), 1, "drops the open step; 0; 1 (no journal) when unbound")                        \
    /* ---- the waits for typed text, which the headless script answers ---- */                                    \
    X(int32_t, readKeyinLine,                                                                                      \
      (const char* title, const char* prompt, const char* def, int32_t defLength, char* buffer, int32_t capacity,  \
       int32_t* length),                                                                                           \
      (length ? * length = 0 : 0, 1),                                                                              \
      "a line typed in the key-in window (its title, prompt and a default of defLength bytes), at most capacity "  \
      "bytes and *length; 0 with the line, non-zero when no line can come; 1 with length 0 when unbound")          \
    X(int32_t, inputTextBox,                                                                                       \
      (int32_t x, int32_t y, int32_t guidance, const char* guideText, const char* prompt, const char* defaultText, \
       char* buffer, int32_t capacity, int32_t* length),                                                           \
      (length ? * length = 0 : 0, 1),                                                                              \
      "one line typed into the modal input box at (x, y) (-1 centres), opened with defaultText, with guidance "    \
      "message `guidance` on the guidance line or, when it is negative, guideText; 0 with *length (0 closed "      \
      "without confirming), -1 cancelled; 1 with length 0 when unbound")

KV_PROVIDER_API(ShellApi, KV_SHELL_API);

namespace kv::shell {

inline const ShellApi& api() { return ::kv::lateTable<ShellApi>().get(); }

}  // namespace kv::shell
