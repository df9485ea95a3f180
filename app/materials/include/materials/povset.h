// The POV-Ray output settings of the session and their settings records
// 20040 (sizes, quality, modes, the two background colours) and 20041 (the
// include text).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct PovOutputSettings {
    int32_t outputWidth = 320, outputHeight = 240;
    int32_t renderWidth = 320, renderHeight = 240;  // the renderer's own, never saved
    int32_t quality = 8;                            // 0-11
    int32_t includeLength = 161;                    // 0-1023
    float background1[3] = {0.3f, 0.4f, 1.0f};
    float antiAlias = 0.3f;  // above 0 on; its magnitude the threshold; never saved
    float background2[3] = {1.0f, 1.0f, 1.0f};
    char include[1024] = {};
    int32_t sizeMode = 0;        // 0, 1 (width and height typed), 2
    int32_t backgroundMode = 0;  // 0 none, 1 the two colours, 2 transparent
    int32_t highQuality = 0;     // quality 9 or more; never saved
};

extern "C" {

// Records 20040 and 20041 at `at`; *written the words they need (n + 9, n
// the include text's words). 0; 1 (azerr 1) room below that.
KV_EXPORT int32_t cvSavePovSettings(int64_t* at, int32_t room, int32_t* written);
// A record 20040 or 20041 of `units` words (header included) applied;
// others ignored. A 20040 of fewer than 6 payload words applies nothing.
KV_EXPORT void cvLoadPovSettings(const int64_t* record, int32_t units);
// The settings dialog on sub-window 32 with the event words of its caller:
// 0 O K (*event -1); 1 input ended (999); 2 cancelled (*event -1). 1 and 2
// also in azerr. O K stores the working colours (0-255, truncated), so an
// untouched colour comes back as that value over 255.
KV_EXPORT int32_t cvsprm(int32_t* window, int32_t* event);
// The text dialog on sub-window 241 at (x, y) with its title: an edit of
// the buffer's first *length bytes (at most maximum; the buffer holds
// maximum + 1) and O K, CANCEL and, without noSelect, 選択>> (the texture
// browser). 0 O K (the edit's text, cut to maximum, in the buffer with its
// length and a NUL); 1 (azerr 1) cancelled. *event -1 either way.
KV_EXPORT int32_t bcTextEditDialog(int32_t noSelect, int32_t x, int32_t y, const char* title, int32_t* window,
                                   int32_t* event, char* buffer, int32_t maximum, int32_t* length);

}  // extern "C"

namespace kv::materials {

// What the dialog waits on and asks, replaceable by tests.
struct PovDialogIo {
    int32_t (*open)() = nullptr;  // 0 opened and shown
    void (*close)() = nullptr;
    void (*wait)(int32_t* source, int32_t* code) = nullptr;
    void (*cell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    // A number typed into field f, at most `capacity` characters: the event
    // that ended it (-1 Enter, 999 end of input).
    int32_t (*keyIn)(int32_t f, const char* initial, int32_t capacity, char* buffer, int32_t* length) = nullptr;
    int32_t (*chooseColour)(int32_t* rgb) = nullptr;  // 0 chosen
    int32_t (*textEdit)(char* buffer, int32_t maximum, int32_t* length, int32_t* window,
                        int32_t* event) = nullptr;  // 0 confirmed
    void (*message)(int32_t number) = nullptr;
};
PovDialogIo& povDialogIo();
void resetPovDialogIo();

// The texture browser of the text dialog's 選択>>: 0 a texture's text put
// into the buffer (*length); otherwise the event it ended on (-1 none).
// The start installs the texture browser (BCPOVT); the default, left after a
// reset, chooses nothing.
using TextBrowser = int32_t (*)(int32_t* window, int32_t* event, char* text, int32_t maximum, int32_t* length);
TextBrowser& textDialogBrowser();
void resetTextDialog();

// The session's settings (the defaults until a settings file loads).
PovOutputSettings& povSettings();
// Back to the defaults.
void resetPovSettings();

}  // namespace kv::materials
