// The texture library inside the drawing: a class "テクスチャー" of
// parts-database slot 3 whose members are the textures, each a named record
// with one image figure (relation 5) holding an image element (110) or a
// tile reference (189). Every routine makes the library's database current
// for its duration and gives back the database, the stub mode and the read
// frame it found, also on failure. Levels: 1 (all callers) the drawing's
// library; level 2 holds none, so the library routines list, find and store
// nothing there. The image readers read level 1 from the drawing, level 2
// from the file open in slot 3 and level 0 from whichever the parts
// routines work on now; any other level reads nothing.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kTexImageCode = 110;
inline constexpr int32_t kTexTileCode = 189;
inline constexpr int32_t kTexNameBytes = 24;

KV_BEGIN_C
// Selects slot 3 over the current drawing and finds or makes the class; the
// current slot is kept. 0, 1 (azerr 1) the slot or the class cannot be had.
KV_EXPORT int32_t bcSelectTexDb(void);
// Every texture (tiles included) and the top-level ones (no source through
// relation 21).
KV_EXPORT void bcTexCount(int32_t level, int32_t* count);
KV_EXPORT void bcTexCountTop(int32_t level, int32_t* count);
// The class's members from *cursor on (0 in: the start; 0 out: the end).
KV_EXPORT void bcTexList(int32_t level, int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor);
// One page of top-level textures after the first *skip of them; *skip the
// number seen when members remain, else 0.
KV_EXPORT void bcTexListTop(int32_t level, int32_t* ids, int32_t capacity, int32_t* count, int32_t* skip);
// The name blank padded to size, *length its bytes (0 no such texture).
KV_EXPORT void bcTexName(int32_t level, int32_t texture, char* buffer, int32_t size, int32_t* length);
// A new texture of the name (1-24 bytes, not yet registered). 0, 1 (azerr 1).
KV_EXPORT int32_t bcAddTexName(int32_t level, const char* name, int32_t length, int32_t* id);
// *id the texture of the name, 0 when absent.
KV_EXPORT void bcFindTexName(int32_t level, const char* name, int32_t length, int32_t* id);
// Stores or replaces a texture's image; a plain image element is packed as
// JPEG first (kept plain while the JPEG coder is not there). 0, 1 (azerr 1).
KV_EXPORT int32_t bcPutTexImage(int32_t level, int32_t texture, const double* stream, int32_t words);
// The undo step's restore: the panels' texture record of the texture cleared.
KV_EXPORT int32_t bcTexImageUndoHook(const int32_t* words, int32_t count);
// Registers a texture from an image file, the picture at the top left of a
// power-of-two canvas. 0; 1 (message 13001 for a name that exists, 13002
// for an image too large).
KV_EXPORT int32_t BCZAPTTwin(const char* path, int32_t* id);
// The base name and one tile texture per tw x th tile of the image element.
// 0; 1 more tiles than capacity; 8 a name not registered; 10 a tile not
// stored (azerr 1000 x the previous azerr + code).
KV_EXPORT int32_t bcTexTilesByRef(const double* element, const char* name, int32_t length, int32_t tw, int32_t th,
                                  int32_t* ids, int32_t capacity, int32_t* count);
// Deletes the textures of the name (mode 1) or beginning with it, with their
// tiles, when not in use. 0; 1 one was in use; 2 name too long; 3 no list.
KV_EXPORT int32_t bctdel(const char* name, int32_t length, int32_t mode);
// A material file's record into record (capacity words, *length) with its
// texture brought into the library. 0; 1 room; 2 open; 3 seek; 4 read;
// 5 format; 6 texture not registered or stored.
KV_EXPORT int32_t bcmget(const char* path, int32_t* record, int32_t capacity, int32_t* length);
// A material record with its texture written as a material file (beside the
// target, renamed over it). 0; 1 no work memory; 2 open; 4 write; 6 image.
KV_EXPORT int32_t bcmput(const char* path, const int32_t* record, int32_t length);
// Texture i (from 0) of the library: its name's length, -1 past the last.
KV_EXPORT int32_t bcTexNameAt(int32_t i, char* name, int32_t room);
// A texture of the name stored with its image in one undo step (the
// texture of that name given the image when there is one). 0, 1.
KV_EXPORT int32_t bcStoreTexture(const char* name, const double* element, int32_t words);
// The name a file gives a texture: its base without the extension, UTF-8
// turned to Shift-JIS (unconvertible characters "_"), cut to 24 bytes
// without splitting a double-byte character. Its length.
KV_EXPORT int32_t bcTexNameFromPath(const char* path, char* name);
// The texture takes the name (1-24 bytes, no other texture's) in the
// library's name index and as its record's name. 0; 1 (azerr 1).
KV_EXPORT int32_t bcRenameTex(int32_t level, int32_t texture, const char* name, int32_t length);
// The database the library was last selected over (0 never).
KV_EXPORT int32_t bcTexDatabase(void);
KV_END_C

namespace kv::materials {
// Where the library's messages go (tests): null puts the default back, the
// message box of the screen toolkit.
using TexMessageSink = void (*)(const char* routine, int32_t number, int32_t value);
void setTexMessageSink(TexMessageSink sink);
// The int32 halves of a stream word.
inline void texHalves(double w, int32_t* lo, int32_t* hi);
}  // namespace kv::materials

#include <cstring>
inline void kv::materials::texHalves(double w, int32_t* lo, int32_t* hi)
{
    int32_t v[2];
    std::memcpy(v, &w, sizeof v);
    *lo = v[0];
    *hi = v[1];
}
