// The OpenGL wrappers' neighbours, installed by their owners.
#include "window/glservices.h"

#include "hlwaz/latebound.h"

namespace {
// Each entry with the subsystem that fills it.
#define KV_GL_ENTRIES(X)     \
    X(newList, 17)           \
    X(newStateList, 17)      \
    X(endList, 17)           \
    X(deleteLists, 17)       \
    X(playStream, 17)        \
    X(drawFaces, 17)         \
    X(drawLines, 17)         \
    X(tempBracket, 17)       \
    X(setLineWidth, 17)      \
    X(setArrowAttr, 17)      \
    X(mouseMovePending, 17)  \
    X(rendererState, 17)     \
    X(forgetCachedWords, 17) \
    X(allocFixedId, 17)      \
    X(viewCopy, 29)          \
    X(expandIntOption, 16)   \
    X(realOption, 16)        \
    X(stream2Back, 18)       \
    X(backFigure, "none: no view draws a background figure; a window's background is its clear colour")
}  // namespace

// Every entry starts null: the wrappers answer a missing one themselves.
KV_LATE_TABLE(GlServices, 9, KV_GL_ENTRIES, GlServices{});

void ajwSetGlServices(const GlServices* s) { kv::lateTable<GlServices>().install(s); }
const GlServices& ajwGlServices() { return kv::lateTable<GlServices>().get(); }

RendererState& ajwRendererState() {
    static RendererState own;
    if (ajwGlServices().rendererState)
        if (RendererState* r = ajwGlServices().rendererState()) return *r;
    return own;
}
