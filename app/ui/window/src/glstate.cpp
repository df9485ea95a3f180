// OpenGL state wrappers and the nine state display lists.
//
// Invariants
//  - The state list numbers are taken once (the first context) and never
//    given back; until then a wrapper updates its word and records nothing.
//  - Every routine that brackets a drawing (overlay, XOR preview) restores
//    the words it cleared and the draw buffer on its way out.
//  - Buffers are named through the window system's GL wrappers, so GL_FRONT
//    and GL_BACK reach the window's attachments.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "graphics/api.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "materials/api.h"
#include "window/gllight.h"
#include "window/glservices.h"
#include "window/glstate.h"

namespace {

constexpr int32_t kTagRenderParam = 20026, kTagLineWidthMode = 20044;
constexpr int32_t kOverrideList = 1;

// What a state list was last recorded with in one context: the list holds
// the same GL commands as long as the same key is asked for again.
using ListKey = std::array<int64_t, 3>;
struct Recorded {
    bool valid = false;
    ListKey key{};
};

struct LayerState {
    GlWrapperWords words;
    int32_t lists[11] = {};
    // Per context (each has its own list numbers).
    std::map<kvui::HGLRC, std::array<Recorded, 11>> recorded;
    int32_t ownNextId = 2000000001;
    // Until a colour table gives entry 127, overlays (rubber bands) are
    // white: black would not show on the views' black ground.
    int32_t overlayRgb[3] = {255, 255, 255};
};
LayerState& ls() {
    static LayerState s;
    return s;
}

// ajNewStateList / ajEndList, or the layer's own compile when the renderer
// is absent. Every list the layer compiles (those of record and the
// override list) is a state list: few, and called inside figures' lists.
void openList(int32_t list) {
    const GlServices& sv = ajwGlServices();
    if (sv.newStateList) return sv.newStateList(list);
    if (sv.newList) return sv.newList(list);
    kvui::gl::newStateList(static_cast<uint32_t>(list), GL_COMPILE);
    ajwRendererState().recording = 1;
}
void closeList() {
    if (ajwGlServices().endList) return ajwGlServices().endList();
    kvui::gl::endList();
    ajwRendererState().recording = 0;
}
void deleteList(int32_t list) {
    if (ajwGlServices().deleteLists) return ajwGlServices().deleteLists(&list, 1);
    kvui::gl::deleteLists(static_cast<uint32_t>(list), 1);
}

// Records state list k with body; nothing before the numbers are taken.
// Binding a window asks for its lists again each time: a list the current
// context already holds with the same key is kept, for compiling a list
// costs more the more lists the context holds. Inside another list's
// compile the commands must reach that list, so they are always recorded.
template <class Body>
void record(int k, const ListKey* key, Body body) {
    LayerState& s = ls();
    const int32_t n = s.lists[k];
    if (!n) return;
    const kvui::HGLRC context = kvui::wglGetCurrentContext();
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    Recorded* slot = context && compiling == 0 ? &s.recorded[context][static_cast<size_t>(k)] : nullptr;
    if (slot && key && slot->valid && slot->key == *key && kvui::gl::isList(static_cast<uint32_t>(n))) return;
    openList(n);
    body();
    closeList();
    if (slot) {
        slot->valid = key != nullptr;
        if (key) slot->key = *key;
    } else if (context) {
        // Whatever the nested compile left in the list is not known.
        auto it = s.recorded.find(context);
        if (it != s.recorded.end()) it->second[static_cast<size_t>(k)].valid = false;
    }
}
template <class Body>
void record(int k, const ListKey& key, Body body) {
    record(k, &key, body);
}

int64_t bitsOf(float f) {
    int32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

void playStream(const int32_t* stream, int32_t length) {
    int32_t status = 0;
    if (ajwGlServices().playStream) ajwGlServices().playStream(stream, length, &status);
}

void setLineWidth(float width) {
    if (ajwGlServices().setLineWidth) return ajwGlServices().setLineWidth(width);
    glLineWidth(width > 0 ? width : 1.0f);
}

GLenum capability(int32_t code) {
    switch (code) {
    case 1: return GL_DEPTH_TEST;
    case 2: return GL_COLOR_LOGIC_OP;
    case 3: return GL_LIGHTING;
    case 4: return GL_COLOR_MATERIAL;
    case 5: return GL_SCISSOR_TEST;
    case 6: return GL_LINE_SMOOTH;  // and polygon smoothing
    case 7: return GL_POLYGON_SMOOTH;
    case 8: return GL_CULL_FACE;
    default: return 0;
    }
}

void colourAndMaterial(float r, float g, float b) {
    const GLfloat c[4] = {r, g, b, 1.0f};
    glColor4fv(c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
}

void writeRecord(int64_t* buffer, int32_t tag, const void* payload) {
    const int32_t head[2] = {tag, 1};
    std::memcpy(buffer, head, 8);
    std::memcpy(buffer + 1, payload, 8);
}

// Read at every overlay: a colour changed in the settings, or tables loaded
// after the first overlay, reach the next one. A miss keeps the last colour.
void loadOverlayColour() {
    LayerState& s = ls();
    int32_t rgb[3] = {};
    const int32_t status = azerr;
    if (kv::materials::api().bcGetPaletteColors("NORIXCOL", s.words.overlayColour, 1, rgb) != 0) {
        azerr = status;
        return;
    }
    std::memcpy(s.overlayRgb, rgb, sizeof rgb);
}

}  // namespace

GlWrapperWords& ajwGlWords() { return ls().words; }

void ajwTakeStateLists() {
    LayerState& s = ls();
    if (s.lists[1]) return;
    for (int k = 1; k <= 10; ++k)
        s.lists[k] = ajwGlServices().allocFixedId ? ajwGlServices().allocFixedId() : s.ownNextId++;
}

void ajwResetGlState() { ls() = LayerState{}; }

void ajwForgetContextLists(kvui::GlContext* context) { ls().recorded.erase(context); }

extern "C" {

KV_EXPORT int32_t ajwGetStateList(int32_t k) { return k >= 1 && k <= 10 ? ls().lists[k] : 0; }

KV_EXPORT void ajwGlEnable(int32_t code) {
    if (const GLenum c = capability(code)) glEnable(c);
    if (code == 6) glEnable(GL_POLYGON_SMOOTH);
}
KV_EXPORT void ajwGlDisable(int32_t code) {
    if (const GLenum c = capability(code)) glDisable(c);
    if (code == 6) glDisable(GL_POLYGON_SMOOTH);
}

KV_EXPORT void ajwNop(void) {}
KV_EXPORT void ajwSetDrawDepth(double depth) { ls().words.drawDepth = depth; }
KV_EXPORT double ajwGetDrawDepth(void) { return ls().words.drawDepth; }

KV_EXPORT void ajwDepthMode(int32_t mode) {
    if (mode > 0) {
        glDepthFunc(GL_LEQUAL);
        glDepthRange(0.0, 1.0);
    } else {
        // OpenGL clamps the range to 0-1: -1 is the nearest depth, 1 the farthest.
        glDepthFunc(GL_ALWAYS);
        const double z = mode == 0 ? -1.0 : 1.0;
        glDepthRange(z, z);
    }
}

KV_EXPORT void ajwPolygonMode(int32_t mode) { ajwPolygonModeFill(mode, nullptr); }

KV_EXPORT void ajwPolygonModeFill(int32_t mode, const void* fill) {
    GlWrapperWords& w = ls().words;
    // A fill's pattern is the stipple service's: recorded every time.
    const ListKey key{mode, w.lightingModel, w.smoothLines};
    record(3, fill ? nullptr : &key, [&] {
        auto wire = [&] {
            glShadeModel(GL_FLAT);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            if (w.lightingModel == 3) glDisable(GL_LIGHTING);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
        };
        auto shaded = [&] {
            if (w.smoothLines) {
                glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            } else {
                glShadeModel(GL_SMOOTH);
                glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            }
        };
        switch (mode) {
        case 0: wire(); break;
        case 1: shaded(); break;
        case -1:
            shaded();
            glDisable(GL_POLYGON_STIPPLE);
            break;
        case -4:
            glEdgeFlag(GL_FALSE);
            wire();
            break;
        default:
            if (w.smoothLines) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            break;
        }
        if (fill) {
            float f[3];
            std::memcpy(f, fill, sizeof f);
            if (f[0] >= 0) {
                glColor3f(f[0], f[1], f[2]);
                glLineWidth(1.0f);
                glDisable(GL_LINE_STIPPLE);
            } else {
                glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
                int32_t pattern = 0;
                std::memcpy(&pattern, static_cast<const char*>(fill) + 4, 4);
                GLubyte bits[128];
                if (kv::materials::api().bcGetStipple(pattern, bits) == 0) {
                    glEnable(GL_POLYGON_STIPPLE);
                    glPolygonStipple(bits);
                }
            }
        }
    });
    w.polygonMode = mode;
}

KV_EXPORT void ajwSetLighting(int32_t on) {
    record(2, ListKey{on != 0}, [&] { on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING); });
    ls().words.lightingOn = on;
}

KV_EXPORT void ajwSetTexturing(int32_t on) {
    record(6, ListKey{on != 0}, [&] {
        if (!on) return;
        glEnable(GL_TEXTURE_2D);
        glTexCoord2f(0, 0);
    });
    ls().words.texturing = on;
}

KV_EXPORT void ajwSetTranslucency(int32_t on) {
    ls().words.translucency = on;
    ajwBlendLists(on);
}

KV_EXPORT void ajwSetSmoothLines(int32_t on) {
    if (on) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_LINE_SMOOTH);
    }
    ls().words.smoothLines = on;
    ajwBlendLists(ls().words.blendRequest);
}

KV_EXPORT void ajwBlendLists(int32_t request) {
    GlWrapperWords& w = ls().words;
    w.blendRequest = request;
    const bool mode3 = w.lightingModel == 3;
    if (!w.smoothLines && request && w.translucency) {
        const ListKey key{1, mode3};
        record(4, key, [&] {
            glEnable(GL_BLEND);
            if (mode3) glDepthMask(GL_FALSE);
        });
        record(5, key, [&] {
            glDisable(GL_BLEND);
            if (mode3) glDepthMask(GL_TRUE);
        });
        return;
    }
    if (!w.smoothLines) {
        // Blending off at once; smooth lines keep it on for everything.
        glDisable(GL_BLEND);
        if (mode3) glDepthMask(GL_TRUE);
    }
    record(4, ListKey{}, [] {});
    record(5, ListKey{}, [] {});
}

KV_EXPORT void ajwSetColour(float red, float green, float blue) {
    const GLfloat c[4] = {red, green, blue, 1.0f};
    glColor4fv(c);
    if (ls().words.lightingModel == 3) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
}

KV_EXPORT void ajwSetColourRgb(const int32_t* rgb) {
    if (!rgb) return;
    ajwSetColour(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
}

KV_EXPORT void ajwSetBackColourA(float red, float green, float blue) {
    record(8, ListKey{bitsOf(red), bitsOf(green), bitsOf(blue)}, [&] { colourAndMaterial(red, green, blue); });
}
KV_EXPORT void ajwSetBackColourB(float red, float green, float blue) {
    record(9, ListKey{bitsOf(red), bitsOf(green), bitsOf(blue)}, [&] { colourAndMaterial(red, green, blue); });
}
KV_EXPORT void ajwSetBackColourList(float red, float green, float blue) { ajwSetBackColourB(red, green, blue); }
KV_EXPORT void ajwSetForeColourList(float red, float green, float blue) { ajwSetBackColourA(red, green, blue); }

KV_EXPORT void ajwClearColor(float red, float green, float blue) { glClearColor(red, green, blue, 1.0f); }

KV_EXPORT void ajwClearBuffers(void) {
    if (ls().words.callsSuppressed == 1) return;
    kvui::gl::syncDrawable();
    glDepthMask(GL_TRUE);
    // The stencil goes too, though nothing draws with it: where a window's
    // depth shares its words with a stencil (a 24-bit depth; the 32-bit one
    // has none), a depth cleared alone keeps their stencil bits, a read and
    // a write of every pixel where the whole clear is a fill.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

KV_EXPORT void ajwCallLists(const int32_t* lists, int32_t count) {
    const GlWrapperWords& w = ls().words;
    const bool call = ajwRendererState().recording || (w.listCallMode != 3 && w.callsSuppressed != 1);
    if (!call || !lists) return;
    if (count > 1) return kvui::gl::callListRun(lists, count);
    if (count == 1 && lists[0] != 0) kvui::gl::callList(static_cast<uint32_t>(lists[0]));
}

// List numbers are unsigned GL names: those above 2^31 are negative here.
KV_EXPORT int32_t ajwIsList(int32_t list) { return list != 0 && kvui::gl::isList(static_cast<uint32_t>(list)); }

KV_EXPORT void ajwScissor(int32_t x, int32_t y, int32_t width, int32_t height) { glScissor(x, y, width, height); }
KV_EXPORT void ajwViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    kvui::gl::syncDrawable();
    glViewport(x, y, width, height);
}

KV_EXPORT void ajwLoadProjection(const double* projection) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -1);
}

KV_EXPORT void ajwLoadMatrices(const double* modelView, const double* projection) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView);
}

KV_EXPORT void ajwOrthoMatrix(const double* r, double a, double b, double* m) {
    const double l = r[0], bottom = r[1], right = r[2], top = r[3], n = -a, f = -b;
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = 2 / (right - l);
    m[5] = 2 / (top - bottom);
    m[10] = -2 / (f - n);
    m[12] = -(right + l) / (right - l);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
}

KV_EXPORT void ajwFrustumMatrix(const double* r, double a, double b, double* m) {
    const double l = r[0], bottom = r[1], right = r[2], top = r[3], n = -a, f = -b;
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = 2 * n / (right - l);
    m[5] = 2 * n / (top - bottom);
    m[8] = (right + l) / (right - l);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
}

KV_EXPORT void ajwInitGlState(void) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (ls().words.lightingModel == 3) {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64.0f);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    ajwClearBuffers();
}

KV_EXPORT void ajwSetShadeModel(int32_t value) { ls().words.lightingModel = value; }
KV_EXPORT void ajwSetListCallMode(int32_t value) { ls().words.listCallMode = value; }
KV_EXPORT void ajwSetDrawState(int32_t state) { ajwSetListCallMode(state); }
KV_EXPORT void ajwSetDimension(int32_t dimension) { ls().words.displayDimension = dimension; }
KV_EXPORT void ajwSetSheetMode(int32_t flag) { ls().words.sheetMode = flag; }
KV_EXPORT int32_t ajwGetSheetMode(void) { return ls().words.sheetMode; }
KV_EXPORT void ajwSetStyleByte(int32_t value) { ls().words.styleByte = value; }
KV_EXPORT void ajwSetVariantFlag(int32_t flag) { ls().words.variantFlag = flag; }
KV_EXPORT void ajwSetRenderPass(int32_t pass) { ajwRendererState().pass = pass; }
KV_EXPORT int32_t ajwGetRenderPass(void) { return ajwRendererState().pass; }
KV_EXPORT void ajwSetDisplayFlag(int32_t flag) { ls().words.displayFlag = flag; }
KV_EXPORT int32_t ajwGetDisplayFlag(void) { return ls().words.displayFlag; }
KV_EXPORT void ajwSetRenderParam(double value) { ls().words.renderParam = value; }
KV_EXPORT double ajwGetRenderParam(void) { return ls().words.renderParam; }
KV_EXPORT float ajwGetDrawFactor(void) { return ls().words.drawFactor; }

KV_EXPORT int32_t ajwSaveGlSettings(int64_t* buffer, int32_t capacity, int32_t* used) {
    if (!buffer || capacity < 2) return kv::fail(1);
    writeRecord(buffer, kTagRenderParam, &ls().words.renderParam);
    if (used) *used = 2;
    return 0;
}

KV_EXPORT int32_t ajwSaveLineWidthMode(int64_t* buffer, int32_t capacity, int32_t* used) {
    if (!buffer || capacity < 2) return kv::fail(1);
    const int32_t payload[2] = {ajwRendererState().lineWidthMode, 0};
    writeRecord(buffer, kTagLineWidthMode, payload);
    if (used) *used = 2;
    return 0;
}

KV_EXPORT void ajwLoadGlSettings(const int64_t* records, int32_t count) {
    if (!records) return;
    for (int32_t i = 0; i < count;) {
        int32_t head[2];
        std::memcpy(head, records + i, 8);
        const int32_t tag = head[0], words = head[1];
        if (words < 0 || int64_t{i} + 1 + words > count) break;  // a cut record ends the walk
        if (words >= 1 && tag == kTagRenderParam) std::memcpy(&ls().words.renderParam, records + i + 1, 8);
        if (words >= 1 && tag == kTagLineWidthMode) std::memcpy(&ajwRendererState().lineWidthMode, records + i + 1, 4);
        i += 1 + words;
    }
}

KV_EXPORT int32_t ajwGetPollEvery(void) { return ls().words.pollEvery; }
KV_EXPORT void ajwSetPollEvery(int32_t count) { ls().words.pollEvery = count == 0 ? 10 : count; }

namespace {

// Where an overlay of plain lines lands, so that its flush reads back only
// there and not the whole window on every cursor step: the line ends
// through the matrices and viewport they are drawn with, padded by half the
// widest pen the player set and two pixels for rounding and smoothing. The
// box is told only when nothing in the stream can draw beyond its points
// (marks, texts, faces, patterned or marked lines, the override list), at
// most one width record changes the pen, and the frame is the same after
// the play; anything else leaves the whole window to be read, as before.
class OverlayLineBox {
public:
    // Before the play, with the overlay's own look set.
    bool begin(const int32_t* stream, int32_t length) {
        const GlAttrState& attr = ajwAttrState();
        if (!stream || length <= 0 || attr.lineType >= 2 || attr.lineEndStart.kind != 0 || attr.lineEndEnd.kind != 0 ||
            ajwIsList(kOverrideList))
            return false;
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview_);
        glGetDoublev(GL_PROJECTION_MATRIX, projection_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetFloatv(GL_LINE_WIDTH, &pen_);
        if (viewport_[2] <= 0 || viewport_[3] <= 0) return false;
        int32_t widths = 0;
        for (int32_t i = 0; i < length;) {
            if (length - i < 2) return false;
            const int32_t code = stream[i], count = stream[i + 1];
            if (count < 0 || count > (length - i - 2) / 2) return false;
            const int32_t* payload = stream + i + 2;
            switch (code) {
            case 74:
            case 137:
            case 138: break;  // a colour; the brackets only keep texture coordinates
            case 73:
                if (count >= 1 && payload[0] >= 2) return false;  // a line type that may carry marks
                break;
            case 76:
                if (++widths > 1) return false;
                break;
            case 5:
            case 6:
            case 8:
                if (count % 3 != 0 || !addPoints(payload, count / 3, 3)) return false;
                break;
            case 10005:
            case 10006:
            case 10008:
                if (count % 2 != 0 || !addPoints(payload, count / 2, 2)) return false;
                break;
            default: return false;
            }
            i += 2 + 2 * count;
        }
        return box_[0] <= box_[2];
    }

    // After the play, before the flush.
    void tell() const {
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (std::memcmp(modelview, modelview_, sizeof modelview) != 0 ||
            std::memcmp(projection, projection_, sizeof projection) != 0 ||
            std::memcmp(viewport, viewport_, sizeof viewport) != 0)
            return;
        GLfloat pen = 1;
        glGetFloatv(GL_LINE_WIDTH, &pen);
        const double widest = std::max({static_cast<double>(pen), static_cast<double>(pen_), 1.0});
        if (!std::isfinite(widest)) return;
        const double pad = widest / 2 + 2, lo = -1e6, hi = 1e6;
        const int left = static_cast<int>(std::floor(std::clamp(box_[0] - pad, lo, hi)));
        const int bottom = static_cast<int>(std::floor(std::clamp(box_[1] - pad, lo, hi)));
        const int right = static_cast<int>(std::ceil(std::clamp(box_[2] + pad, lo, hi)));
        const int top = static_cast<int>(std::ceil(std::clamp(box_[3] + pad, lo, hi)));
        kvui::gl::damageFront(left, bottom, right - left, top - bottom);
    }

private:
    // Window positions of n points of dim doubles; false for a point at or
    // behind the eye (its line is cut where the box cannot follow) or one
    // not finite.
    bool addPoints(const int32_t* words, int32_t n, int dim) {
        for (int32_t k = 0; k < n; ++k) {
            double v[4] = {0, 0, 0, 1};
            std::memcpy(v, words + 2 * dim * k, sizeof(double) * static_cast<size_t>(dim));
            double e[4], c[4];
            for (int r = 0; r < 4; ++r)
                e[r] = modelview_[r] * v[0] + modelview_[4 + r] * v[1] + modelview_[8 + r] * v[2] + modelview_[12 + r];
            for (int r = 0; r < 4; ++r)
                c[r] = projection_[r] * e[0] + projection_[4 + r] * e[1] + projection_[8 + r] * e[2] +
                       projection_[12 + r] * e[3];
            if (!(c[3] > 0)) return false;
            const double x = viewport_[0] + (c[0] / c[3] + 1) * viewport_[2] / 2;
            const double y = viewport_[1] + (c[1] / c[3] + 1) * viewport_[3] / 2;
            if (!std::isfinite(x) || !std::isfinite(y)) return false;
            box_[0] = std::min(box_[0], x), box_[1] = std::min(box_[1], y);
            box_[2] = std::max(box_[2], x), box_[3] = std::max(box_[3], y);
        }
        return true;
    }

    GLdouble modelview_[16] = {}, projection_[16] = {};
    GLint viewport_[4] = {};
    GLfloat pen_ = 1;
    double box_[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

}  // namespace

KV_EXPORT void ajwDrawOverlay(int32_t flags, int32_t unitMatrix, const int32_t* stream, int32_t length) {
    LayerState& s = ls();
    GlWrapperWords& w = s.words;
    RendererState& r = ajwRendererState();
    const bool keepDepth = flags & 1, interruptible = flags & 2;
    w.overlayMode = 1;
    const int32_t savedSwitch = r.rendererSwitch, savedWidthMode = r.lineWidthMode, savedPass = r.pass;
    const int32_t savedPolygonMode = w.polygonMode;
    r.rendererSwitch = r.lineWidthMode = r.pass = 0;
    // The overlay's colour (and material), lighting off, width and line mode
    // are its own: lists drawn after it (faces that set no colour of their
    // own) must find what they had.
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    kvui::gl::drawBuffer(GL_FRONT);
    if (!keepDepth) {
        glDisable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    if (unitMatrix == 1) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    GlAttrState& attr = ajwAttrState();
    const int32_t savedFill = attr.fill[0];
    attr.fill[0] = 0;
    const int32_t lineType[4] = {73, 1, w.overlayLineType, 0};
    playStream(lineType, 4);
    loadOverlayColour();
    // An interruptible overlay leaves its look in display list 1, the
    // override list the renderer calls at every switch of primitive class.
    const bool listOne = interruptible;
    if (listOne) openList(kOverrideList);
    glDisable(GL_LIGHTING);
    ajwSetColourRgb(s.overlayRgb);
    setLineWidth(static_cast<float>(w.overlayWidth) * 0.3f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (listOne) closeList();
    if (interruptible) w.overlayMode = 2;
    const auto& sv = ajwGlServices();
    const int32_t option17 = sv.expandIntOption ? sv.expandIntOption(17, 0, 0) : 0;
    if (!keepDepth && sv.expandIntOption) sv.expandIntOption(17, 1, 1);
    OverlayLineBox box;
    const bool boxed = !interruptible && box.begin(stream, length);
    playStream(stream, length);
    if (boxed) box.tell();
    if (sv.expandIntOption) sv.expandIntOption(17, 1, option17);
    kvui::gl::flush();
    if (listOne) deleteList(kOverrideList);
    attr.fill[0] = savedFill;
    if (unitMatrix == 1) {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    if (!keepDepth) {
        glEnable(GL_DEPTH_TEST);
        if (savedPolygonMode != 0) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    glPopAttrib();
    kvui::gl::drawBuffer(GL_BACK);
    r.rendererSwitch = savedSwitch;
    r.lineWidthMode = savedWidthMode;
    r.pass = savedPass;
    w.overlayMode = 0;
}

namespace {
// Tells the GL layer where a preview figure lands, from the figure itself:
// every point of a line, conic or curve record lies within three times its
// largest word of the frame's position (centres, radii and control points
// bound what is drawn), so a mark's flush reads back its own pixels and not
// the whole window. Any other record, or a word not finite, tells nothing:
// the whole window is read as before.
void tellPreviewDamage(const double* frame, const int32_t* elements, int32_t length) {
    if (!frame || !elements || length < 2 || length % 2 != 0) return;
    const int32_t words = length / 2;
    double reach = 0;
    for (int32_t at = 0; at < words;) {
        int32_t h[2];
        std::memcpy(h, elements + 2 * at, 8);
        if (h[1] < 0 || h[1] > words - at - 1) return;
        switch (h[0]) {
        case 10002:
        case 10005:
        case 10006:
        case 10007:
        case 10008:
        case 10009:
        case 10010:
        case 10011:
        case 10012:
        case 10013:
        case 10016:
        case 10017: break;
        default: return;
        }
        for (int32_t k = 1; k <= h[1]; ++k) {
            double v = 0;
            std::memcpy(&v, elements + 2 * (at + k), 8);
            if (!std::isfinite(v)) return;
            reach = std::max(reach, std::fabs(v));
        }
        at += 1 + h[1];
    }
    reach *= 3;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(frame[i])) return;
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    if (vp[2] <= 0 || vp[3] <= 0) return;
    // Normalised device units to the window's pixels, as the identity
    // projection of the preview leaves them.
    const double cx = vp[0] + (frame[0] + 1) * vp[2] / 2, cy = vp[1] + (frame[1] + 1) * vp[3] / 2;
    const double rx = reach * std::fabs(frame[2]) * vp[2] / 2, ry = reach * std::fabs(frame[3]) * vp[3] / 2;
    GLfloat lineWidth = 1, pointSize = 1;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    // Half the widest pen, and two pixels for rounding and smoothing.
    const double pad = std::max({static_cast<double>(lineWidth), static_cast<double>(pointSize), 1.0}) / 2 + 2;
    const double lo = -1e6, hi = 1e6;
    const double x0 = cx - rx - pad, x1 = cx + rx + pad, y0 = cy - ry - pad, y1 = cy + ry + pad;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
    const int left = static_cast<int>(std::floor(std::clamp(x0, lo, hi)));
    const int bottom = static_cast<int>(std::floor(std::clamp(y0, lo, hi)));
    const int right = static_cast<int>(std::ceil(std::clamp(x1, lo, hi)));
    const int top = static_cast<int>(std::ceil(std::clamp(y1, lo, hi)));
    kvui::gl::damageFront(left, bottom, right - left, top - bottom);
}
}  // namespace

KV_EXPORT void ajwDrawXorPreview(int32_t xorOn, const double* frame, const int32_t* elements, int32_t length) {
    GlWrapperWords& w = ls().words;
    RendererState& r = ajwRendererState();
    const auto& sv = ajwGlServices();
    w.overlayMode = 1;
    const int32_t savedLighting = w.lightingOn, savedPolygonMode = w.polygonMode;
    const int32_t savedWidthMode = r.lineWidthMode, savedPass = r.pass;
    r.lineWidthMode = r.pass = 0;
    kvui::gl::drawBuffer(GL_FRONT);
    glDisable(GL_DEPTH_TEST);
    if (xorOn == 1) {
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_XOR);
    }
    const bool lightingChanged = savedLighting != 0, modeChanged = savedPolygonMode != 2;
    if (lightingChanged) ajwSetLighting(0);
    if (modeChanged) ajwPolygonMode(2);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // The window layer counts in 32-bit units, the engine in 8-byte words.
    constexpr int32_t kRoom = 1000;
    alignas(double) int32_t stream[kRoom];
    int32_t streamLength = 0;
    int32_t failed = 1;
    {
        const double chord = sv.realOption ? sv.realOption(101, 0, 0.0) : 0.0;
        if (sv.realOption) sv.realOption(101, 1, chord * w.scaleFactor);
        int32_t words = 0;
        failed = kv::graphics::api().agExpand(reinterpret_cast<const double*>(elements), length / 2,
                                              reinterpret_cast<double*>(stream), kRoom / 2, &words);
        if (failed == 0) streamLength = 2 * words;
        if (sv.realOption) sv.realOption(101, 1, chord);
    }
    if (failed == 0 && streamLength > 0 && streamLength <= kRoom) {
        // The four doubles are a position and the x and y factors that carry
        // the figure's units there; the back mapping takes a whole 2D system.
        if (sv.stream2Back && frame) {
            const double system[6] = {frame[0], frame[1], frame[2], 0, 0, frame[3]};
            sv.stream2Back(system, stream, streamLength);
            tellPreviewDamage(frame, elements, length);
        }
        playStream(stream, streamLength);
        kvui::gl::flush();
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (xorOn == 1) {
        glDisable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_COPY);
    }
    if (modeChanged) ajwPolygonMode(savedPolygonMode);
    if (lightingChanged) ajwSetLighting(savedLighting);
    glEnable(GL_DEPTH_TEST);
    kvui::gl::drawBuffer(GL_BACK);
    r.lineWidthMode = savedWidthMode;
    r.pass = savedPass;
    w.overlayMode = 0;
}

KV_EXPORT void ajwDrawBackFigure(int32_t kind, int32_t value) {
    const GlServices& sv = ajwGlServices();
    if (kind == 6 || kind == 14 || !sv.backFigure) return;
    constexpr int32_t kRoom = 400;  // 200 eight-byte words
    int32_t figure[kRoom];
    int32_t length = 0;
    if (sv.backFigure(kind, value, figure, kRoom, &length) != 0 || length <= 0 || length > kRoom) return;
    if (sv.tempBracket) sv.tempBracket(1, 1);
    int32_t status = 0;
    if (kind == 1 || kind == 11) {
        if (sv.drawFaces) sv.drawFaces(figure, length, &status);
    } else if (kind == 9 || kind == 10) {
        // The first element holds the three points; a 2D element two values a point.
        const int32_t code = figure[0], words = figure[1];
        const int per = code >= 10000 ? 2 : 3;
        if (length >= 2 + 2 * words && words >= 3 * per) {
            double v[9];
            std::memcpy(v, figure + 2, sizeof(double) * static_cast<size_t>(3 * per));
            glBegin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k)
                glVertex3d(v[k * per], v[k * per + 1], per == 3 ? v[k * per + 2] : ls().words.drawDepth);
            glEnd();
        }
    } else if (sv.drawLines) {
        sv.drawLines(figure, length, &status);
    }
    if (sv.tempBracket) sv.tempBracket(0, 1);
}

}  // extern "C"
