// The renderer's state record and the aliases its neighbours know it by.
//
// Invariants
//  - One store per word: what the window layer also reads or writes lives in
//    the window layer's records (see graphics/render.h); this record holds
//    the rest, and the RendererState the window layer is handed.
#include "render/renderer.h"

namespace {
AjRenderer& state() {
    static AjRenderer s;
    return s;
}
}  // namespace

namespace kvrender {

int32_t intOption(int32_t number) {
    int32_t value = 0;
    E().agGetIntOption(number, &value);
    return value;
}
void setIntOption(int32_t number, int32_t value) { E().agSetIntOption(number, value); }

}  // namespace kvrender

extern "C" {

KV_EXPORT AjRenderer* ajState(void) { return &state(); }
KV_EXPORT void ajResetState(void) { state() = AjRenderer{}; }

KV_EXPORT int32_t* GlDirectDraw(void) { return &state().DirectPlay; }
KV_EXPORT int32_t* RendererTexGenState(void) { return &state().TexGenState; }
KV_EXPORT int32_t* RendererMarkerKind(void) { return &ajwAttrState().markerKind; }
KV_EXPORT int32_t* RendererFaceSwitch(void) { return &state().TextFaceMode; }
KV_EXPORT void RendererTextureState(int32_t* textureOn, int32_t* textureNo) {
    if (textureOn) *textureOn = ajwAttrState().textureOn;
    if (textureNo) *textureNo = ajwAttrState().textureNumber;
}
KV_EXPORT int32_t ajRenderModeGet(void) { return state().RenderMode; }
KV_EXPORT void ajRenderModeSet(int32_t mode) { state().RenderMode = mode; }

}  // extern "C"
