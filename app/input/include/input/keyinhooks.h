// The driver reaches the offset keypad and the coordinate key-in's event
// handler through this seam, so that tests can script a keypad or a typed
// point the headless toolkit cannot produce; its defaults are the point
// input's own routines (input/keypad.h, input/coordkeyin.h).
#pragma once
#include <cstdint>

namespace kv::input {

struct InputKeyInHooks {
    // The keypad's switch (the view commands' guide-track setting), whether
    // it is open, one event while open (0 consumed, 1 offset typed, 2
    // clicked elsewhere, 4 tracked, else close), its close and its pending
    // result (1 with source and point).
    int32_t (*aqKeypadOn)(void);
    int32_t (*aqKeypadShown)(void);
    int32_t (*aqKeypadEvent)(int32_t* source, int32_t* code, double* point);
    void (*aqKeypadClose)(void);
    int32_t (*aqKeypadTakeResult)(int32_t* source, double* point);
    // The coordinate key-in's handler of an event (0 consumed).
    int32_t (*aqspnt)(int32_t* source, int32_t* code, double* point);
};

const InputKeyInHooks& keyInHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// library's reset does).
void setKeyInHooks(const InputKeyInHooks* hooks);

}  // namespace kv::input
