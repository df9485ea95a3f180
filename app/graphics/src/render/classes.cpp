// The set-up of a primitive class (lines, faces, solids) once per run of
// elements, the attribute level that nested figures open, texturing off and
// the drawers' glBegin bracket.
//
// Invariants
//  - The attribute level keeps one entry for every open level, so each pop
//    gives back exactly the state of its push; a pop at depth 0 does nothing.
//  - A push leaves the drawing state plain: solid line, filled faces without
//    stipple or texture, opaque, no blending, no line-end marks.
#include "render/renderer.h"
#include "window/tables.h"

using namespace kvrender;

namespace {

// The shading and lighting steps common to faces and solids; wrapperGate
// says whether WrapperPass takes part (faces) or not (solids).
void shadeAndLight(bool wrapperGate) {
    const AjRenderer& r = R();
    const GlAttrState& d = D();
    const bool wrapped = wrapperGate && r.WrapperPass != 0;
    if (r.ShadingMode == 3) {
        // In mode 3 only fill kinds 1 and 4, outside a wrapper pass and outside nesting, get
        // smooth shading. Anything else loses lighting but keeps the shade model it had. The
        // return below means the ambient colour is not applied in this mode.
        const bool smooth = (d.fill[0] == 1 || d.fill[0] == 4) && !wrapped && r.NestState == 0;
        if (smooth) {
            glShadeModel(GL_SMOOTH);
            if (LightingOn() == 1) glEnable(GL_LIGHTING);
        } else {
            glDisable(GL_LIGHTING);
        }
        return;
    }
    glShadeModel(GL_FLAT);
    // Lighting is only ever switched on here; ajBeginFaces switches it off afterwards where
    // nesting or a wrapper pass asks for it.
    if (LightingOn() == 1 && !wrapped) glEnable(GL_LIGHTING);
    if (d.ambientSet) glColor4fv(d.ambient);
}

// The flag is set and never cleared, so it gathers over a run: one translucent element is enough
// to leave it at 1.
void markTranslucent(int32_t* translucentFlag) {
    if (translucentNow() && translucentFlag) *translucentFlag = 1;
}

}  // namespace

extern "C" {

KV_EXPORT void ajTextureOff(void) {
    AjRenderer& r = R();
    glDisable(GL_TEXTURE_2D);
    // TexGenState drops to -1 after the coordinate generators are off, so repeated calls skip
    // those two disables until it becomes positive again.
    if (r.TexGenState > 0) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        r.TexGenState = -1;
    }
}

KV_EXPORT void ajOpenBracket(uint32_t mode) {
    glBegin(mode);
    R().BracketOpen = 1;
}

KV_EXPORT void ajCloseBracket(void) {
    // Callers may close without knowing whether a bracket is open; glEnd outside glBegin would
    // raise a GL error.
    if (!R().BracketOpen) return;
    glEnd();
    R().BracketOpen = 0;
}

KV_EXPORT void ajBeginLines(int32_t* linesFlag, int32_t* translucentFlag, int32_t* elementClass) {
    const AjRenderer& r = R();
    markTranslucent(translucentFlag);
    if (linesFlag) *linesFlag = 1;
    // The flags above are written before this test, because they count for every element, while
    // the set-up below runs only when the class changes. Without a class pointer there is no
    // set-up at all.
    if (!elementClass || *elementClass == 1) return;
    ajTextureOff();
    *elementClass = 1;
    unlitColour();
    glDisable(GL_BLEND);
    if (r.NestState == 0) {
        callList(kOverrideList);
        R().OverrideFillDue = 1;
    }
}

KV_EXPORT void ajBeginFaces(int32_t* linesFlag, int32_t* translucentFlag, int32_t* elementClass,
                            const void* polyhedronEnd) {
    const AjRenderer& r = R();
    const GlAttrState& d = D();
    markTranslucent(translucentFlag);
    // polyhedronEnd is only tested for null and never read; a face that comes with one does not
    // set the lines flag.
    if (!polyhedronEnd && linesFlag) *linesFlag = 1;
    if (!elementClass || *elementClass == 2) return;
    *elementClass = 2;
    shadeAndLight(true);
    if (translucentNow()) callStateList(kTranslucent);
    if (r.NestState != 0) {
        // This must follow shadeAndLight, which in modes other than 3 can enable lighting without
        // looking at NestState.
        glDisable(GL_LIGHTING);
    } else {
        if (r.InScreenFixed == 0 && r.ShadingMode == 3 && d.fill[0] != 3) callStateList(kLighting);
        if (r.WrapperPass == 0 && d.fill[0] != 3) callStateList(kSurfaceMode);
        if (r.WrapperPass != 0) glDisable(GL_LIGHTING);
    }
    // Faces call the override list even when nested, unless WrapperPass is 1; solids call it only
    // when NestState is 0.
    if (r.WrapperPass != 1) callOverrideList();
}

KV_EXPORT void ajBeginSolids(int32_t* translucentFlag, int32_t* elementClass) {
    const AjRenderer& r = R();
    const GlAttrState& d = D();
    markTranslucent(translucentFlag);
    if (!elementClass || *elementClass == 3) return;
    *elementClass = 3;
    shadeAndLight(false);
    if (translucentNow()) callStateList(kTranslucent);
    if (r.InScreenFixed == 0 && r.ShadingMode == 3 && d.fill[0] != 3) callStateList(kLighting);
    if (d.fill[0] != 3) callStateList(kSurfaceMode);
    if (r.NestState == 0) callOverrideList();
}

// One entry point serves four actions: kind -1 forgets all levels without restoring anything, 0
// pops, 1 to 3 push, and other values do nothing. elementClass matters only to a pop.
KV_EXPORT void ajPushAttrs(int32_t kind, int32_t elementClass) {
    AjRenderer& r = R();
    GlAttrState& d = D();
    std::vector<AjAttrLevel>& levels = r.AttrLevels;
    if (kind == -1) {
        levels.clear();
        return;
    }
    if (kind == 0) {
        if (levels.empty()) return;
        const AjAttrLevel e = levels.back();
        levels.pop_back();
        if (e.lineWidth != d.lineWidth) {
            const WidthRecord width(e.lineWidth);
            ajApplyLineWidth(width.cells);
        }
        // The records are a code, a count and the values. The count is in 8-byte words after the
        // head: 1 covers the line type and its padding 0, and 2 covers the three fill values and a
        // 0.
        const int32_t lineType[4] = {73, 1, e.lineType, 0};
        ajApplyLineType(lineType);
        const int32_t fill[6] = {72, 2, e.fillMode, e.fillPattern, e.fillAux, 0};
        ajApplyFill(fill);
        d.lineEndStart.kind = e.markStartKind;
        d.lineEndEnd.kind = e.markEndKind;
        d.textureOn = e.textureOn;
        d.textureOn == 1 ? ajTextureOn() : ajTextureOff();
        d.textureTranslucent = e.textureTranslucent;
        d.colour[3] = e.alpha;
        // The restored alpha brings the translucent list back only for faces and solids (classes 2
        // and 3); ajBeginLines turns blending off for lines.
        if (d.colour[3] != 1.0f && (elementClass == 2 || elementClass == 3)) callStateList(kTranslucent);
        return;
    }
    if (kind < 1 || kind > 3) return;
    AjAttrLevel e;
    e.markStartKind = d.lineEndStart.kind;
    e.markEndKind = d.lineEndEnd.kind;
    e.lineType = d.lineType;
    e.lineWidth = d.lineWidth;
    e.fillMode = d.fill[0];
    e.fillPattern = d.fill[1];
    e.fillAux = d.fill[2];
    e.textureOn = d.textureOn;
    e.textureTranslucent = d.textureTranslucent;
    e.alpha = d.colour[3];
    // The level is saved before the resets below; saving later would store the plain state and the
    // pop could not bring the old one back.
    levels.push_back(e);
    d.textureOn = 0;
    ajTextureOff();
    // The kind decides only the width: 1 takes the pixel size, 2 the default width (or 1.0 when
    // that is 0), and 3 keeps the current one.
    if (kind == 1) {
        double x = 0, y = 0;
        myPixelSize(&x, &y);
        const WidthRecord pixel(static_cast<float>(x));
        ajSetPixelLineWidth(pixel.cells);
    } else if (kind == 2) {
        d.lineWidth = r.DefaultLineWidth;
        if (r.DefaultLineWidth != 0) {
            ajCallWidthList(r.DefaultLineWidth);
        } else {
            glLineWidth(1.0f);
        }
    }
    d.lineType = 1;
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_POLYGON_STIPPLE);
    // The recorded fill changes together with GL's, since the class set-ups choose by it: a
    // leftover 3 would make them skip the surface lists.
    d.fill[0] = 1;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    d.textureTranslucent = 0;
    d.colour[3] = 1.0f;
    glDisable(GL_BLEND);
    d.lineEndStart.kind = d.lineEndEnd.kind = 0;
}

}  // extern "C"
