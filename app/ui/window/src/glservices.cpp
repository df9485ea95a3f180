// The OpenGL wrappers' neighbours, installed by their owners.
#include "window/glservices.h"

#include "hlwaz/latebound.h"

namespace {
// Each entry with the subsystem that fills it.
#define KV_GL_ENTRIES(X)                          \
    X(newList, "renderer")                        \
    X(endList, "renderer")                        \
    X(deleteLists, "renderer")                    \
    X(playStream, "renderer")                     \
    X(drawFaces, "renderer")                      \
    X(drawLines, "renderer")                      \
    X(tempBracket, "renderer")                    \
    X(setLineWidth, "renderer")                   \
    X(setArrowAttr, "renderer")                   \
    X(mouseMovePending, "renderer")               \
    X(rendererState, "renderer")                  \
    X(forgetCachedWords, "renderer")              \
    X(paletteColors, "materials and lights")      \
    X(colourMaterialList, "materials and lights") \
    X(rgbMaterialList, "materials and lights")    \
    X(stipplePattern, "materials and lights")     \
    X(loadTexture, "materials and lights")        \
    X(allocFixedId, "view window core")           \
    X(viewCopy, "view commands")                  \
    X(printing, "print and output")               \
    X(printMode, "print and output")              \
    X(intOption, "expansion engine")              \
    X(realOption, "expansion engine")             \
    X(expand, "expansion engine")                 \
    X(stream2Back, "loop and plane kernel")       \
    /* needed only by the colour background's figure (bcApplyBackColors) */ \
    X(backFigure, "materials and lights")
KV_LATE_TABLE(GlServices, KV_GL_ENTRIES);

const GlServices kDefaults{};

GlServices& services() {
    static GlServices s{};
    return s;
}
}  // namespace

void ajwSetGlServices(const GlServices* s) { kv::lateInstall(services(), s, kDefaults); }
const GlServices& ajwGlServices() { return services(); }

std::vector<kv::LateEntry> kv::unboundEntries(const GlServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}

RendererState& ajwRendererState() {
    static RendererState own;
    if (services().rendererState)
        if (RendererState* r = services().rendererState()) return *r;
    return own;
}
