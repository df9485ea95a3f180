// The optional extension library hlwue.dll: 27 event hooks looked up by name.
// A missing library or name disables only that hook, whose calling
// operation then gives the hook's absent value. Ten of the events are also
// reported to the host window when the program runs embedded.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct HookTable {
    void* library;
    void* entries[27];
};

HookTable& b1HookTable();
// The 27 hook names in lookup order (position + 1 is the host event number).
const char* const* b1HookNames();
// Whether the library gave the hook of that name (a name of b1HookNames).
bool b1HookInstalled(const char* name);
// Frees the library and clears every entry (tests).
void b1UnloadHooks();
// Where host events go (tests; default ajwHostCopyData to the host window).
void b1SetHostEventSink(void (*sink)(int32_t event, const void* data, int32_t bytes));

extern "C" {
// Loads hlwue.dll from the program folder (freeing a library already loaded)
// and resolves the hooks. 0; 1 the library cannot be loaded.
KV_EXPORT int32_t load_event_hooks(void);

KV_EXPORT int32_t hook_System_Init(void);
KV_EXPORT int32_t hook_System_Term(void);
KV_EXPORT int32_t hook_DB_Open_After(int32_t slot);
KV_EXPORT int32_t hook_DB_Save_Before(int32_t slot);
KV_EXPORT int32_t hook_Window_Open_After(int32_t window);
KV_EXPORT int32_t hook_Window_Close_After(int32_t window);
KV_EXPORT int32_t hook_Disp_GetZukei(int32_t view, int32_t element, int32_t record, double* buffer, int32_t capacity,
                                     int32_t* count, int32_t* second);
KV_EXPORT int32_t hook_System_End_Before(void);
KV_EXPORT int32_t hook_System_Start(void);
KV_EXPORT int32_t hook_DB_CompSave(int32_t source, int32_t target);
KV_EXPORT int32_t hook_Input_Point_After(int32_t* source, int32_t* event, double* point);
KV_EXPORT int32_t hook_Disp_CrossLayer_After(void);
KV_EXPORT int32_t hook_Mono_Delete_Before(const int32_t* keys, int32_t count);
KV_EXPORT int32_t hook_Mono_Copy_After(const int32_t* keys, int32_t count, int32_t mode, const double* transform,
                                       const int32_t* newKeys);
KV_EXPORT int32_t hook_Mono_Move_Before(const int32_t* keys, int32_t count, int32_t mode, const double* transform);
KV_EXPORT int32_t hook_Zukei_Change_Before(int32_t key, const double* figure, int32_t words);
KV_EXPORT int32_t hook_DB_CompClose_After(void);
KV_EXPORT int32_t hook_Qvf_In(int32_t target, const int32_t* record, int32_t words);
KV_EXPORT int32_t hook_Qvf_Out(int32_t phase, double* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t hook_Window_Close_Before(int32_t window);
KV_EXPORT int32_t hook_CurrentWindow_Change_After(int32_t window, int32_t mode);
KV_EXPORT int32_t hook_Drag_File(void);
KV_EXPORT int32_t hook_DB_Close_Before(int32_t flag);
KV_EXPORT int32_t hook_Undo_Rec_Change(int32_t mode, int32_t canUndo, int32_t canRedo);
KV_EXPORT int32_t hook_MasterResize(int32_t code);
KV_EXPORT int32_t hook_Window_Enable(int32_t flag);
KV_EXPORT int32_t hook_Mono_Move_After(const int32_t* keys, int32_t count, int32_t mode, const double* transform);

// The names other subsystems call.
KV_EXPORT int32_t hookSystemStart(void);
KV_EXPORT int32_t hookSystemInit(void);
KV_EXPORT int32_t hookSystemTerm(void);
KV_EXPORT int32_t hookSystemEndBefore(void);
KV_EXPORT int32_t hookDragFile(void);
KV_EXPORT int32_t hookDbSaveBefore(int32_t slot);
KV_EXPORT int32_t hookDbOpenAfter(int32_t slot);
KV_EXPORT int32_t hookDbCloseBefore(int32_t slot);
KV_EXPORT int32_t hookDbCompSave(int32_t source, int32_t target);
KV_EXPORT int32_t b1HookWindowEnable(int32_t flag);
}
