// The four parts-database slots: which slot and directory kind the parts
// routines work on, the parts-database file open in each slot, and the
// cached index files of the drawing's directory (kind 1) and of the slot's
// file (kind 2). Every routine that makes another database current gives
// the previous one back before it returns.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// The directory one cache describes (0 = none in every field).
struct PartsDirCache {
    int32_t database;       // kind 1: the drawing it was built for; kind 2: the slot's open file
    int32_t classIndex;     // keyed file of the class index, 0 = not built
    int32_t globalIndex;    // keyed file of the global name index, or 0
    int32_t directory;      // the directory record
    int32_t partSet;        // the named set "部品ＤＢ"
    int32_t openItem;       // the class whose own index is open
    int32_t openItemIndex;  // its keyed file
};

// The working copy of the current slot's cache that lookups use.
struct CurrentPartsDir {
    int32_t database;
    int32_t currentIndex;  // the class index after a build, the open item's index after abOpenPartFileIn
    int32_t globalIndex;
    int32_t directory;
    int32_t partSet;
    int32_t openItem;
};

struct PartsDbSlot {
    char fileName[261];  // blank first character: no file
    char workName[261];
    int32_t masterFile;
    int32_t workFile;
    PartsDirCache cache[2];  // by kind - 1
    bool dirty;              // its file was changed outside a write session
};

namespace kv::parts {
// The cache of a slot (1-4) and kind (1-2); nullptr outside.
PartsDirCache* dirCache(int32_t kind, int32_t slot);
PartsDbSlot* dbSlot(int32_t slot);
CurrentPartsDir* currentDir(int32_t kind);
// The session flags: bit 0 a write session is open, bit 1 the library changed.
int32_t& writeSessionFlags();
// Marks the current slot's file changed: inside a write session it is written
// at the end, outside it the slot asks before it drops the change.
void markLibraryChanged();
// Pool i (0 names 5000, 1 texts 5000, 2 values 40000, 3 choices 40000 bytes)
// of the figure-parameter list; null before abValueBuffersAlloc.
unsigned char* valueBuffer(int32_t i);
// The extents of the current part read by the scale panel.
double* partSize();
// Where the slots' questions (814, 815) go (tests): null, a message box.
using QuestionSink = int32_t (*)(int32_t number);
void setQuestionSink(QuestionSink sink);
}  // namespace kv::parts

KV_BEGIN_C
KV_EXPORT int32_t abSelectDbSlot(int32_t slot);
KV_EXPORT void abSetDbSlot(int32_t slot);
KV_EXPORT int32_t abGetDbSlot(void);
KV_EXPORT void abSlotForCurrentWindow(void);
KV_EXPORT void abSetPartsKind(int32_t kind);
KV_EXPORT int32_t abGetPartsKind(void);
KV_EXPORT int32_t abSetDbSlotName(int32_t slot, const char* name, int32_t length);
KV_EXPORT int32_t abGetDbSlotName(int32_t slot, char* buffer, int32_t size, int32_t* length);
// The stored name, open or not (at most capacity bytes, *length); 1 when a file is open.
KV_EXPORT int32_t abSlotFileName(int32_t slot, char* buffer, int32_t capacity, int32_t* length);
KV_EXPORT int32_t abGetDbSlotDb(int32_t slot);
// A slot's file opens through a work copy in TEMPORARY and is written back
// (the kernel close) only for "OVER", "TO", a changed write session, or
// question 814 answered yes with the lock open; a slot changed outside a
// write session asks 815 before its change is dropped, and writes only
// where the lock allows. A failed write-back leaves the file whole and the
// slot open.
KV_EXPORT int32_t abOpenDbSlot(int32_t slot, const char* file, int32_t length, int32_t access);
KV_EXPORT int32_t abCloseDbSlot(int32_t slot, const char* disposition);
KV_EXPORT void abLibraryWriteBracket(int32_t begin);
KV_EXPORT int32_t abBuildDirCache(int32_t kind, int32_t slot);
KV_EXPORT void abReleaseDirCache(int32_t kind, int32_t slot);
KV_EXPORT int32_t abOpenPartsDir(int32_t flat, int32_t kind, int32_t database);
KV_EXPORT void abCloseCurrentDir(int32_t kind);
KV_EXPORT int32_t abOpenPartFileIn(int32_t kind, int32_t item);
KV_EXPORT int32_t abOpenPartFile(int32_t item);
// The class whose part file abOpenPartFile last opened, 0 none.
KV_EXPORT int32_t abCurrentPartFile(void);
KV_EXPORT int32_t abOpenLibraryPartFile(int32_t item);
KV_EXPORT int32_t abOpenItemInSlot(int32_t kind, int32_t item, int32_t slot);
KV_EXPORT int32_t abOpenDrawingItemInSlot(int32_t item, int32_t slot);
KV_EXPORT int32_t abOpenLibraryItemInSlot(int32_t item, int32_t slot);
KV_EXPORT int32_t abCloseOpenItem(int32_t kind, int32_t slot);
KV_EXPORT void abResetDbCaches(void);
KV_EXPORT int32_t abValueBuffersAlloc(void);
KV_EXPORT void abValueBuffersFree(void);
KV_EXPORT void abIndexChangeHook(void);
// The undo state blocks of the slots: 1-4 slot n's kind-1 open item, 5-8 its
// open item index; nullptr for any other n.
KV_EXPORT void* undoStateBlock(int32_t n);
KV_END_C

// Older names of the same routines.
inline constexpr auto* abReleasePartsSlot = &abReleaseDirCache;
inline constexpr auto* abSlotByWindow = &abSlotForCurrentWindow;
inline constexpr auto* abDbHook = &abGetDbSlot;
inline constexpr auto* CurPartsDbSlot = &abGetDbSlot;
inline constexpr auto* abPrepareLevel1 = &abOpenDrawingItemInSlot;
inline constexpr auto* abSetSlotFileName = &abSetDbSlotName;
