// The calls the figure command line and its own generators make into the
// command language, the point input, the key-in window and the display,
// gathered so that tests can script them. They start on the real ones; null
// entries in a given set keep those.
#pragma once
#include <stdint.h>

namespace kv::figgen {

struct Hooks {
    int32_t (*findProgram)(const char* name, int32_t* index);
    int32_t (*pushProgram)(int32_t index);
    int32_t (*pullProgram)();
    int32_t (*nextCommand)(int32_t* number, int32_t* count, void** addresses, int32_t* kinds);
    int32_t (*queueText)(const char* text, int32_t length);
    int32_t (*queueCode)(const int32_t* code, int32_t words);
    int32_t (*levelText)(int32_t* kind, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*bnacmd)();
    // 1 menu input, 0 key-in.
    int32_t (*menuInputMode)();
    int32_t (*keyinLine)(const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length);
    int32_t (*aqPoint)(int32_t* source, int32_t* code, double* point);
    int32_t (*aqPointSnap)(int32_t* source, int32_t* code, double* point);
    void (*showError)(const char* routine, int32_t number, int32_t value);
    void (*guideSet)(int32_t number);
    void (*guideClear)();
    void (*appmnt)(int32_t source, int32_t* event, int32_t* key, int32_t* more);
    int32_t (*currentAttrs)(double* out, int32_t capacity, int32_t* written);
    // Redraws one element record (aordkWrap, count 1).
    void (*redraw)(int32_t key);
    void (*heightMode)(int32_t mode, const double* point);
    void (*rubberBand)(int32_t on, const double* anchor);
    // The generators' frame: overlay mode (0 off, 1 on) and aosdmd, the
    // preview overlays, the Esc-as-cancel filter, a view window's work plane
    // (12 doubles), the sub-window under the cursor (0 none) and the shown
    // value of a parameter key.
    int32_t (*overlayMode)();
    void (*setOverlayMode)(int32_t mode);
    int32_t (*overlayAdd)(const double* stream, int32_t words, int32_t* id);
    void (*overlayErase)(int32_t id);
    void (*escapeAsCancel)(int32_t source, int32_t* code);
    void (*workPlane)(int32_t window, double* plane);
    int32_t (*windowUnderCursor)();
    void (*paramKeyText)(int32_t key);
};

const Hooks& hooks();
// Null: the real ones.
void setHooks(const Hooks* given);

}  // namespace kv::figgen
