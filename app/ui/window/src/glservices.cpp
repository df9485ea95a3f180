// The OpenGL wrappers' neighbours, installed by their owners.
#include "window/glservices.h"

namespace {
GlServices& services() {
    static GlServices s{};
    return s;
}
}  // namespace

void ajwSetGlServices(const GlServices* s) { services() = s ? *s : GlServices{}; }
const GlServices& ajwGlServices() { return services(); }

RendererState& ajwRendererState() {
    static RendererState own;
    if (services().rendererState)
        if (RendererState* r = services().rendererState()) return *r;
    return own;
}
