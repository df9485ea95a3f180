// Helpers shared by the renderer's sources: reading stream words and record
// cells without alignment assumptions, the shared words by their names, and
// the renderer's display lists.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdint>
#include <cstring>

#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "kvui/gl.h"
#include "materials/api.h"
#include "window/glstate.h"

namespace kvrender {

constexpr int32_t kOverrideList = 1;

// StateLists entries by their role.
enum StateList : int32_t {
    kUnitScale = 0,
    kLighting = 1,
    kSurfaceMode = 2,
    kTranslucent = 3,
    kOpaque = 4,
    kTexturing = 5,
    kViewRotation = 6,
    kForeground = 7,
    kBackground = 8,
    kOverrideFill = 9,
};
inline int32_t stateList(StateList k) { return ajwGetStateList(k + 1); }

// List numbers are GL's unsigned names carried in int32_t words: the view
// core hands out numbers from 0xC0000000, negative as int32_t, so only 0
// means "no list".
inline void callList(int32_t list) {
    if (list != 0) kvui::gl::callList(static_cast<uint32_t>(list));
}
inline void callStateList(StateList k) { callList(stateList(k)); }

inline AjRenderer& R() { return *ajState(); }
inline GlAttrState& D() { return ajwAttrState(); }
inline const GraphicsServices& G() { return graphicsServices(); }
// The expansion engine's table and its generators.
inline const GraphicsApi& E() { return kv::graphics::api(); }
inline const AgGenerators& Gen() { return agGenerators(); }
// A generator of the engine run on a record the renderer holds untyped.
inline int32_t generate(AgGen g, const void* element, void* out, int32_t capacity, int32_t* words)
{
    return g(static_cast<const double*>(element), static_cast<double*>(out), capacity, words);
}

// The override list is list 1 and, after it, the fill part its class may
// have (polygon mode, edge flag, stipple) in a list of its own: lines and
// points never depend on that part, so a run of plain lines calls list 1
// alone and leaves the fill part due (OverrideFillDue) for whatever draws
// polygons later in the run. Switching the polygon mode twice per figure
// made the driver revalidate its rasterizer state before every draw.
inline void callOverrideFill()
{
    callStateList(kOverrideFill);
    R().OverrideFillDue = 0;
}
inline void callOverrideList()
{
    callList(kOverrideList);
    callOverrideFill();
}
inline void callDueOverrideFill()
{
    if (R().OverrideFillDue) callOverrideFill();
}

inline int32_t& ListOpen() { return R().Window.recording; }
inline int32_t& LineWidthZoom() { return R().Window.lineWidthMode; }
inline int32_t InterruptMode() { return ajwGlWords().overlayMode; }
inline int32_t LightingOn() { return ajwGlWords().lightingOn; }

// An 8-byte word of a stream or record: its halves and its double.
struct Word {
    const unsigned char* p;
    int32_t lo() const {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    int32_t hi() const {
        int32_t v;
        std::memcpy(&v, p + 4, 4);
        return v;
    }
    float loFloat() const {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    double real() const {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
};
inline Word word(const void* base, int64_t index) {
    return {static_cast<const unsigned char*>(base) + index * 8};
}
inline const void* wordAt(const void* base, int64_t index) {
    return static_cast<const unsigned char*>(base) + index * 8;
}

// The first N cells of a record, zero beyond its count: a record's fields
// are read without reading past it.
template <int N> struct Cells {
    int32_t c[N] = {};
    explicit Cells(const void* record) {
        if (!record) return;
        std::memcpy(c, record, 8);
        const int64_t words = c[1] > 0 ? c[1] : 0;
        const int64_t bytes = (words + 1) * 8 < N * 4 ? (words + 1) * 8 : int64_t{N} * 4;
        std::memcpy(c, record, static_cast<size_t>(bytes));
    }
    int32_t count() const { return c[1]; }
    int32_t operator[](int k) const { return c[k]; }
    float real(int k) const {
        float v;
        std::memcpy(&v, &c[k], 4);
        return v;
    }
    double dbl(int k) const {  // the double in cells k, k + 1
        double v;
        std::memcpy(&v, &c[k], 8);
        return v;
    }
};

// The colour of a colour payload (cells 2..5 of records 74 and 77 to 80):
// by number from "NORIXCOL", else the three floats. False when a number is
// not in the table or the record is too short.
template <int N> bool recordColour(const Cells<N>& r, float rgb[3]) {
    if (r.count() < 1) return false;
    if (r[2] != 0) {
        int32_t v[3];
        if (kv::materials::api().bcGetPaletteColors("NORIXCOL", r[3], 1, v) != 0) return false;
        for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>(v[i]) / 255.0f;
        return true;
    }
    if (r.count() < 2) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = r.real(3 + i);
    return true;
}

inline bool translucentNow() { return D().colour[3] != 1.0f || D().textureTranslucent == 1; }

// Lines and texts are drawn unlit: lighting off when lit, else the plain
// colour again where a face took the ambient one.
// Lines are never lit: a face list called before may have left lighting on
// (faces switch it on when LightingOn is 1, in every shading mode).
inline void unlitColour() {
    if (R().ShadingMode == 3) {
        glDisable(GL_LIGHTING);
        return;
    }
    if (LightingOn() == 1) glDisable(GL_LIGHTING);
    if (D().ambientSet && D().colourList == 1) glColor4fv(D().colour);
}

// A line-width record (code 76) of the width.
struct WidthRecord {
    int32_t cells[4] = {76, 1, 0, 0};
    explicit WidthRecord(float width) { std::memcpy(&cells[2], &width, 4); }
};

// "<prefix><name>" of a GL error 1280-1285 into buffer; null for other codes.
const char* glErrorText(GLenum e, const char* prefix, char* buffer, size_t size);

int32_t intOption(int32_t number);
void setIntOption(int32_t number, int32_t value);

// An integer option of the expansion engine set for a scope.
class OptionScope {
public:
    OptionScope(int32_t number, int32_t value) : number_(number), kept_(intOption(number)) {
        setIntOption(number, value);
    }
    ~OptionScope() { setIntOption(number_, kept_); }
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;

private:
    int32_t number_, kept_;
};

// A word set for a scope and given back.
template <class T> class WordScope {
public:
    WordScope(T& word, T value) : word_(word), kept_(word) { word_ = value; }
    ~WordScope() { word_ = kept_; }
    WordScope(const WordScope&) = delete;
    WordScope& operator=(const WordScope&) = delete;

private:
    T& word_;
    T kept_;
};

}  // namespace kvrender
