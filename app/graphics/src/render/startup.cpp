// The renderer's start-up: the window layer's GL services become the
// renderer's routines.
//
// The window layer speaks its own forms: streams with lengths in 32-bit
// units and a status word out. The adapters here halve the lengths and write
// the result into the status; the face and line entries walk the whole
// stream, handing every run to the drawer and stepping over what it leaves.
#include "graphics/playerhooks.h"
#include "render/renderer.h"

using namespace kvrender;

namespace {

int32_t words(int32_t halves) { return halves > 0 ? halves / 2 : 0; }

void playStream(const int32_t* stream, int32_t length, int32_t* status) {
    int32_t flags = 0;
    const int32_t result = ajdcrt(stream, words(length), &flags);
    if (status) *status = result;
}

// Every run of a stream through one run drawer.
int32_t drawRuns(AjRunDrawer drawer, const int32_t* stream, int32_t length) {
    const int32_t n = words(length);
    for (int32_t pos = 0; pos < n;) {
        const void* at = wordAt(stream, pos);
        int32_t used = 0;
        if (const int32_t status = drawer(at, n - pos, &used)) return status;
        if (used <= 0) {
            const int32_t count = word(stream, pos).hi();
            if (count < 0) break;
            used = count + 1;  // an element the drawer does not handle
        }
        pos += used;
    }
    return 0;
}

void drawFaces(const int32_t* stream, int32_t length, int32_t* status) {
    const int32_t result = drawRuns(kv::graphics::playerDrawHooks().ajdpln, stream, length);
    if (status) *status = result;
}

void drawLines(const int32_t* stream, int32_t length, int32_t* status) {
    const int32_t result = drawRuns(kv::graphics::playerDrawHooks().ajdLines, stream, length);
    if (status) *status = result;
}

void tempBracket(int32_t open, int32_t kind) { ajPushAttrs(open ? kind : 0, 0); }

void setArrowAttr(const int32_t* record) { ajSetLineEndMarks(record); }

int32_t mouseMovePending() {
    int32_t moved = 0;
    ajMouseMovePending(&moved);
    return moved;
}

RendererState* rendererState() { return &R().Window; }

void forgetCachedWords() {
    R().TexGenState = 0;
    R().CurrentColourCacheList = 0;
}

int32_t allocFixedId() {
    int32_t number = 0;
    G().awAllocFixedIds(&number, 1);
    return number;
}

}  // namespace

extern "C" KV_EXPORT void ajStartRenderer(void)
{
    // Words the layer kept before the renderer came (settings loaded early) stay.
    R().Window = ajwRendererState();
    GlServices s = ajwGlServices();
    KV_BIND(s, newList, [](int32_t list) { ajNewList(list); });
    KV_BIND(s, newStateList, [](int32_t list) { ajNewStateList(list); });
    KV_BIND(s, endList, ajEndList);
    KV_BIND(s, deleteLists, ajDeleteLists);
    KV_BIND(s, playStream, playStream);
    KV_BIND(s, drawFaces, drawFaces);
    KV_BIND(s, drawLines, drawLines);
    KV_BIND(s, tempBracket, tempBracket);
    KV_BIND(s, setLineWidth, ajLineWidthPixels);
    KV_BIND(s, setArrowAttr, setArrowAttr);
    KV_BIND(s, mouseMovePending, mouseMovePending);
    KV_BIND(s, rendererState, rendererState);
    KV_BIND(s, forgetCachedWords, forgetCachedWords);
    // One sequence of list numbers for the window layer and the renderer
    // while the view core is not there to hand them out.
    if (!s.allocFixedId) KV_BIND(s, allocFixedId, allocFixedId);
    ajwSetGlServices(&s);
}
