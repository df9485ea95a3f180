// Group lookups by name, layer samples, the layer panels' layout restore and
// the reset at a drawing's close.
#include "edit/api.h"
#include "layers/layerhooks.h"
#include "layers/panelstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindstate.h"
#include "forms/opening.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/table.h"
#include "materials/api.h"
#include "view/table.h"

namespace {

using namespace kv::layers;

constexpr int32_t kColourCode = 74, kLineTypeCode = 73;
constexpr int32_t kDisplayWords = 500;

// The element of code at the top level of a stream of 4-byte words, -1 none
// or a damaged header before it.
int32_t findElement(const int32_t* s, int32_t length, int32_t code)
{
    // Each element is a code word, a count word and count pairs of words, hence the step of 2 + 2
    // * count: an element with a count of 3 at word 0 puts the next one at word 8. The loop
    // condition keeps s[at + 1] readable.
    for (int32_t at = 0; at + 2 <= length;) {
        const int32_t count = s[at + 1];
        // Dividing the words left, instead of doubling the count, keeps a huge damaged count from
        // overflowing. With 10 words and at = 0, a count of 4 just fits and 5 is refused.
        if (count < 0 || count > (length - at - 2) / 2) return -1;
        if (static_cast<int16_t>(s[at] & 0xffff) == code) return at;
        at += 2 + 2 * count;
    }
    return -1;
}

// A colour element: a palette number of "NORIXCOL", or three floats 0-1.
bool colourOf(const int32_t* s, int32_t length, int32_t at, int32_t* rgb)
{
    // The -1 of findElement is accepted here and gives false. Two pairs are required, so the
    // selector at + 2 and the values up to at + 5 can be read without further checks.
    if (at < 0 || s[at + 1] < 2 || at + 6 > length) return false;
    if (s[at + 2] != 0) return kv::materials::api().bcGetPaletteColors("NORIXCOL", s[at + 3], 1, rgb) == 0;
    // Collected apart from rgb, so that a component that is not finite leaves the caller's colour
    // untouched.
    int32_t out[3];
    for (int32_t k = 0; k < 3; ++k) {
        float f = 0;
        std::memcpy(&f, &s[at + 3 + k], 4);
        if (!std::isfinite(f)) return false;
        // The cast truncates: 0.5 becomes 127, and only 1.0 or more gives 255.
        out[k] = static_cast<int32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f);
    }
    std::copy(out, out + 3, rgb);
    return true;
}

}  // namespace

extern "C" {

// The numbers handed out are positions in the model's group list, counted from 1. *count is the
// full number of matches even when fewer fit, and the return of 1 tells the caller that some were
// left out.
int32_t b0GroupsByName(const char* name, int32_t length, int32_t* numbers, int32_t capacity, int32_t* count)
{
    *count = 0;
    length = nameLength(name, length);
    if (!name || length < 1) return 0;
    // Only the name asked for is stripped of its "@@" and trailing blanks, not the stored one:
    // "@@ROOF  " is compared as the four bytes "ROOF", and case counts.
    if (length >= 2 && name[0] == '@' && name[1] == '@') {
        name += 2;
        length -= 2;
    }
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\0')) --length;
    if (length < 1) return 0;
    const LayerGroupBlock* b = block(kKindModel);
    if (!b) return 0;
    const std::vector<int32_t> w = listWords(b->groupList);
    const int32_t n = std::min<int32_t>(b->groupCount, static_cast<int32_t>(w.size()));
    int32_t found = 0;
    for (int32_t i = 0; i < n; ++i) {
        const std::string g = groupName(w[static_cast<size_t>(i)]);
        if (static_cast<int32_t>(g.size()) != length || std::memcmp(g.data(), name, static_cast<size_t>(length)) != 0)
            continue;
        if (found < capacity && numbers) numbers[found] = i + 1;
        ++found;
    }
    *count = found;
    return found > std::max(capacity, 0) ? 1 : 0;
}

// A return of 0 means that display keys were there, not that both values were found: *lineType
// keeps what the caller put in when neither source holds one.
int32_t b0LayerSample(int32_t window, int32_t layer, int32_t* rgb, int32_t* lineType)
{
    if (layer == 0) return 1;
    std::vector<int32_t> keys(kDisplayWords);
    int32_t n = 0;
    if (kv::layers::layerDisplayHooks().aoElemDispKeys(window, layer, keys.data(), kDisplayWords, &n) != 0) return 1;
    n = std::clamp(n, 0, kDisplayWords);
    if (n == 0) return 1;
    bool haveColour = false, haveLine = false;
    // Fills only what is still missing, so the display keys win over the record's own attributes
    // taken afterwards.
    auto take = [&](const int32_t* s, int32_t words) {
        if (!haveColour) haveColour = colourOf(s, words, findElement(s, words, kColourCode), rgb);
        if (!haveLine) {
            const int32_t at = findElement(s, words, kLineTypeCode);
            if (at >= 0 && s[at + 1] >= 1 && at + 3 <= words) {
                *lineType = s[at + 2];
                haveLine = true;
            }
        }
    };
    take(keys.data(), n);
    if (!haveColour || !haveLine) {
        std::vector<int32_t> own(kAttrWords);
        int32_t words = 0;
        if (services().b0RecordAttrs(layer, own.data(), kAttrWords, &words) == 0)
            take(own.data(), std::clamp(words, 0, kAttrWords));
    }
    return 0;
}

void b0RestoreLayerPanel(int32_t n, int32_t state, const int32_t* rect, int32_t unchanged)
{
    // Of the two panel numbers only the one the table was given is ours.
    if (!rect || n != b0LayerTableState()->window) return;
    int32_t open = 0;
    bxWindowOpenState(n, &open);
    // A panel already open in an unchanged layout needs neither a new layout nor a redraw, at most
    // its table toolbar.
    if (open != 0 && unchanged != 0) {
        if (state == 0) b0LayerTableToolbar();
        return;
    }
    b0LayerTableLayout(rect[0], rect[1], rect[2], rect[3]);
    if (open != 0) {
        if (state != 0) b0LayerToolbar();
        else b0LayerTableToolbar();
    } else if (state != 0) {
        b0LayerToolbar();
    }
    kv::edit::api().b0RedrawDeferred();
    int32_t current = 0;
    awGetCurWin(&current);
    cwSetLayerTableTarget(current);
}

void cwResetSheetState(void)
{
    // The loop relies on the kinds from kKindSheet to kKindModel being consecutive numbers; a kind
    // without a block is passed over.
    for (int32_t kind = kKindSheet; kind <= kKindModel; ++kind) {
        LayerGroupBlock* b = b0KindBlock(kind);
        if (b) b->curGroup = b->curLayer = 0;
    }
    b0SheetStateReset();
    services().b0PendingShowClear();
    LayerTableTarget = 0;
    CurLayerChanged = 0;
}

}  // extern "C"
