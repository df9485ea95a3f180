// The display lists of textures: the renderer asks for list n of texture n
// (bcTexListRequest) and calls it; the lists waiting are compiled in one
// pass before drawing (bcFlushGlLists), each as the bind of one GL texture
// object per texture and context, made and filled once from the texture's
// decoded image. A texture whose image does not decode binds no image, so
// that it draws untextured. The colour, width and line-type lists of the
// same pass follow the textures.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C
// Puts the texture on the request list unless it waits already or its list
// holds its current image; marks the pass dirty.
KV_EXPORT void bcTexListRequest(int32_t texture);
// Compiles every waiting list in the current GL context; nothing at all
// (no journal record) when nothing waits.
KV_EXPORT void bcFlushGlLists(void);
// The texture object of a texture in the current context, made and filled
// on first use; 0 when there is no context or the image does not decode.
KV_EXPORT uint32_t bcTexObject(int32_t texture);
// A texture's decoded image into block (bcTexImageSize words) for the
// renderer's upload without lists; the current context's own object for such
// images bound for it, so that no texture's object, nor the default texture
// the share group's contexts have in common, is overwritten. 0; 1-6 as
// bcGetTexImage.
KV_EXPORT int32_t bcTexImageForUpload(int32_t texture, void* block);
// The current context's object of bcTexImageForUpload deleted (a context
// about to go).
KV_EXPORT void bcTexReleaseUpload(void);
// The objects and lists of a texture (0: of every texture) forgotten; they
// are deleted in their context when it is next current.
KV_EXPORT void bcTexDropObjects(int32_t texture);
// The display list of a point marker kind (0-16) or of a hatch stipple for
// the current context, marked to be compiled by the next pass when this
// context lacks it; 0 for a kind or pattern not in the table.
KV_EXPORT int32_t bcMarkerList(int32_t marker);
KV_EXPORT int32_t bcStippleList(int32_t pattern);
// The table loader's entry: a hatch stipple's pattern number and the record
// holding its 32 x 32 bits from data word 2 (below 10000 a record of the
// window database, else of the drawing). A number already listed takes the
// new record. 0; 1 (azerr 1) no record or the table (100) full.
KV_EXPORT int32_t bcAddHatchStipple(int32_t pattern, int32_t record);
KV_EXPORT void bcClearHatchStipples(void);
// The 32 int32 of a hatch stipple's bits. 0; 1 (azerr 1) not listed, no
// database to read it from, or a record shorter than the bits.
KV_EXPORT int32_t bcGetStipple(int32_t pattern, int32_t* bits);
// A new context's marker lists compiled into it, and its marks of stipple
// lists and texture objects forgotten.
KV_EXPORT void bcPrepareContextLists(void);
// Textures waiting for their list (tests).
KV_EXPORT int32_t bcTexRequestCount(void);
KV_END_C

namespace kv::materials {
// Every list and object forgotten: the tables as at the start (tests).
void resetGlResources();
}  // namespace kv::materials
