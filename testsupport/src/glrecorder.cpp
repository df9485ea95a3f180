// The GL call recorder's entry points: each logs its call while recording is
// on and forwards it to the next definition of the same name (the system's
// libraries), found once through dlsym(RTLD_NEXT).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "kvtest/glrecorder.h"
#include "kvui/gl.h"

// C linkage keeps the plain symbol names that GL callers link against. Default visibility keeps
// these symbols exported even under a hidden-visibility build, so calls from other shared objects
// can bind here too.
#define KVREC_ENTRY extern "C" __attribute__((visibility("default")))

namespace kvtest {

// A function-local static is built on first use, so an entry point reached during another object's
// static initialisation still finds a working recorder.
GlRecorder& GlRecorder::get() {
    static GlRecorder r;
    return r;
}

// Drops the earlier calls but keeps queued injected errors and known list ranges, so those can be
// set up before recording starts.
void GlRecorder::start() {
    calls_.clear();
    on_ = true;
}
// The collected calls stay readable after this; the next start() clears them.
void GlRecorder::stop() { on_ = false; }

// One text per logged call, in the order in which the calls were added.
std::vector<std::string> GlRecorder::texts() const {
    std::vector<std::string> out;
    for (const GlCall& c : calls_) out.push_back(c.text);
    return out;
}

// Keeps call order, not the order of the names: asking for glEnd and glBegin after one
// glBegin/glEnd pair yields the glBegin text first. Names must match exactly, and an empty list of
// names yields nothing. A name given twice yields its calls twice, since the inner loop does not
// stop at a match.
std::vector<std::string> GlRecorder::texts(std::initializer_list<std::string_view> names) const {
    std::vector<std::string> out;
    for (const GlCall& c : calls_)
        for (std::string_view n : names)
            if (c.name == n) out.push_back(c.text);
    return out;
}

// The comparison adds 1 or 0, so this counts exact name matches: "glVertex3d" does not count
// glVertex3dv calls.
int GlRecorder::count(std::string_view name) const {
    int n = 0;
    for (const GlCall& c : calls_) n += c.name == name;
    return n;
}

// Each entry ends in a newline, the last one included; with no calls the result is an empty
// string.
std::string GlRecorder::log() const {
    std::string out;
    for (const GlCall& c : calls_) out += c.text + "\n";
    return out;
}

// Replaces whatever is still queued rather than appending to it. glGetError hands the codes out
// one per call.
void GlRecorder::injectErrors(std::vector<unsigned> codes) { errors_ = std::move(codes); }
// Ranges add up over calls. programList() searches them after its own fixed range, so they are
// needed for list numbers above 512.
void GlRecorder::knowLists(uint32_t first, uint32_t count) { known_.push_back({first, count}); }
// Does not look at on_ itself; Call decides whether an entry gets this far.
void GlRecorder::add(GlCall call) { calls_.push_back(std::move(call)); }

// Takes codes first in, first out. When the queue is empty it returns false and leaves *code
// untouched, which tells glGetError to ask the real function.
bool GlRecorder::takeInjectedError(unsigned* code) {
    if (errors_.empty()) return false;
    *code = errors_.front();
    errors_.erase(errors_.begin());
    return true;
}

}  // namespace kvtest

namespace {

using kvtest::GlCall;
using kvtest::GlRecorder;

// Pairs a constant's value with its spelling, for enumText() to print.
struct EnumName {
    GLenum value;
    const char* name;
};
// The # operator takes the argument before macro expansion, so the text is the constant's name
// while the first field is its number.
#define KVREC_NAME(e) {e, #e}
// For enum arguments other than primitive modes. A value that is not listed still gets logged, as
// hexadecimal, so adding a constant here changes the text of calls that use it and any expected
// text compared with them.
constexpr EnumName kEnums[] = {
    KVREC_NAME(GL_LIGHTING), KVREC_NAME(GL_BLEND), KVREC_NAME(GL_TEXTURE_2D), KVREC_NAME(GL_LINE_STIPPLE),
    KVREC_NAME(GL_POLYGON_STIPPLE), KVREC_NAME(GL_NORMALIZE), KVREC_NAME(GL_TEXTURE_GEN_S),
    KVREC_NAME(GL_TEXTURE_GEN_T), KVREC_NAME(GL_DEPTH_TEST), KVREC_NAME(GL_CULL_FACE),
    KVREC_NAME(GL_COLOR_MATERIAL), KVREC_NAME(GL_POLYGON_OFFSET_FILL), KVREC_NAME(GL_LINE_SMOOTH),
    KVREC_NAME(GL_POINT_SMOOTH), KVREC_NAME(GL_POLYGON_SMOOTH), KVREC_NAME(GL_SCISSOR_TEST),
    KVREC_NAME(GL_COLOR_LOGIC_OP), KVREC_NAME(GL_AUTO_NORMAL), KVREC_NAME(GL_MAP1_VERTEX_3),
    KVREC_NAME(GL_MAP1_VERTEX_4), KVREC_NAME(GL_LIGHT0), KVREC_NAME(GL_FRONT_AND_BACK), KVREC_NAME(GL_FRONT),
    KVREC_NAME(GL_BACK), KVREC_NAME(GL_LINE), KVREC_NAME(GL_FILL), KVREC_NAME(GL_POINT), KVREC_NAME(GL_FLAT),
    KVREC_NAME(GL_SMOOTH), KVREC_NAME(GL_AMBIENT), KVREC_NAME(GL_DIFFUSE), KVREC_NAME(GL_SPECULAR),
    KVREC_NAME(GL_EMISSION), KVREC_NAME(GL_SHININESS), KVREC_NAME(GL_AMBIENT_AND_DIFFUSE),
    KVREC_NAME(GL_COMPILE), KVREC_NAME(GL_COMPILE_AND_EXECUTE), KVREC_NAME(GL_S), KVREC_NAME(GL_T),
    KVREC_NAME(GL_TEXTURE_GEN_MODE), KVREC_NAME(GL_EYE_LINEAR), KVREC_NAME(GL_OBJECT_LINEAR),
    KVREC_NAME(GL_SPHERE_MAP), KVREC_NAME(GL_OBJECT_PLANE), KVREC_NAME(GL_EYE_PLANE), KVREC_NAME(GL_TEXTURE_ENV),
    KVREC_NAME(GL_TEXTURE_ENV_MODE), KVREC_NAME(GL_TEXTURE_ENV_COLOR), KVREC_NAME(GL_DECAL),
    KVREC_NAME(GL_MODULATE), KVREC_NAME(GL_TEXTURE_WRAP_S), KVREC_NAME(GL_TEXTURE_WRAP_T), KVREC_NAME(GL_REPEAT),
    KVREC_NAME(GL_CLAMP), KVREC_NAME(GL_TEXTURE_MAG_FILTER), KVREC_NAME(GL_TEXTURE_MIN_FILTER),
    KVREC_NAME(GL_NEAREST), KVREC_NAME(GL_LINEAR), KVREC_NAME(GL_NEAREST_MIPMAP_NEAREST),
    KVREC_NAME(GL_NEAREST_MIPMAP_LINEAR), KVREC_NAME(GL_LINEAR_MIPMAP_NEAREST),
    KVREC_NAME(GL_LINEAR_MIPMAP_LINEAR), KVREC_NAME(GL_TEXTURE_BORDER_COLOR), KVREC_NAME(GL_MODELVIEW),
    KVREC_NAME(GL_PROJECTION), KVREC_NAME(GL_VERTEX_ARRAY), KVREC_NAME(GL_NORMAL_ARRAY),
    KVREC_NAME(GL_COLOR_ARRAY), KVREC_NAME(GL_TEXTURE_COORD_ARRAY), KVREC_NAME(GL_EDGE_FLAG_ARRAY),
    KVREC_NAME(GL_DOUBLE), KVREC_NAME(GL_FLOAT), KVREC_NAME(GL_INT), KVREC_NAME(GL_UNSIGNED_INT),
    KVREC_NAME(GL_SHORT), KVREC_NAME(GL_UNSIGNED_SHORT), KVREC_NAME(GL_UNSIGNED_BYTE), KVREC_NAME(GL_SRC_ALPHA),
    KVREC_NAME(GL_ONE_MINUS_SRC_ALPHA), KVREC_NAME(GLU_TESS_BEGIN), KVREC_NAME(GLU_TESS_VERTEX),
    KVREC_NAME(GLU_TESS_END), KVREC_NAME(GLU_TESS_ERROR), KVREC_NAME(GLU_TESS_EDGE_FLAG),
    KVREC_NAME(GLU_TESS_COMBINE), KVREC_NAME(GLU_TESS_BEGIN_DATA), KVREC_NAME(GLU_TESS_VERTEX_DATA),
    KVREC_NAME(GLU_TESS_END_DATA), KVREC_NAME(GLU_TESS_ERROR_DATA), KVREC_NAME(GLU_TESS_EDGE_FLAG_DATA),
    KVREC_NAME(GLU_TESS_COMBINE_DATA), KVREC_NAME(GLU_TESS_WINDING_RULE), KVREC_NAME(GLU_TESS_BOUNDARY_ONLY),
    KVREC_NAME(GLU_TESS_TOLERANCE), KVREC_NAME(GLU_TESS_WINDING_ODD), KVREC_NAME(GLU_TESS_WINDING_NONZERO),
    KVREC_NAME(GLU_TESS_WINDING_POSITIVE), KVREC_NAME(GLU_TESS_WINDING_NEGATIVE),
    KVREC_NAME(GLU_TESS_WINDING_ABS_GEQ_TWO), KVREC_NAME(GL_CW), KVREC_NAME(GL_CCW),
};
// Primitive modes need a table of their own because their values are tiny: GL_POINTS is 0 and
// GL_LINES is 1, and 1 is also GL_ONE and GL_TRUE. In the general table they would give wrong
// names to other arguments.
constexpr EnumName kModes[] = {
    KVREC_NAME(GL_POINTS),         KVREC_NAME(GL_LINES),        KVREC_NAME(GL_LINE_LOOP),
    KVREC_NAME(GL_LINE_STRIP),     KVREC_NAME(GL_TRIANGLES),    KVREC_NAME(GL_TRIANGLE_STRIP),
    KVREC_NAME(GL_TRIANGLE_FAN),   KVREC_NAME(GL_QUADS),        KVREC_NAME(GL_QUAD_STRIP),
    KVREC_NAME(GL_POLYGON),
};
#undef KVREC_NAME

// Gives up to six significant digits, which hides float-to-double noise: 0.1f widens to
// 0.10000000149 and prints as "0.1". Larger numbers lose digits, so 1234567 prints as
// "1.23457e+06"; the entry's args keep the full value.
std::string number(double v) {
    // Negative zero compares equal to zero, so this assignment replaces it with positive zero and
    // both print as "0".
    if (v == 0) v = 0;  // no "-0"
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Linear search where the first match wins. The array is taken by reference so that its length N
// is deduced for either table.
template <size_t N> std::string enumText(const EnumName (&table)[N], GLenum v) {
    for (const EnumName& e : table)
        if (e.value == v) return e.name;
    // The width of four is a minimum: 0x0B50 keeps its leading zero, and a five-digit value prints
    // in full.
    char b[16];
    std::snprintf(b, sizeof b, "0x%04X", v);
    return b;
}

// The program's number of a list name in the current context.
double programList(GLuint name, std::string* text) {
    // Handled before the search so that 0 is never compared with the results of sharedListName().
    if (name == 0) {
        *text = "0";
        return 0;
    }
    // There is no reverse lookup here, so the search tries program numbers one by one until one
    // maps to the given GL name.
    auto matches = [&](uint32_t n) { return kvui::gl::sharedListName(n) == name; };
    for (uint32_t n = 1; n <= 512; ++n)
        if (matches(n)) {
            *text = std::to_string(n);
            return n;
        }
    // Counting by n - first keeps a range correct at the top of the 32-bit space. With first
    // 0xFFFFFFF0 and count 16, n wraps to 0 after 0xFFFFFFFF, the difference becomes 16 and the
    // loop ends; a test of n < first + count would never enter it. A count of 0 runs no step.
    for (auto [first, count] : GlRecorder::get().knownLists())
        for (uint32_t n = first; n - first < count; ++n)
            if (matches(n)) {
                *text = std::to_string(n);
                return n;
            }
    *text = "#" + std::to_string(name);
    // A name without a program number is returned negated, so it cannot be mistaken for one: GL
    // name 700 gives the text "#700" and the value -700.
    return -static_cast<double>(name);
}

// Builds one call's log entry.
class Call {
public:
    // The recording state is read once here and holds for the whole entry, so stop() during its
    // lifetime does not cut the entry short.
    explicit Call(const char* name) : on_(GlRecorder::get().recording()) {
        if (on_) c_.name = name;
    }
    // Logging happens on destruction. In the entry points an unnamed Call dies at the end of its
    // statement, before the real function runs, so calls made from inside that function are logged
    // after the call that caused them. Giving such a Call a name without a scope of its own would
    // move its entry behind them.
    ~Call() {
        if (!on_) return;
        c_.text = c_.name + "(" + text_ + ")";
        GlRecorder::get().add(std::move(c_));
    }
    // A copy would log the same call a second time from its own destructor.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    // Lets entry points skip gathering array contents, which costs time and reads the caller's
    // memory, when nothing is recorded.
    bool on() const { return on_; }

    // The chained setters append in call order, so an entry point must chain them in the order of
    // the GL parameters. For instance, mode(GL_QUADS) on a glBegin entry stores 7 in args and
    // yields "glBegin(GL_QUADS)".
    Call& n(double v) { return put(v, number(v)); }
    Call& e(GLenum v) { return put(v, enumText(kEnums, v)); }
    Call& mode(GLenum v) { return put(v, enumText(kModes, v)); }
    Call& b(GLboolean v) { return put(v, v ? "GL_TRUE" : "GL_FALSE"); }
    // For bit patterns and masks: a stipple of 0xF0F0 is logged in that form, while args holds
    // 61680.
    Call& hex(unsigned v) {
        char t[16];
        std::snprintf(t, sizeof t, "0x%04X", v);
        return put(v, t);
    }
    // Returns early when off because the lookup may call sharedListName() hundreds of times. It
    // runs before the real call, so the name is resolved against the state the program saw when
    // calling.
    Call& list(GLuint name) {
        if (!on_) return *this;
        std::string t;
        const double v = programList(name, &t);
        return put(v, t);
    }
    // Each value becomes an argument of its own. The caller's memory is read only while recording;
    // a null pointer adds no arguments and leaves the parentheses empty or shorter. The count must
    // not exceed what the caller has to supply for that GL call.
    template <class T> Call& v(const T* values, int count) {
        for (int i = 0; on_ && values && i < count; ++i) n(static_cast<double>(values[i]));
        return *this;
    }
    // Arrays travel beside the arguments and do not show in the entry's text, so comparing texts
    // alone will not notice a change in vertex data.
    Call& array(const char* label, std::vector<double> values) {
        if (on_) c_.arrays.push_back({label, std::move(values)});
        return *this;
    }

private:
    // Every argument setter ends here, which keeps args and the printed list in step: the k-th
    // number belongs to the k-th printed argument.
    Call& put(double v, const std::string& t) {
        if (!on_) return *this;
        c_.args.push_back(v);
        if (!text_.empty()) text_ += ", ";
        text_ += t;
        return *this;
    }
    // Snapshot of the recorder's state, taken in the constructor.
    bool on_;
    // Filled step by step and moved into the recorder by the destructor.
    GlCall c_;
    // The comma-separated arguments without name or parentheses, which the destructor adds.
    std::string text_;
};

// The next definition of an entry point: the window layer's, or the
// system's libraries'. A program whose own code calls no
// GLU routine but through these entry points is linked without the system's
// GLU, which is then opened here.
template <class F> F next(const char* name) {
    // The window layer's entry points stand between the program and GL.
    if (void* f = kvui::gl::layerEntryPoint(name)) return reinterpret_cast<F>(f);
    // RTLD_NEXT searches only the objects after this one in the lookup order. A plain lookup by
    // name could find the recorder's own definition, and the entry point would then call itself
    // without end.
    if (void* f = dlsym(RTLD_NEXT, name)) return reinterpret_cast<F>(f);
    // Only GLU names have a further place to look; any other name that is still unresolved gives
    // null.
    if (std::strncmp(name, "glu", 3) != 0) return nullptr;
    // The static keeps the handle, or a null after a failed open, for later calls of the same
    // instantiation. Instantiations for other function types open the library again, for which
    // dlopen returns the same handle.
    static void* glu = dlopen("libGLU.so.1", RTLD_NOW | RTLD_GLOBAL);
    return glu ? reinterpret_cast<F>(dlsym(glu, name)) : nullptr;
}
// Each place of use has its own lambda and so its own static pointer, resolved on the first call
// and reused afterwards. Later changes to what the window layer offers for that name are therefore
// not picked up there. decltype gives the pointer the exact type from the GL header.
#define KVREC_REAL(name) ([] { static const auto f = next<decltype(&name)>(#name); return f; }())

// ---- client arrays ----------------------------------------------------------------

struct ClientArray {
    bool enabled = false;
    GLint size = 0;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const void* pointer = nullptr;
};
// Kept up to date whether or not recording is on, so a draw call can be expanded even when its
// pointers were set before start().
struct ClientArrays {
    ClientArray vertex, normal, colour, texcoord, edgeflag;
} arrays;

// Returns null for any other capability; callers then leave the notes alone and still forward the
// call.
ClientArray* arrayOf(GLenum cap) {
    switch (cap) {
    case GL_VERTEX_ARRAY: return &arrays.vertex;
    case GL_NORMAL_ARRAY: return &arrays.normal;
    case GL_COLOR_ARRAY: return &arrays.colour;
    case GL_TEXTURE_COORD_ARRAY: return &arrays.texcoord;
    case GL_EDGE_FLAG_ARRAY: return &arrays.edgeflag;
    default: return nullptr;
    }
}

// Size in bytes. Zero marks a type this code cannot read, and callers then leave the array out of
// the entry.
int typeSize(GLenum type) {
    switch (type) {
    case GL_DOUBLE: return 8;
    case GL_FLOAT: case GL_INT: case GL_UNSIGNED_INT: return 4;
    case GL_SHORT: case GL_UNSIGNED_SHORT: return 2;
    case GL_BYTE: case GL_UNSIGNED_BYTE: return 1;
    default: return 0;
    }
}

// Goes through memcpy because client arrays may be interleaved and unaligned for their type. Every
// type handled here fits a double exactly, 32-bit integers included.
double valueAt(const unsigned char* p, GLenum type) {
    switch (type) {
    case GL_DOUBLE: { double v; std::memcpy(&v, p, 8); return v; }
    case GL_FLOAT: { float v; std::memcpy(&v, p, 4); return v; }
    case GL_INT: { int32_t v; std::memcpy(&v, p, 4); return v; }
    case GL_UNSIGNED_INT: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    case GL_SHORT: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case GL_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    // The bytes come in as unsigned, so the cast restores the sign: 0xFF is -1 here but 255 for
    // GL_UNSIGNED_BYTE.
    case GL_BYTE: return static_cast<signed char>(*p);
    case GL_UNSIGNED_BYTE: return *p;
    default: return 0;
    }
}

// The values of elements of an enabled array, in the given order.
void copyArray(Call& call, const char* label, const ClientArray& a, const std::vector<int64_t>& elements) {
    // An array that is disabled, was never set or has an unreadable type adds nothing at all, not
    // even an empty array under its label.
    if (!a.enabled || !a.pointer) return;
    const int size = typeSize(a.type);
    if (!size) return;
    // A stride of 0 means tightly packed in GL. For three floats it becomes 12 bytes, so component
    // 1 of element 2 lies at 2 * 12 + 1 * 4 = 28. The 64-bit type keeps the offset from
    // overflowing for large element numbers.
    const int64_t stride = a.stride ? a.stride : int64_t{a.size} * size;
    std::vector<double> values;
    for (int64_t i : elements)
        for (int k = 0; k < a.size; ++k)
            values.push_back(valueAt(static_cast<const unsigned char*>(a.pointer) + i * stride + k * size, a.type));
    call.array(label, std::move(values));
}

// The fixed order sets the order of an entry's arrays, whatever order the program enabled them in.
void copyArrays(Call& call, const std::vector<int64_t>& elements) {
    copyArray(call, "vertex", arrays.vertex, elements);
    copyArray(call, "normal", arrays.normal, elements);
    copyArray(call, "colour", arrays.colour, elements);
    copyArray(call, "texcoord", arrays.texcoord, elements);
    copyArray(call, "edgeflag", arrays.edgeflag, elements);
}

// Leaves enabled alone, since GL switches arrays on and off separately from setting their
// pointers.
void setPointer(ClientArray& a, GLint size, GLenum type, GLsizei stride, const void* pointer) {
    a.size = size, a.type = type, a.stride = stride, a.pointer = pointer;
}

}  // namespace

// ---- immediate mode ---------------------------------------------------------------------
KVREC_ENTRY void glBegin(GLenum mode) { Call("glBegin").mode(mode); KVREC_REAL(glBegin)(mode); }
// With no arguments, the temporary is built and destroyed in one statement and logs "glEnd()"
// before forwarding.
KVREC_ENTRY void glEnd(void) { Call("glEnd"); KVREC_REAL(glEnd)(); }
KVREC_ENTRY void glVertex2d(GLdouble x, GLdouble y) { Call("glVertex2d").n(x).n(y); KVREC_REAL(glVertex2d)(x, y); }
KVREC_ENTRY void glVertex2f(GLfloat x, GLfloat y) { Call("glVertex2f").n(x).n(y); KVREC_REAL(glVertex2f)(x, y); }
KVREC_ENTRY void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    Call("glVertex3d").n(x).n(y).n(z);
    KVREC_REAL(glVertex3d)(x, y, z);
}
KVREC_ENTRY void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    Call("glVertex3f").n(x).n(y).n(z);
    KVREC_REAL(glVertex3f)(x, y, z);
}
KVREC_ENTRY void glVertex2dv(const GLdouble* v) { Call("glVertex2dv").v(v, 2); KVREC_REAL(glVertex2dv)(v); }
KVREC_ENTRY void glVertex3dv(const GLdouble* v) { Call("glVertex3dv").v(v, 3); KVREC_REAL(glVertex3dv)(v); }
KVREC_ENTRY void glVertex3fv(const GLfloat* v) { Call("glVertex3fv").v(v, 3); KVREC_REAL(glVertex3fv)(v); }
KVREC_ENTRY void glNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    Call("glNormal3d").n(x).n(y).n(z);
    KVREC_REAL(glNormal3d)(x, y, z);
}
KVREC_ENTRY void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    Call("glNormal3f").n(x).n(y).n(z);
    KVREC_REAL(glNormal3f)(x, y, z);
}
KVREC_ENTRY void glNormal3dv(const GLdouble* v) { Call("glNormal3dv").v(v, 3); KVREC_REAL(glNormal3dv)(v); }
KVREC_ENTRY void glNormal3fv(const GLfloat* v) { Call("glNormal3fv").v(v, 3); KVREC_REAL(glNormal3fv)(v); }
KVREC_ENTRY void glTexCoord2d(GLdouble s, GLdouble t) {
    Call("glTexCoord2d").n(s).n(t);
    KVREC_REAL(glTexCoord2d)(s, t);
}
KVREC_ENTRY void glTexCoord2f(GLfloat s, GLfloat t) { Call("glTexCoord2f").n(s).n(t); KVREC_REAL(glTexCoord2f)(s, t); }
KVREC_ENTRY void glTexCoord2dv(const GLdouble* v) { Call("glTexCoord2dv").v(v, 2); KVREC_REAL(glTexCoord2dv)(v); }
KVREC_ENTRY void glTexCoord2fv(const GLfloat* v) { Call("glTexCoord2fv").v(v, 2); KVREC_REAL(glTexCoord2fv)(v); }
KVREC_ENTRY void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    Call("glColor3f").n(r).n(g).n(b);
    KVREC_REAL(glColor3f)(r, g, b);
}
KVREC_ENTRY void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    Call("glColor4f").n(r).n(g).n(b).n(a);
    KVREC_REAL(glColor4f)(r, g, b, a);
}
KVREC_ENTRY void glColor3d(GLdouble r, GLdouble g, GLdouble b) {
    Call("glColor3d").n(r).n(g).n(b);
    KVREC_REAL(glColor3d)(r, g, b);
}
KVREC_ENTRY void glColor3ub(GLubyte r, GLubyte g, GLubyte b) {
    Call("glColor3ub").n(r).n(g).n(b);
    KVREC_REAL(glColor3ub)(r, g, b);
}
KVREC_ENTRY void glColor3fv(const GLfloat* v) { Call("glColor3fv").v(v, 3); KVREC_REAL(glColor3fv)(v); }
KVREC_ENTRY void glColor4fv(const GLfloat* v) { Call("glColor4fv").v(v, 4); KVREC_REAL(glColor4fv)(v); }
KVREC_ENTRY void glEdgeFlag(GLboolean flag) { Call("glEdgeFlag").b(flag); KVREC_REAL(glEdgeFlag)(flag); }
KVREC_ENTRY void glPointSize(GLfloat size) { Call("glPointSize").n(size); KVREC_REAL(glPointSize)(size); }
KVREC_ENTRY void glRasterPos2d(GLdouble x, GLdouble y) {
    Call("glRasterPos2d").n(x).n(y);
    KVREC_REAL(glRasterPos2d)(x, y);
}
KVREC_ENTRY void glRasterPos3d(GLdouble x, GLdouble y, GLdouble z) {
    Call("glRasterPos3d").n(x).n(y).n(z);
    KVREC_REAL(glRasterPos3d)(x, y, z);
}
// The six numbers are logged, but neither the bitmap's address nor its contents are.
KVREC_ENTRY void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
                          GLfloat ymove, const GLubyte* bitmap) {
    Call("glBitmap").n(width).n(height).n(xorig).n(yorig).n(xmove).n(ymove);
    KVREC_REAL(glBitmap)(width, height, xorig, yorig, xmove, ymove, bitmap);
}

// ---- state ------------------------------------------------------------------------------------
KVREC_ENTRY void glEnable(GLenum cap) { Call("glEnable").e(cap); KVREC_REAL(glEnable)(cap); }
KVREC_ENTRY void glDisable(GLenum cap) { Call("glDisable").e(cap); KVREC_REAL(glDisable)(cap); }
KVREC_ENTRY void glShadeModel(GLenum mode) { Call("glShadeModel").e(mode); KVREC_REAL(glShadeModel)(mode); }
KVREC_ENTRY void glPolygonMode(GLenum face, GLenum mode) {
    Call("glPolygonMode").e(face).e(mode);
    KVREC_REAL(glPolygonMode)(face, mode);
}
KVREC_ENTRY void glLineWidth(GLfloat width) { Call("glLineWidth").n(width); KVREC_REAL(glLineWidth)(width); }
KVREC_ENTRY void glLineStipple(GLint factor, GLushort pattern) {
    Call("glLineStipple").n(factor).hex(pattern);
    KVREC_REAL(glLineStipple)(factor, pattern);
}
KVREC_ENTRY void glPolygonStipple(const GLubyte* mask) {
    {
        // The inner braces end the named Call, and so log it, before the real function runs. The
        // other entry points that gather arrays use the same pattern.
        Call c("glPolygonStipple");
        // A polygon stipple is 32 by 32 bits, which makes 128 bytes; each byte becomes one value
        // under "mask".
        if (c.on() && mask) c.array("mask", std::vector<double>(mask, mask + 128));
    }
    KVREC_REAL(glPolygonStipple)(mask);
}
KVREC_ENTRY void glDepthMask(GLboolean flag) { Call("glDepthMask").b(flag); KVREC_REAL(glDepthMask)(flag); }
KVREC_ENTRY void glBlendFunc(GLenum s, GLenum d) { Call("glBlendFunc").e(s).e(d); KVREC_REAL(glBlendFunc)(s, d); }
KVREC_ENTRY void glPolygonOffset(GLfloat factor, GLfloat units) {
    Call("glPolygonOffset").n(factor).n(units);
    KVREC_REAL(glPolygonOffset)(factor, units);
}
KVREC_ENTRY void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    // GL_SHININESS takes a single float, so reading four would run past the caller's value.
    Call("glMaterialfv").e(face).e(pname).v(params, pname == GL_SHININESS ? 1 : 4);
    KVREC_REAL(glMaterialfv)(face, pname, params);
}
KVREC_ENTRY void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    Call("glMaterialf").e(face).e(pname).n(param);
    KVREC_REAL(glMaterialf)(face, pname, param);
}
KVREC_ENTRY void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    Call("glLightfv").e(light).e(pname).v(params, pname == GL_SPOT_DIRECTION ? 3 : pname == GL_POSITION ? 4 : 1);
    KVREC_REAL(glLightfv)(light, pname, params);
}
KVREC_ENTRY void glTexGeni(GLenum coord, GLenum pname, GLint param) {
    // The integer parameter carries an enum here, so it is logged by name, such as GL_EYE_LINEAR,
    // rather than as a number.
    Call("glTexGeni").e(coord).e(pname).e(static_cast<GLenum>(param));
    KVREC_REAL(glTexGeni)(coord, pname, param);
}
KVREC_ENTRY void glTexGendv(GLenum coord, GLenum pname, const GLdouble* params) {
    // The generation mode is one value, while a plane has four coefficients. The mode is logged as
    // a plain number in this vector form, unlike in glTexGeni.
    Call("glTexGendv").e(coord).e(pname).v(params, pname == GL_TEXTURE_GEN_MODE ? 1 : 4);
    KVREC_REAL(glTexGendv)(coord, pname, params);
}
KVREC_ENTRY void glTexGenfv(GLenum coord, GLenum pname, const GLfloat* params) {
    Call("glTexGenfv").e(coord).e(pname).v(params, pname == GL_TEXTURE_GEN_MODE ? 1 : 4);
    KVREC_REAL(glTexGenfv)(coord, pname, params);
}
// The mask is a set of bits, not one constant, so it is printed in hexadecimal.
KVREC_ENTRY void glPushAttrib(GLbitfield mask) { Call("glPushAttrib").hex(mask); KVREC_REAL(glPushAttrib)(mask); }
KVREC_ENTRY void glPopAttrib(void) { Call("glPopAttrib"); KVREC_REAL(glPopAttrib)(); }
KVREC_ENTRY void glFrontFace(GLenum mode) { Call("glFrontFace").e(mode); KVREC_REAL(glFrontFace)(mode); }
KVREC_ENTRY void glTexEnvi(GLenum target, GLenum pname, GLint param) {
    Call("glTexEnvi").e(target).e(pname).e(static_cast<GLenum>(param));
    KVREC_REAL(glTexEnvi)(target, pname, param);
}
KVREC_ENTRY void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
    Call("glTexEnvfv").e(target).e(pname).v(params, 4);
    KVREC_REAL(glTexEnvfv)(target, pname, params);
}
KVREC_ENTRY void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    Call("glTexParameteri").e(target).e(pname).e(static_cast<GLenum>(param));
    KVREC_REAL(glTexParameteri)(target, pname, param);
}
KVREC_ENTRY void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) {
    // A border colour has four components; other parameters are read as one value.
    Call("glTexParameterfv").e(target).e(pname).v(params, pname == GL_TEXTURE_BORDER_COLOR ? 4 : 1);
    KVREC_REAL(glTexParameterfv)(target, pname, params);
}
KVREC_ENTRY void glFlush(void) { Call("glFlush"); KVREC_REAL(glFlush)(); }
// Injected codes come first, whether or not recording is on. The real function is not asked while
// any remain, so an error pending in GL stays there and shows up in a later call. The call itself
// is never logged, so error polling does not clutter the expected texts.
KVREC_ENTRY GLenum glGetError(void) {
    unsigned code = 0;
    if (GlRecorder::get().takeInjectedError(&code)) return code;
    return KVREC_REAL(glGetError)();
}

// ---- display lists ---------------------------------------------------------------------------------
KVREC_ENTRY void glNewList(GLuint list, GLenum mode) {
    Call("glNewList").list(list).e(mode);
    KVREC_REAL(glNewList)(list, mode);
}
KVREC_ENTRY void glEndList(void) { Call("glEndList"); KVREC_REAL(glEndList)(); }
KVREC_ENTRY void glCallList(GLuint list) { Call("glCallList").list(list); KVREC_REAL(glCallList)(list); }
// The entry is complete before the lists are deleted, so the first list's number is looked up
// while it still exists. The range is logged as given.
KVREC_ENTRY void glDeleteLists(GLuint list, GLsizei range) {
    Call("glDeleteLists").list(list).n(range);
    KVREC_REAL(glDeleteLists)(list, range);
}

// ---- matrices ----------------------------------------------------------------------------------------
KVREC_ENTRY void glMatrixMode(GLenum mode) { Call("glMatrixMode").e(mode); KVREC_REAL(glMatrixMode)(mode); }
KVREC_ENTRY void glPushMatrix(void) { Call("glPushMatrix"); KVREC_REAL(glPushMatrix)(); }
KVREC_ENTRY void glPopMatrix(void) { Call("glPopMatrix"); KVREC_REAL(glPopMatrix)(); }
KVREC_ENTRY void glLoadIdentity(void) { Call("glLoadIdentity"); KVREC_REAL(glLoadIdentity)(); }
KVREC_ENTRY void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    Call("glTranslated").n(x).n(y).n(z);
    KVREC_REAL(glTranslated)(x, y, z);
}
KVREC_ENTRY void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Call("glTranslatef").n(x).n(y).n(z);
    KVREC_REAL(glTranslatef)(x, y, z);
}
KVREC_ENTRY void glScaled(GLdouble x, GLdouble y, GLdouble z) {
    Call("glScaled").n(x).n(y).n(z);
    KVREC_REAL(glScaled)(x, y, z);
}
KVREC_ENTRY void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    Call("glScalef").n(x).n(y).n(z);
    KVREC_REAL(glScalef)(x, y, z);
}
KVREC_ENTRY void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
    Call("glRotated").n(angle).n(x).n(y).n(z);
    KVREC_REAL(glRotated)(angle, x, y, z);
}
KVREC_ENTRY void glMultMatrixd(const GLdouble* m) { Call("glMultMatrixd").v(m, 16); KVREC_REAL(glMultMatrixd)(m); }
KVREC_ENTRY void glLoadMatrixd(const GLdouble* m) { Call("glLoadMatrixd").v(m, 16); KVREC_REAL(glLoadMatrixd)(m); }

// ---- client arrays --------------------------------------------------------------------------------------
KVREC_ENTRY void glEnableClientState(GLenum cap) {
    if (ClientArray* a = arrayOf(cap)) a->enabled = true;
    Call("glEnableClientState").e(cap);
    KVREC_REAL(glEnableClientState)(cap);
}
KVREC_ENTRY void glDisableClientState(GLenum cap) {
    if (ClientArray* a = arrayOf(cap)) a->enabled = false;
    Call("glDisableClientState").e(cap);
    KVREC_REAL(glDisableClientState)(cap);
}
KVREC_ENTRY void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    // Only the notes receive the address. The text has size, type and stride, so it does not vary
    // with where the data happens to lie in memory.
    setPointer(arrays.vertex, size, type, stride, pointer);
    Call("glVertexPointer").n(size).e(type).n(stride);
    KVREC_REAL(glVertexPointer)(size, type, stride, pointer);
}
KVREC_ENTRY void glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    // GL normals have three components and the call has no size parameter, so the size is fixed
    // here for copyArray().
    setPointer(arrays.normal, 3, type, stride, pointer);
    Call("glNormalPointer").e(type).n(stride);
    KVREC_REAL(glNormalPointer)(type, stride, pointer);
}
KVREC_ENTRY void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    setPointer(arrays.colour, size, type, stride, pointer);
    Call("glColorPointer").n(size).e(type).n(stride);
    KVREC_REAL(glColorPointer)(size, type, stride, pointer);
}
KVREC_ENTRY void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    setPointer(arrays.texcoord, size, type, stride, pointer);
    Call("glTexCoordPointer").n(size).e(type).n(stride);
    KVREC_REAL(glTexCoordPointer)(size, type, stride, pointer);
}
KVREC_ENTRY void glEdgeFlagPointer(GLsizei stride, const void* pointer) {
    // An edge flag is one GLboolean, which is an unsigned byte, so size and type are fixed.
    setPointer(arrays.edgeflag, 1, GL_UNSIGNED_BYTE, stride, pointer);
    Call("glEdgeFlagPointer").n(stride);
    KVREC_REAL(glEdgeFlagPointer)(stride, pointer);
}
KVREC_ENTRY void glArrayElement(GLint i) {
    {
        Call c("glArrayElement");
        c.n(i);
        // The single element is passed as a list of one, so it takes the same path as a full draw.
        if (c.on()) copyArrays(c, {i});
    }
    KVREC_REAL(glArrayElement)(i);
}
KVREC_ENTRY void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    {
        Call c("glDrawArrays");
        c.mode(mode).n(first).n(count);
        if (c.on()) {
            std::vector<int64_t> elements;
            // Turns the range into element numbers: first 4 and count 3 give 4, 5 and 6. A count
            // of zero or less gives none.
            for (GLsizei i = 0; i < count; ++i) elements.push_back(first + i);
            copyArrays(c, elements);
        }
    }
    KVREC_REAL(glDrawArrays)(mode, first, count);
}
KVREC_ENTRY void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    {
        Call c("glDrawElements");
        c.mode(mode).n(count).e(type);
        const int size = typeSize(type);
        // With null indices or an unreadable index type, the entry holds only its arguments; the
        // call is forwarded either way.
        if (c.on() && indices && size) {
            std::vector<int64_t> elements;
            std::vector<double> values;
            for (GLsizei i = 0; i < count; ++i) {
                // Passing through a double is exact for indices of up to 32 bits, so the cast back
                // gives the same element.
                const double v = valueAt(static_cast<const unsigned char*>(indices) + i * size, type);
                values.push_back(v);
                elements.push_back(static_cast<int64_t>(v));
            }
            c.array("indices", values);
            // Elements follow index order with repeats kept: indices 0, 1, 2, 2, 1, 3 copy six
            // vertices, not four, in the order GL draws them.
            copyArrays(c, elements);
        }
    }
    KVREC_REAL(glDrawElements)(mode, count, type, indices);
}

// ---- evaluators -----------------------------------------------------------------------------------------
KVREC_ENTRY void glMap1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points) {
    {
        Call c("glMap1d");
        c.e(target).n(u1).n(u2).n(stride).n(order);
        // The stride counts doubles here, not bytes: stride 3 with order 4 copies 12 values.
        if (c.on() && points && stride > 0)
            c.array("points", std::vector<double>(points, points + static_cast<size_t>(stride) * order));
    }
    KVREC_REAL(glMap1d)(target, u1, u2, stride, order, points);
}
KVREC_ENTRY void glMapGrid1d(GLint n, GLdouble u1, GLdouble u2) {
    Call("glMapGrid1d").n(n).n(u1).n(u2);
    KVREC_REAL(glMapGrid1d)(n, u1, u2);
}
KVREC_ENTRY void glEvalMesh1(GLenum mode, GLint i1, GLint i2) {
    // Evaluator meshes take GL_POINT or GL_LINE, not the primitive modes GL_POINTS and GL_LINES,
    // so the general table is the right one.
    Call("glEvalMesh1").e(mode).n(i1).n(i2);
    KVREC_REAL(glEvalMesh1)(mode, i1, i2);
}

// ---- GLU tessellator ---------------------------------------------------------------------------------
KVREC_ENTRY GLUtesselator* gluNewTess(void) {
    Call("gluNewTess");
    return KVREC_REAL(gluNewTess)();
}
KVREC_ENTRY void gluDeleteTess(GLUtesselator* tess) { Call("gluDeleteTess"); KVREC_REAL(gluDeleteTess)(tess); }
// Logs which callback is set, but not the function's address.
KVREC_ENTRY void gluTessCallback(GLUtesselator* tess, GLenum which, _GLUfuncptr fn) {
    Call("gluTessCallback").e(which);
    KVREC_REAL(gluTessCallback)(tess, which, fn);
}
KVREC_ENTRY void gluTessProperty(GLUtesselator* tess, GLenum which, GLdouble value) {
    Call c("gluTessProperty");
    c.e(which);
    // GLU passes every property as a double. The winding rule is really an enum, so it is cast
    // back and logged by name; the others, such as the tolerance, stay numbers.
    if (which == GLU_TESS_WINDING_RULE) {
        c.e(static_cast<GLenum>(value));
    } else {
        c.n(value);
    }
    KVREC_REAL(gluTessProperty)(tess, which, value);
}
KVREC_ENTRY void gluTessNormal(GLUtesselator* tess, GLdouble x, GLdouble y, GLdouble z) {
    Call("gluTessNormal").n(x).n(y).n(z);
    KVREC_REAL(gluTessNormal)(tess, x, y, z);
}
KVREC_ENTRY void gluTessBeginPolygon(GLUtesselator* tess, GLvoid* data) {
    Call("gluTessBeginPolygon");
    KVREC_REAL(gluTessBeginPolygon)(tess, data);
}
KVREC_ENTRY void gluTessBeginContour(GLUtesselator* tess) {
    Call("gluTessBeginContour");
    KVREC_REAL(gluTessBeginContour)(tess);
}
KVREC_ENTRY void gluTessVertex(GLUtesselator* tess, GLdouble* location, GLvoid* data) {
    // Only the three coordinates are logged, not the data pointer that GLU hands on to the
    // callbacks.
    Call("gluTessVertex").v(location, 3);
    KVREC_REAL(gluTessVertex)(tess, location, data);
}
KVREC_ENTRY void gluTessEndContour(GLUtesselator* tess) {
    Call("gluTessEndContour");
    KVREC_REAL(gluTessEndContour)(tess);
}
// GLU may run the program's callbacks inside the real call. GL calls they make through these entry
// points are logged after this entry, because the temporary has already been destroyed.
KVREC_ENTRY void gluTessEndPolygon(GLUtesselator* tess) {
    Call("gluTessEndPolygon");
    KVREC_REAL(gluTessEndPolygon)(tess);
}
KVREC_ENTRY void gluBeginPolygon(GLUtesselator* tess) { Call("gluBeginPolygon"); KVREC_REAL(gluBeginPolygon)(tess); }
KVREC_ENTRY void gluEndPolygon(GLUtesselator* tess) { Call("gluEndPolygon"); KVREC_REAL(gluEndPolygon)(tess); }
KVREC_ENTRY void gluNextContour(GLUtesselator* tess, GLenum type) {
    // Logged as a number; the GLU contour types have six digits, which number() still prints in
    // full, so GLU_CW appears as 100120.
    Call("gluNextContour").n(type);
    KVREC_REAL(gluNextContour)(tess, type);
}
