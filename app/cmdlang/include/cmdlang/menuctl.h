// Menu services the menu-control commands of the program ACGCMD drive. The
// menu subsystem installs them at start-up; a service left null makes its
// command do nothing (a query leaves its outputs as they are).
//
// Menus and items are record ids of the menu database; names are texts with
// their lengths, blank-padded as the command text gave them.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

struct ClMenuServices {
    int32_t (*menuDbId)(void);
    // The record of the command or menu of that name; 0 unknown.
    int32_t (*findCommand)(const char* name, int32_t length);
    // The first item of menu bound to the named command; 0 none.
    int32_t (*findItemsByName)(int32_t menu, const char* name, int32_t length);
    // Opens menu (negative: the alternative open mode) from opener's item; 0 when a window opened.
    int32_t (*openSubmenu)(int32_t menu, int32_t opener, int32_t openerItem);
    void (*markForClosing)(int32_t menu);
    int32_t (*activateByName)(int32_t menu, const char* name, int32_t length);
    int32_t (*findChildOfKind)(int32_t menu, int32_t kind);
    int32_t (*selectItem)(int32_t menu, int32_t item);
    int32_t (*releaseByNameEx)(int32_t menu, const char* name, int32_t length);
    // The kind word of an item, negative when it is disabled.
    int32_t (*itemKind)(int32_t item);
    int32_t (*releaseItemsByName)(int32_t menu, const char* name, int32_t length);
    void (*getExtent)(int32_t record, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
    int32_t (*moveMenu)(int32_t menu, int32_t x, int32_t y);
    void (*showMenuWindow)(int32_t menu);
    int32_t (*paintItemState)(int32_t item);
    void (*relinkItem)(int32_t item, int32_t target, int32_t relation);
    int32_t (*attachTree)(int32_t menu, int32_t item);
    int32_t (*paintItemKind)(int32_t item, int32_t type);
    int32_t (*runItemsByNameLen)(int32_t menu, const char* name, int32_t length);
    int32_t (*releaseByName)(int32_t menu, const char* name, int32_t length);
    int32_t (*activateAllByName)(int32_t menu, const char* name, int32_t length);
    int32_t (*windowIndex)(int32_t menu);
    void (*detachMenu)(int32_t item, int32_t menu);
    // The caption of menu into out (capacity bytes); its length, 0 when none.
    int32_t (*itemCaption)(int32_t menu, char* out, int32_t capacity);
    int32_t (*popupMenuAt)(int32_t mode, int32_t menu, int32_t value);
    void (*lastEventScreenPos)(int32_t* x, int32_t* y);
    void (*setPopupPreset)(int32_t x, int32_t y);
    void (*setPopupPresetOn)(int32_t on);
    int32_t (*releaseSlotItem)(int32_t slot);
};

// Installs the services (copied); nullptr removes them all.
KV_EXPORT void acSetMenuServices(const struct ClMenuServices* services);
KV_EXPORT const struct ClMenuServices* acMenuServices(void);

// Carries out menu-control command number (1 to 29) with 0-based argument
// positions and kinds as ACGCMD delivers them. 0 done or nothing to do; 4 (azerr)
// the command failed. A missing or mistyped required argument fails it.
KV_EXPORT int32_t acMenuControl(int32_t number, int32_t count, const int32_t* positions, const int32_t* kinds);

KV_END_C

#ifdef __cplusplus
#include <vector>

#include "hlwaz/latebound.h"

KV_LATE_TABLE_OF(ClMenuServices);
#endif
