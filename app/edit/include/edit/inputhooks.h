// The point-input calls and key states the pick loop and the edit inputs
// wait on, gathered so that tests can script them. They start on the real
// point input and window layer; null entries in a given set keep those.
#pragma once
#include <stdint.h>

namespace kv::edit {

struct InputHooks {
    int32_t (*aqPick)(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                      int32_t* count);
    int32_t (*aqPointSnap)(int32_t* source, int32_t* code, double* point);
    void (*myEventLButton)(int32_t* down);
    void (*myIsShiftDown)(int32_t* down);
    void (*myIsCtrlDown)(int32_t* down);
    // The key code of the last key event (30).
    int32_t (*eventKey)();
    // The cell of the last event (bxEventCell) and the number key-in in a
    // cell (bxKeyNumberInCell).
    void (*eventCell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column);
    int32_t (*keyNumber)(int32_t mode, int32_t n, int32_t p, int32_t f, int32_t row, int32_t column,
                         const char* initial, int32_t initialLength, char* buffer, int32_t capacity,
                         int32_t* length, int32_t* outN, int32_t* outCode);
    // Whether a sub-window is open (bxWindowOpenState: above 0 open).
    void (*windowOpenState)(int32_t n, int32_t* state);
};

const InputHooks& inputHooks();
// Null: the real ones.
void setInputHooks(const InputHooks* hooks);

}  // namespace kv::edit
