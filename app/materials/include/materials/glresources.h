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
// The objects and lists of a texture (0: of every texture) forgotten; they
// are deleted in their context when it is next current.
KV_EXPORT void bcTexDropObjects(int32_t texture);
// Textures waiting for their list (tests).
KV_EXPORT int32_t bcTexRequestCount(void);
KV_END_C
