// The element-creation command's layer helpers.
#include "edit/create.h"

#include <algorithm>
#include <cstring>

#include "hlwa4/namedset.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "layers/model.h"

// Gives layer ids by number, with the kind fixed at 3, 2 or 1, and copies out a layer's name by
// id.
int32_t b0ModelLayerId(int32_t n) { return b0GetLayerId(3, n); }
int32_t b0DrawingLayerId(int32_t n) { return b0GetLayerId(2, n); }
int32_t b0SheetLayerId(int32_t n) { return b0GetLayerId(1, n); }
int32_t b0DrawLayerIdN(int32_t n) { return b0DrawingLayerId(n); }
int32_t b0SheetLayerIdN(int32_t n) { return b0SheetLayerId(n); }

// The name gets no terminator, and an unknown layer also returns 0, so callers must go by length.
int32_t b0LayerNameOf(int32_t kind, int32_t layer, char* name, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (kind == 0) kind = b0CurKind();
    if (kind < 1 || kind > 3 || layer <= 0 || capacity <= 0) return 0;
    int32_t n = 0;
    b0glsi(kind, layer, &n);
    if (n == 0) return 0;
    // Layer names are at most 41 bytes.
    char buffer[64];
    int32_t got = 0;
    const int32_t saved = azerr;
    m_a5gnamx(layer, 1, buffer, 41, &got);
    azerr = saved;
    // A negative length is taken as the full 41 bytes.
    if (got < 0) got = 41;
    const int32_t copied = std::min(got, capacity);
    std::memcpy(name, buffer, static_cast<size_t>(copied));
    *length = copied;
    // 1 reports a cut name: 20 bytes into a capacity of 10.
    return copied < got ? 1 : 0;
}
