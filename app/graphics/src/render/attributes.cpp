// Attribute records: colours, line widths and types, fills, transparency,
// material colours, line-end marks and textures, applied to the DrawState
// and to GL.
//
// Invariants
//  - While a list is compiled, an opaque colour without material colours
//    and without texture, and every line width, is recorded as a call of its
//    cached list, so that a change of the colour table or of the width
//    scaling reaches every list without recompiling it. Where the cache has
//    no list (0) the value goes to GL directly.
//  - CurrentColourNo and CurrentColourCacheList say how the current colour
//    was set, so that a later transparency record repeats it in that form.
//  - No record is read past its count.
#include "hlwaz/status.h"
#include "hlwad/heap.h"
#include "materials/api.h"
#include "render/renderer.h"
#include "window/tables.h"

using namespace kvrender;

namespace {

double pixelSizeX() {
    double x = 0, y = 0;
    myPixelSize(&x, &y);
    return x;
}

// Colour and, in ShadingMode 3, the ambient and diffuse materials that are not given.
void directColour() {
    const GlAttrState& d = D();
    glColor4fv(d.colour);
    if (R().ShadingMode != 3) return;
    if (!d.ambientSet) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, d.colour);
    if (!d.diffuseSet) glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d.colour);
}

// The cached list of the current colour: by its number, else by its RGB.
int32_t cachedColourList() {
    const int32_t no = R().CurrentColourNo;
    return no != -1 ? kv::materials::api().bcColorList(no) : kv::materials::api().bcRgbColorList(D().colour);
}

// An opaque colour without material colours inside a list becomes a call of
// its cached list (true); otherwise the caller sets it directly.
bool callCachedColour(bool textureAllowed) {
    const GlAttrState& d = D();
    if (d.colour[3] != 1.0f || d.ambientSet || d.diffuseSet || !ListOpen()) return false;
    if (!textureAllowed && d.textureOn) return false;
    const int32_t list = cachedColourList();
    if (list == 0) return false;
    callList(list);
    R().CurrentColourCacheList = list;
    return true;
}

// Records 77-80 give a colour like record 74; false when it cannot be had.
bool materialColour(const void* record, float out[4], float alpha) {
    float rgb[3];
    if (!recordColour(Cells<6>(record), rgb)) return false;
    out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2], out[3] = alpha;
    return true;
}

// Specular and emission: black without a payload, alpha 1; nothing in flat
// unlit drawing or when a numbered colour is missing.
void opaqueMaterial(const void* record, float* colour, GLenum which) {
    if (R().ShadingMode == 2) return;
    if (Cells<2>(record).count() == 0) {
        colour[0] = colour[1] = colour[2] = 0.0f;
        colour[3] = 1.0f;
    } else if (!materialColour(record, colour, 1.0f)) {
        return;
    }
    glMaterialfv(GL_FRONT_AND_BACK, which, colour);
}

void setEndMark(LineEndMark& mark, int32_t kind, float size, float third) {
    if (kind >= 0 && kind <= 13) {
        mark = {kind, size, third};
    } else {
        mark.kind = 0;
    }
}

// The blending list that suits the texture's image, after a texture record.
void translucencyForTexture() {
    if (R().ShadingMode != 3 || D().colour[3] != 1.0f) return;
    callStateList(D().textureTranslucent > 0 ? kTranslucent : kOpaque);
}

GLint minFilter(int32_t v) {
    static constexpr GLint kFilters[] = {GL_NEAREST,
                                         GL_LINEAR,
                                         GL_NEAREST_MIPMAP_NEAREST,
                                         GL_NEAREST_MIPMAP_LINEAR,
                                         GL_LINEAR_MIPMAP_NEAREST,
                                         GL_LINEAR_MIPMAP_LINEAR};
    return v >= 0 && v <= 5 ? kFilters[v] : 0;
}

// A colour of cells k (by-number flag) and k+1..k+3 of a texture-parameter
// record, alpha 1; false when a number is not in the table.
bool parameterColour(const Cells<16>& r, int k, float out[4]) {
    if (r[k] != 0) {
        int32_t v[3];
        if (kv::materials::api().bcGetPaletteColors("NORIXCOL", r[k + 1], 1, v) != 0) return false;
        for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(v[i]) / 255.0f;
    } else {
        for (int i = 0; i < 3; ++i) out[i] = r.real(k + 1 + i);
    }
    out[3] = 1.0f;
    return true;
}

}  // namespace

extern "C" {

KV_EXPORT void ajSetMaterialColour(const void* record) {
    AjRenderer& r = R();
    GlAttrState& d = D();
    const Cells<6> c(record);
    std::memcpy(d.colourRecord, &c.c[2], sizeof d.colourRecord);
    d.colourList = 0;
    r.CurrentColourNo = -1;
    r.CurrentColourCacheList = 0;
    float rgb[3];
    const bool found = recordColour(c, rgb);
    if (found) d.colour[0] = rgb[0], d.colour[1] = rgb[1], d.colour[2] = rgb[2];
    if (c[2] != 0) {
        const int32_t n = c[3];
        int32_t fixedList = 0;
        if (n == kv::materials::api().bcForegroundColourNo()) {
            fixedList = stateList(kForeground);
        } else if (n == 0) {
            fixedList = stateList(kBackground);
        } else {
            r.CurrentColourNo = n;
        }
        if (fixedList != 0) {
            d.colourList = fixedList;
            callList(fixedList);
            return;
        }
    }
    if (callCachedColour(false)) return;
    directColour();
}

KV_EXPORT void ajApplyLineWidth(const void* record) {
    const float width = Cells<4>(record).real(2);
    D().lineWidth = width;
    if (ListOpen()) {
        ajCallWidthList(width);
    } else {
        ajLineWidthPixels(width);
    }
}

KV_EXPORT void ajCallWidthList(float width) {
    const int32_t list = kv::materials::api().bcWidthList(width);
    if (list != 0) {
        callList(list);
    } else {
        ajLineWidthPixels(width);
    }
}

KV_EXPORT void ajSetPixelLineWidth(const void* record) {
    const float width = Cells<4>(record).real(2);
    D().lineWidth = width;
    glLineWidth(width == 0 ? 1.0f : static_cast<float>(width / pixelSizeX()));
}

KV_EXPORT void ajLineWidthPixels(float width) {
    const AjRenderer& r = R();
    const int32_t zoom = LineWidthZoom();
    if (width == 0) return glLineWidth(1.0f);
    const double p = pixelSizeX();
    if (zoom == 0) return glLineWidth(static_cast<float>(width / p));
    if (zoom < 0) return glLineWidth(static_cast<float>(-zoom));
    const double current = r.LineWidthCurrent != 0 ? r.LineWidthCurrent : r.DisplayScale;
    // Without a reference scale the widths cannot follow the zoom: they keep their paper size.
    const double ratio = r.LineWidthReference != 0 ? current / r.LineWidthReference : 1.0;
    const float pixels = static_cast<float>(width * ratio * (zoom / 10.0) / p);
    glLineWidth(pixels == 0 ? 1.0f : pixels);
}

KV_EXPORT void ajApplyLineType(const void* record) {
    const int32_t n = Cells<4>(record)[2];
    D().lineType = n;
    if (R().PatternLineSwitch == 1) return;  // the line drawers pattern every type
    if (n < 2 || n >= 200) {
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    int32_t count = 0;
    const LineTypeStipple* types = kv::materials::api().bcLineTypeTable(&count);
    if (types && n <= count && types[n - 1].list != 0) callList(types[n - 1].list);
}

KV_EXPORT void ajApplyFill(const void* record) {
    GlAttrState& d = D();
    const Cells<6> c(record);
    const int32_t mode = c[2], pattern = c[3], aux = c.count() >= 2 ? c[4] : 0;
    if (d.fill[0] == 3) glDisable(GL_BLEND);
    auto fill = [](GLenum polygonMode, GLboolean edge) {
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
        glEdgeFlag(edge);
    };
    switch (mode) {
    case 0:
        fill(GL_LINE, GL_TRUE);
        glDisable(GL_POLYGON_STIPPLE);
        break;
    case 1:
        fill(GL_FILL, GL_TRUE);
        glDisable(GL_POLYGON_STIPPLE);
        break;
    case 2: {
        fill(GL_FILL, GL_TRUE);
        // A pattern that does not exist fills solid.
        bool stippled = false;
        if (ListOpen()) {
            if (const int32_t list = kv::materials::api().bcFillPatternList(pattern); list != 0) {
                glEnable(GL_POLYGON_STIPPLE);
                callList(list);
                stippled = true;
            }
        } else {
            uint8_t bits[128];
            if (kv::materials::api().bcGetStipple(pattern, bits) == 0) {
                glEnable(GL_POLYGON_STIPPLE);
                ajPolygonStipple(bits);
                stippled = true;
            }
        }
        if (!stippled) glDisable(GL_POLYGON_STIPPLE);
        break;
    }
    case 3:
        fill(GL_FILL, GL_TRUE);
        glDisable(GL_POLYGON_STIPPLE);
        glEnable(GL_BLEND);
        break;
    case 4:
        fill(GL_FILL, GL_FALSE);  // inner edges of split faces stay hidden
        glDisable(GL_POLYGON_STIPPLE);
        break;
    default:
        break;
    }
    d.fill[0] = mode;
    d.fill[1] = pattern;
    d.fill[2] = aux;
}

KV_EXPORT void ajPolygonStipple(const uint8_t* bits) {
    if (bits) glPolygonStipple(bits);
}

KV_EXPORT void ajSetTransparency(const void* record) {
    GlAttrState& d = D();
    if (d.colourList != 0) return;  // the foreground or background colour is in use
    const Cells<4> c(record);
    const double t = c.dbl(2);
    const float alpha = static_cast<float>(1.0 - t);
    d.colour[3] = d.ambient[3] = d.diffuse[3] = alpha;
    R().CurrentColourCacheList = 0;
    if (!callCachedColour(true)) {
        glColor4fv(d.colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d.diffuseSet ? d.diffuse : d.colour);
    }
    if (d.textureTranslucent <= 0) callStateList(t == 0 ? kOpaque : kTranslucent);
}

KV_EXPORT void ajSetAmbient(const void* record) {
    GlAttrState& d = D();
    if (d.colourList != 0) return;
    const bool lit = R().ShadingMode == 3;
    if (Cells<2>(record).count() == 0) {
        d.ambientSet = 0;
        if (lit) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, d.colour);
        return;
    }
    if (!materialColour(record, d.ambient, d.colour[3])) return;
    if (lit) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, d.ambient);
    d.ambientSet = 1;
}

KV_EXPORT void ajSetDiffuse(const void* record) {
    GlAttrState& d = D();
    if (R().ShadingMode == 2) return;
    if (Cells<2>(record).count() == 0) {
        d.diffuseSet = 0;
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d.colour);
        return;
    }
    if (!materialColour(record, d.diffuse, d.colour[3])) return;
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d.diffuse);
    d.diffuseSet = 1;
}

KV_EXPORT void ajSetSpecular(const void* record) { opaqueMaterial(record, D().specular, GL_SPECULAR); }
KV_EXPORT void ajSetEmission(const void* record) { opaqueMaterial(record, D().emission, GL_EMISSION); }

KV_EXPORT void ajSetShininess(const void* record) {
    if (R().ShadingMode == 2) return;
    const Cells<4> c(record);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, c.count() == 0 ? 64.0f : static_cast<float>(c.dbl(2)));
}

KV_EXPORT void ajSetLineEndMarks(const void* record) {
    GlAttrState& d = D();
    const Cells<10> c(record);
    if (c.count() == 0) {
        d.lineEndStart.kind = d.lineEndEnd.kind = 0;
        return;
    }
    setEndMark(d.lineEndStart, c[2], c.real(3), c.real(4));
    if (c.count() >= 4) setEndMark(d.lineEndEnd, c[6], c.real(7), c.real(8));
}

KV_EXPORT void ajSetTexture(const void* record) {
    AjRenderer& r = R();
    GlAttrState& d = D();
    const Cells<4> c(record);
    const int32_t n = c.count() >= 1 ? c[2] : 0;
    if (n == 0) {
        d.textureOn = 0;
        ajTextureOff();
        d.textureNumber = 0;
        d.textureTranslucent = 0;
        return;
    }
    if (n == d.textureNumber && r.CurrentColourCacheList == 0) return;  // already in force
    if (r.CurrentColourCacheList != 0) {
        // A textured colour is never a list call: set it directly.
        glColor4fv(d.colour);
        if (!d.ambientSet) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, d.colour);
        if (!d.diffuseSet) glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d.colour);
        r.CurrentColourCacheList = 0;
    }
    auto takeTexture = [&] {
        d.textureOn = 1;
        ajTextureOn();
        d.textureNumber = n;
        d.textureTranslucent = kv::materials::api().bcTextureHasAlpha(n) == 1 ? 1 : 0;
    };
    if (ListOpen()) {
        kv::materials::api().bcMarkTextureUsed(n);
        takeTexture();
        callList(n);  // texture numbers are also the lists that hold the images
    } else {
        const int32_t size = kv::materials::api().bcTextureImageSize(n);
        char* block = nullptr;
        if (size <= 0 || m_adallocc(size, &block) != 0) return;
        const bool read = kv::materials::api().bcLoadTextureImage(n, block) == 0;
        if (read) {
            takeTexture();
            G().drawFigureBufferStub(block, size);
        }
        m_adfree(block);
        if (!read) return;  // texturing stays as it was
    }
    translucencyForTexture();
}

KV_EXPORT void ajTextureOn(void) {
    AjRenderer& r = R();
    if (D().textureOn != 1) return;
    callStateList(kTexturing);
    if (D().fill[0] == 3) glEnable(GL_TEXTURE_2D);
    if (r.TexGenState <= 0) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        r.TexGenState = 1;
    }
}

KV_EXPORT void ajdReapplyTexture(void) { ajTextureOn(); }

KV_EXPORT void ajSetTexCoords(const void* record) {
    GlAttrState& d = D();
    const Cells<32> c(record);
    if (c.count() == 0) return;
    const int32_t mode = c[2];
    d.texCoordMode = mode;
    d.texPlaneMapping = c[3];
    static constexpr GLint kModes[] = {GL_EYE_LINEAR, GL_OBJECT_LINEAR, GL_SPHERE_MAP};
    if (mode >= 0 && mode <= 2) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, kModes[mode]);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, kModes[mode]);
    }
    if (mode == 2) return;
    d.texPlanesSet = 0;
    d.texParams[0] = c.dbl(4);
    d.texParams[1] = c.dbl(6);
    for (int k = 0; k < 12; ++k) d.texPlanes[k] = c.dbl(8 + 2 * k);
}

KV_EXPORT void ajSetTexParams(const void* record) {
    const Cells<16> c(record);
    if (c.count() == 0) return;
    static constexpr GLint kEnvModes[] = {GL_DECAL, GL_MODULATE, GL_BLEND};
    if (c[2] >= 0 && c[2] <= 2) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, kEnvModes[c[2]]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c[4] == 0 ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, c[5] == 0 ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, c[6] == 0 ? GL_NEAREST : GL_LINEAR);
    if (const GLint filter = minFilter(c[7])) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    float colour[4];
    if (parameterColour(c, 8, colour)) glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, colour);
    if (!parameterColour(c, 12, colour)) return;
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
}

}  // extern "C"
