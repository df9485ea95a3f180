// Binds the selection highlight and its lists, the index-entry removal, the
// override store and the rectangle query of the display.
#include "displayselection.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "edit/services.h"
#include "input/services.h"
#include "layers/services.h"
#include "shell/services.h"
#include "view/attrset.h"
#include "view/elembox.h"
#include "view/highlight.h"
#include "view/keyremove.h"
#include "view/overlap.h"
#include "view/rectquery.h"
#include "view/services.h"

namespace klvstart {

namespace {

// The layer display's override records come as 32-bit words, two a word.
int32_t internInts(int32_t* number, const int32_t* attrs, int32_t n)
{
    // Two 32-bit values fill one double: n = 6 gives 3 words, n = 7 also gives 3 and its last
    // value is not copied, and n of 0 or less gives 0.
    const int32_t words = n > 0 ? n / 2 : 0;
    // The extra element keeps the vector from being empty, so data() points at real storage even
    // for 0 words; it is not counted in the length passed on.
    std::vector<double> stream(static_cast<size_t>(words) + 1, 0.0);
    // The bits are copied as they are, not converted to floating point. With 0 words attrs is not
    // read, so it may then be null.
    if (words > 0) std::memcpy(stream.data(), attrs, static_cast<size_t>(words) * 8);
    *number = 0;
    return aoAttrSetIntern(number, stream.data(), words);
}

}  // namespace

void bindDisplaySelection()
{
    ViewServices view = awViewServices();
    KV_BIND(view, aledst0, aledst0);
    KV_BIND(view, aoAttrSetStore, internInts);
    KV_BIND(view, aoSetAttrSet, aoAttrSetAssign);
    // Turns the out-parameter into a return value. The slot starts at 0, so that is what the
    // caller gets if the call writes nothing.
    KV_BIND(view, aoAttrSetGet, [](int32_t w, int32_t key) {
        int32_t slot = 0;
        aoAttrSetGet(w, key, &slot);
        return slot;
    });
    KV_BIND(view, attrSetRead, aoAttrSetRead);
    KV_BIND(view, selHlList, aoHighlightList);
    KV_BIND(view, aohls0, aohls0);
    KV_BIND(view, aohls0Pairs, aohls0Colour);
    // The starting value here is 1, not 0, and it is what gets reported if the call leaves mode
    // unwritten.
    KV_BIND(view, getHighlightMode, [] {
        int32_t mode = 1;
        aoGetHighlightMode(&mode);
        return mode;
    });
    KV_BIND(view, setHighlightMode, aoSetHighlightMode);
    KV_BIND(view, aoqdpr, aoqdpr);
    KV_BIND(view, elemViewBox, aqElemViewBox);
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    KV_BIND(shell, aoFreeDisplayBuffers, aoFreeDisplayBuffers);
    KV_BIND(shell, aoSetHlSwitch, aoSetHighlightAppendAll);
    setShellServices(&shell);

    LayerServices layers = b0LayerServices();
    KV_BIND(layers, aoDelKeys2, aoDelKeys2);
    b0SetLayerServices(&layers);

    // The overlap check of created and changed elements.
    EditServices edit = b0EditServices();
    // The entry takes mode fourth while bgpchk wants it first. Both are plain int32_t, so swapping
    // mode and element would still compile.
    KV_BIND(edit, bgpchk, [](int32_t element, const int32_t* candidates, int32_t n, int32_t mode, int32_t* results) {
        return bgpchk(mode, element, candidates, n, results);
    });
    b0SetEditServices(&edit);
    InputServices input = aqInputServices();
    KV_BIND(input, bgpchkDefault, bgpchkDefault);
    aqSetInputServices(&input);
}

}  // namespace klvstart
