// The calls of solids.h's generators beyond hooks.h: menus and their
// items, the face under a pick point, the selection's pick loop, element
// boxes and walls, gathered so that tests can script them. Null entries of
// a given set keep the real ones.
#pragma once
#include <stdint.h>

namespace kv::figgen {

struct SolidHooks {
    // A menu of the menu database by name (0 none), popped up at the mouse
    // (0 it ran), an item of it bound to a name (0 none), its first item,
    // and an item's action (0 done).
    int32_t (*menuFind)(const char* name, int32_t length);
    int32_t (*menuPopup)(int32_t menu);
    int32_t (*menuItem)(int32_t menu, const char* name, int32_t length);
    int32_t (*menuFirstItem)(int32_t menu);
    int32_t (*itemAction)(int32_t menu, int32_t item);
    // The face of the element under a pick point (aqPlaneAdjust): 0 and
    // *words.
    int32_t (*planeAdjust)(int32_t window, int32_t key, const double* point, double* out, int32_t capacity,
                           int32_t* words);
    // The edit commands' pick loop (b0PickLoop).
    int32_t (*pickLoop)(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count);
    // An element's box as the window shows it (view coordinates, 6
    // doubles); 0.
    int32_t (*elementBox)(int32_t window, int32_t key, double* box);
    // 1 when the element belongs to the current model group and is a wall:
    // a figure of the wall commands, or one in a named set whose name
    // begins with "壁".
    int32_t (*isWall)(int32_t key);
    // The alignment switch's sub-window (apOnOffSwitch): 0.
    int32_t (*alignSwitch)(int32_t* window, int32_t* event);
};

const SolidHooks& solidHooks();
void setSolidHooks(const SolidHooks* given);

}  // namespace kv::figgen
