// Extension hooks of hlwue.dll.
//
// Invariants
//  - An entry is set only while the library that gave it is loaded.
//  - The library is taken from the program folder by absolute path only.
#include "shell/hooks.h"

#include <cstring>
#include <iterator>

#include "hlwa4/record.h"
#include "kvsys/dynlib.h"
#include "window/process_host.h"
#include "window/winops.h"

namespace {

constexpr const char* kNames[27] = {
    "System_Init",      "System_Term",        "DB_Open_After",       "DB_Save_Before",
    "Window_Open_After", "Window_Close_After", "Disp_GetZukei",       "System_End_Before",
    "System_Start",     "DB_CompSave",        "Input_Point_After",   "Disp_CrossLayer_After",
    "Mono_Delete_Before", "Mono_Copy_After",  "Mono_Move_Before",    "Zukei_Change_Before",
    "DB_CompClose_After", "Qvf_In",           "Qvf_Out",             "Window_Close_Before",
    "CurrentWindow_Change_After", "Drag_File", "DB_Close_Before",    "Undo_Rec_Change",
    "MasterResize",     "Window_Enable",      "Mono_Move_After",
};

enum Hook {
    kSystemInit = 1, kSystemTerm, kDbOpenAfter, kDbSaveBefore, kWindowOpenAfter, kWindowCloseAfter, kDispGetZukei,
    kSystemEndBefore, kSystemStart, kDbCompSave, kInputPointAfter, kDispCrossLayerAfter, kMonoDeleteBefore,
    kMonoCopyAfter, kMonoMoveBefore, kZukeiChangeBefore, kDbCompCloseAfter, kQvfIn, kQvfOut, kWindowCloseBefore,
    kCurrentWindowChangeAfter, kDragFile, kDbCloseBefore, kUndoRecChange, kMasterResize, kWindowEnable,
    kMonoMoveAfter,
};

HookTable gHooks{};

void hostCopyData(int32_t event, const void* data, int32_t bytes)
{
    if (ajwGetHostWindow()) ajwHostCopyData(event, data, bytes);
}
void (*gHostSink)(int32_t, const void*, int32_t) = hostCopyData;

template <typename F>
F* entry(Hook h)
{
    return reinterpret_cast<F*>(gHooks.entries[h - 1]);
}

// A hook without arguments that reports its event when its result is 0.
int32_t reported(Hook h, int32_t absent, bool report)
{
    auto* f = entry<int32_t()>(h);
    const int32_t r = f ? f() : absent;
    if (report && r == 0) gHostSink(h, nullptr, 0);
    return r;
}

template <typename... A>
int32_t call(Hook h, int32_t absent, A... a)
{
    auto* f = entry<int32_t(A...)>(h);
    return f ? f(a...) : absent;
}

// A hook whose event the host hears, with its data, when the result is 0.
template <typename... A>
int32_t callReported(Hook h, const void* data, int32_t bytes, A... a)
{
    const int32_t r = call(h, 0, a...);
    if (r == 0) gHostSink(h, data, bytes);
    return r;
}

}  // namespace

HookTable& b1HookTable() { return gHooks; }
const char* const* b1HookNames() { return kNames; }
bool b1HookInstalled(const char* name)
{
    for (size_t i = 0; i < std::size(gHooks.entries); ++i)
        if (std::strcmp(kNames[i], name) == 0) return gHooks.entries[i] != nullptr;
    return false;
}

void b1UnloadHooks()
{
    if (gHooks.library) kvsys::unloadLibrary(gHooks.library);
    gHooks = HookTable{};
}

void b1SetHostEventSink(void (*sink)(int32_t, const void*, int32_t)) { gHostSink = sink ? sink : hostCopyData; }

extern "C" {

int32_t load_event_hooks(void)
{
    b1UnloadHooks();
    void* library = kvsys::loadLibrary("hlwue.dll");
    if (!library) return 1;
    gHooks.library = library;
    for (int i = 0; i < 27; ++i) gHooks.entries[i] = kvsys::librarySymbol(library, kNames[i]);
    return 0;
}

int32_t hook_System_Init(void) { return reported(kSystemInit, 0, true); }
int32_t hook_System_Term(void) { return reported(kSystemTerm, 0, true); }
int32_t hook_System_End_Before(void) { return reported(kSystemEndBefore, 0, true); }
int32_t hook_System_Start(void) { return reported(kSystemStart, 0, true); }
int32_t hook_Disp_CrossLayer_After(void) { return reported(kDispCrossLayerAfter, 0, false); }
int32_t hook_DB_CompClose_After(void) { return reported(kDbCompCloseAfter, 0, false); }
int32_t hook_Drag_File(void) { return reported(kDragFile, -1, false); }

int32_t hook_DB_Open_After(int32_t slot) { return callReported(kDbOpenAfter, nullptr, 0, slot); }
int32_t hook_DB_Save_Before(int32_t slot) { return callReported(kDbSaveBefore, nullptr, 0, slot); }
int32_t hook_DB_Close_Before(int32_t flag) { return callReported(kDbCloseBefore, nullptr, 0, flag); }

int32_t hook_Window_Open_After(int32_t window)
{
    const unsigned char number = static_cast<unsigned char>(window);
    return callReported(kWindowOpenAfter, &number, 1, window);
}

int32_t hook_Window_Close_After(int32_t window)
{
    const unsigned char number = static_cast<unsigned char>(window);
    return callReported(kWindowCloseAfter, &number, 1, window);
}

int32_t hook_Disp_GetZukei(int32_t view, int32_t element, int32_t record, double* buffer, int32_t capacity,
                           int32_t* count, int32_t* second)
{
    auto* f = entry<int32_t(int32_t, int32_t, int32_t, double*, int32_t, int32_t*, int32_t*)>(kDispGetZukei);
    if (!f) {
        *count = 0;
        *second = 0;
        return -1;
    }
    // The hook is told the element that owns a record when it is given only the record.
    if (element == 0 && record > 0) element = m_a4gokk(record);
    return f(view, element, record, buffer, capacity, count, second);
}

int32_t hook_DB_CompSave(int32_t source, int32_t target) { return call(kDbCompSave, 0, source, target); }

int32_t hook_Input_Point_After(int32_t* source, int32_t* event, double* point)
{
    const int32_t r = call(kInputPointAfter, -1, source, event, point);
    unsigned char data[32] = {};
    const int32_t zero = 0;
    std::memcpy(data, source, 4);
    std::memcpy(data + 4, &zero, 4);
    std::memcpy(data + 8, point, 24);
    gHostSink(kInputPointAfter, data, 32);
    return r;
}

int32_t hook_Mono_Delete_Before(const int32_t* keys, int32_t count) { return call(kMonoDeleteBefore, 0, keys, count); }
int32_t hook_Mono_Copy_After(const int32_t* keys, int32_t count, int32_t mode, const double* transform,
                             const int32_t* newKeys)
{
    return call(kMonoCopyAfter, 0, keys, count, mode, transform, newKeys);
}
int32_t hook_Mono_Move_Before(const int32_t* keys, int32_t count, int32_t mode, const double* transform)
{
    return call(kMonoMoveBefore, 0, keys, count, mode, transform);
}
int32_t hook_Zukei_Change_Before(int32_t key, const double* figure, int32_t words)
{
    return call(kZukeiChangeBefore, 0, key, figure, words);
}
int32_t hook_Qvf_In(int32_t target, const int32_t* record, int32_t words) { return call(kQvfIn, -1, target, record, words); }
int32_t hook_Qvf_Out(int32_t phase, double* buffer, int32_t capacity, int32_t* count)
{
    return call(kQvfOut, -1, phase, buffer, capacity, count);
}
int32_t hook_Window_Close_Before(int32_t window) { return call(kWindowCloseBefore, 0, window); }
int32_t hook_CurrentWindow_Change_After(int32_t window, int32_t mode)
{
    return call(kCurrentWindowChangeAfter, 0, window, mode);
}
int32_t hook_Undo_Rec_Change(int32_t mode, int32_t canUndo, int32_t canRedo)
{
    return call(kUndoRecChange, 0, mode, canUndo, canRedo);
}
int32_t hook_MasterResize(int32_t code) { return call(kMasterResize, 0, code); }
int32_t hook_Window_Enable(int32_t flag) { return call(kWindowEnable, 0, flag); }
int32_t hook_Mono_Move_After(const int32_t* keys, int32_t count, int32_t mode, const double* transform)
{
    return call(kMonoMoveAfter, 0, keys, count, mode, transform);
}

int32_t hookSystemStart(void) { return hook_System_Start(); }
int32_t hookSystemInit(void) { return hook_System_Init(); }
int32_t hookSystemTerm(void) { return hook_System_Term(); }
int32_t hookSystemEndBefore(void) { return hook_System_End_Before(); }
int32_t hookDragFile(void) { return hook_Drag_File(); }
int32_t hookDbSaveBefore(int32_t slot) { return hook_DB_Save_Before(slot); }
int32_t hookDbOpenAfter(int32_t slot) { return hook_DB_Open_After(slot); }
int32_t hookDbCloseBefore(int32_t slot) { return hook_DB_Close_Before(slot); }
int32_t hookDbCompSave(int32_t source, int32_t target) { return hook_DB_CompSave(source, target); }
int32_t b1HookWindowEnable(int32_t flag) { return hook_Window_Enable(flag); }

}  // extern "C"
