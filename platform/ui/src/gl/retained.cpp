// Display lists kept in the program's memory: the recorder, the player and
// the GL entry points that feed them (see retained.h).
//
// Invariants
//  - State::mode is Recording exactly between a glNewList the layer took and
//    its glEndList; Driver exactly while the driver compiles a list the
//    layer opened or handed on.
//  - A recorded list's words are a sequence of commands, each a header word
//    (op, payload count, one integer) and that many payload words.
//  - Every name in State::pending is played into the driver once the
//    compile under way (if any) ends.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1
#endif
#define GL_GLEXT_PROTOTYPES 1
#include "gl/retained.h"
#include "kvui/gl.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvui::gl::retained {
namespace {

// The next definition of a GL entry point after ours: the GL library's.
void* nextSymbol(const char* name) {
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) p = reinterpret_cast<void*>(eglGetProcAddress(name));
    if (!p) {
        std::fprintf(stderr, "kvui: the GL library has no %s\n", name);
        std::abort();
    }
    return p;
}

#define KV_REAL(name)                                                                  \
    ([]() {                                                                            \
        static const auto fn = reinterpret_cast<decltype(&::name)>(nextSymbol(#name)); \
        return fn;                                                                     \
    }())

enum class Op : uint8_t {
    Begin,
    End,
    Vertex2,
    Vertex3,
    Color3f,
    Color4f,
    Color3ub,
    Normal,
    TexCoord,
    EdgeFlag,
    Enable,
    Disable,
    LineWidth,
    LineStipple,
    PointSize,
    PolygonMode,
    ShadeModel,
    BlendFunc,
    DepthMask,
    DepthFunc,
    FrontFace,
    PolygonOffset,
    ColorMask,
    LogicOp,
    Materialf,
    Materialfv,
    Lightf,
    Lightfv,
    LightModelfv,
    LightModeli,
    MatrixMode,
    LoadIdentity,
    LoadMatrixd,
    MultMatrixd,
    MultMatrixf,
    PushMatrix,
    PopMatrix,
    Translated,
    Translatef,
    Scaled,
    Scalef,
    Rotated,
    Rotatef,
    Ortho,
    Frustum,
    Rectd,
    Recti,
    PushAttrib,
    PopAttrib,
    CallList,
    Arrays,
};

// GL's limit on lists calling lists (GL_MAX_LIST_NESTING in Mesa).
constexpr int kMostNesting = 64;
// Names beyond this are left to the driver (the table is indexed by name).
constexpr GLuint kMostNames = 1u << 24;
// A client array longer than this is compiled by the driver.
constexpr GLsizei kMostArrayVertices = 1 << 20;

struct List {
    std::vector<uint64_t> words;
    bool recorded = false;    // the layer holds the list
    bool mirrored = false;    // a driver list may call it: recordings go to the driver too
    bool inDriver = false;    // the driver holds the recording as it stands
    bool driverList = false;  // the driver compiled a list of its own under the name
};

enum class Mode { None, Recording, Driver };

struct State {
    Mode mode = Mode::None;
    GLuint name = 0;  // the list compiled
    bool inBegin = false;
    GLenum error = GL_NO_ERROR;   // reported by the next glGetError
    std::vector<uint64_t> words;  // the recording under way
    std::vector<List> lists;      // by name
    std::vector<GLuint> pending;  // recorded lists to compile into the driver
    int recorded = 0, mirrored = 0;
    std::vector<EGLContext> contexts;       // the layer's, all of one share group
    EGLContext current = EGL_NO_CONTEXT;    // as eglMakeCurrent last made it
    bool currentOurs = false;               // current is one of contexts
    EGLContext compiling = EGL_NO_CONTEXT;  // the context of g.mode's list
};

State& st() {
    static State s;
    return s;
}

bool ours(EGLContext c) {
    const auto& all = st().contexts;
    return c != EGL_NO_CONTEXT && std::find(all.begin(), all.end(), c) != all.end();
}

// The mode of the current context: another context of the layer made
// current for a moment (to show a window while a list compiles) compiles
// nothing.
Mode mode() {
    const State& s = st();
    return s.current == s.compiling ? s.mode : Mode::None;
}

List* find(GLuint name) {
    auto& l = st().lists;
    return name < l.size() ? &l[name] : nullptr;
}

List& slot(GLuint name) {
    auto& l = st().lists;
    if (name >= l.size()) l.resize(std::max<size_t>(name + 1, l.size() + l.size() / 2));
    return l[name];
}

void setRecorded(List& l, bool on) {
    if (l.recorded != on) st().recorded += on ? 1 : -1;
    l.recorded = on;
}

void setMirrored(List& l, bool on) {
    if (l.mirrored != on) st().mirrored += on ? 1 : -1;
    l.mirrored = on;
}

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }
double real(uint64_t w) { return std::bit_cast<double>(w); }

void put(Op op, uint32_t a, std::initializer_list<double> payload) {
    auto& w = st().words;
    w.push_back(uint64_t(uint8_t(op)) | uint64_t(payload.size()) << 8 | uint64_t(a) << 32);
    for (double d : payload) w.push_back(bits(d));
}

void putArray(Op op, uint32_t a, const double* v, size_t n) {
    auto& w = st().words;
    w.push_back(uint64_t(uint8_t(op)) | uint64_t(n) << 8 | uint64_t(a) << 32);
    for (size_t i = 0; i < n; ++i) w.push_back(bits(v[i]));
}

void putFloats(Op op, uint32_t a, const GLfloat* v, size_t n) {
    double d[16];
    for (size_t i = 0; i < n; ++i) d[i] = v[i];
    putArray(op, a, d, n);
}

void noteDriverCall(GLuint target);

// The state commands whose last one stands for what they set, a slot each.
constexpr Op kValueCommands[] = {Op::LineWidth, Op::LineStipple, Op::PointSize, Op::PolygonMode, Op::ShadeModel,
                                 Op::BlendFunc, Op::DepthMask,   Op::DepthFunc, Op::FrontFace,   Op::PolygonOffset,
                                 Op::ColorMask, Op::LogicOp,     Op::EdgeFlag};
constexpr size_t kValueSlots = std::size(kValueCommands);
// Each command's slot, -1 for the others.
constexpr std::array<int8_t, 256> kValueSlot = [] {
    std::array<int8_t, 256> slot{};
    slot.fill(-1);
    for (size_t i = 0; i < kValueSlots; ++i) slot[uint8_t(kValueCommands[i])] = int8_t(i);
    return slot;
}();

// A run of lists called one after another with nothing of the program's
// between them (a repaint's figures, each setting the same colour, line
// and switches): the state commands the run issued are all that can have
// set that state since, so one asking for what the run last set of it is
// left out. Inside a begin only a colour is (the others are errors there).
struct Run {
    int depth = 0;  // beginRun less endRun
    long skipped = 0;
    bool inBegin = false;
    std::vector<std::pair<GLenum, bool>> caps;  // as Enable and Disable left them
    uint64_t colour[5] = {};                    // the last colour command: header, payload
    size_t colourWords = 0;
    std::vector<std::array<uint64_t, 6>> materials;  // Materialf(v): header, pname, the values
    // The last of each of kValueCommands: header and payload.
    std::array<std::array<uint64_t, 3>, kValueSlots> values{};
    std::array<bool, kValueSlots> valueKnown{};
    // Counts the runs, and the commands a run handed the driver (or state
    // it lost track of): a list of state commands only, played again with
    // nothing handed on since its last play ended, would leave the state as
    // it is and is left out whole (a repaint's figures each call the same
    // few lists of colour, width and switches).
    uint64_t id = 0, handed = 0;
    // Separate lines or points of client-array draws put off, drawn at once
    // when anything else goes to the driver or the run ends: a repaint's
    // figures are a line or two each, and each played alone was a begin,
    // its vertices and an end in the driver.
    GLenum batchMode = 0;
    GLint batchSize = 0;
    std::vector<GLfloat> batch;
    struct Played {
        GLuint name = 0;
        uint64_t run = 0, handed = 0;
        bool stateOnly = false;
    };
    std::array<Played, 16> played{};
};

Run& run() {
    static Run r;
    return r;
}

void forgetState(Run& r) {
    ++r.handed;
    r.caps.clear();
    r.colourWords = 0;
    r.materials.clear();
    r.valueKnown.fill(false);
}

// Whether two material commands set a value in common: a face each (both
// faces one) and a name (ambient and diffuse one).
bool materialsMeet(const std::array<uint64_t, 6>& x, const std::array<uint64_t, 6>& y) {
    const auto face = [](const std::array<uint64_t, 6>& m) { return GLenum(m[0] >> 32); };
    const auto name = [](const std::array<uint64_t, 6>& m) { return GLenum(real(m[1])); };
    const bool faces = face(x) == face(y) || face(x) == GL_FRONT_AND_BACK || face(y) == GL_FRONT_AND_BACK;
    const auto part = [](GLenum n, GLenum of) {
        return n == of || (n == GL_AMBIENT_AND_DIFFUSE && (of == GL_AMBIENT || of == GL_DIFFUSE));
    };
    return faces && (part(name(x), name(y)) || part(name(y), name(x)));
}

// Word by word: a figure's run asks this of every state command it plays,
// and the library's compare of the whole array was a call each time.
template <size_t N>
bool sameWords(const std::array<uint64_t, N>& x, const std::array<uint64_t, N>& y) {
    for (size_t i = 0; i < N; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// Whether a run leaves the command out; else what it sets is noted.
bool runSkips(Run& r, Op op, uint64_t h, const uint64_t* p, size_t n) {
    const uint32_t a = uint32_t(h >> 32);
    switch (op) {
    case Op::Begin: r.inBegin = true; return false;
    case Op::End: r.inBegin = false; return false;
    case Op::Color3f:
    case Op::Color4f:
    case Op::Color3ub:
        if (r.colourWords == n + 1 && r.colour[0] == h && std::mismatch(p, p + n, r.colour + 1).first == p + n)
            return true;
        r.colourWords = 0;
        if (n + 1 <= std::size(r.colour)) {
            r.colour[0] = h;
            std::copy(p, p + n, r.colour + 1);
            r.colourWords = n + 1;
        }
        r.materials.clear();  // a colour may be the material's
        return false;
    case Op::Enable:
    case Op::Disable: {
        if (r.inBegin) return false;
        const bool on = op == Op::Enable;
        auto it = std::find_if(r.caps.begin(), r.caps.end(), [&](const auto& c) { return c.first == a; });
        if (it != r.caps.end() && it->second == on) return true;
        if (it != r.caps.end()) it->second = on;
        else r.caps.emplace_back(a, on);
        if (a == GL_COLOR_MATERIAL) r.materials.clear();
        return false;
    }
    case Op::Materialf:
    case Op::Materialfv: {
        if (r.inBegin) {
            r.materials.clear();
            return false;
        }
        std::array<uint64_t, 6> m{h};
        std::copy(p, p + std::min<size_t>(n, 5), m.begin() + 1);
        if (std::any_of(r.materials.begin(), r.materials.end(), [&](const auto& o) { return sameWords(o, m); }))
            return true;
        // What it sets is no longer what an older one set of the same.
        std::erase_if(r.materials, [&](const auto& o) { return materialsMeet(o, m); });
        r.materials.push_back(m);
        return false;
    }
    case Op::PopAttrib: forgetState(r); return false;
    default: {
        if (kValueSlot[uint8_t(op)] < 0) return false;
        const auto slot = size_t(kValueSlot[uint8_t(op)]);
        if (r.inBegin) {
            // A vertex's edge flag is the current one from then on.
            if (op == Op::EdgeFlag) r.valueKnown[slot] = false;
            return false;
        }
        const std::array<uint64_t, 3> v{h, n > 0 ? p[0] : 0, n > 1 ? p[1] : 0};
        if (r.valueKnown[slot] && sameWords(r.values[slot], v)) return true;
        r.values[slot] = v;
        r.valueKnown[slot] = true;
        return false;
    }
    }
}

// Issues one recording's commands. Into the driver's compile (toDriver) a
// call stays a call, and its target must then be in the driver; played,
// a recorded target is played in place.
void issue(const std::vector<uint64_t>& words, bool toDriver, int depth);
void flushBatch(Run& r);

// Whether a client-array draw of a run (payload p, n words) is put off:
// separate lines (whole pairs) or points, of the batch's kind. A draw of
// another kind ends the batch first.
bool putOff(Run& r, const uint64_t* p, size_t n) {
    if (r.inBegin || n < 2) return false;
    const GLenum mode = GLenum(real(p[0]));
    const size_t size = size_t(real(p[1]));
    if (size < 2 || size > 4 || (n - 2) % size != 0) return false;
    const size_t vertices = (n - 2) / size;
    if (!(mode == GL_POINTS || (mode == GL_LINES && vertices % 2 == 0))) return false;
    constexpr size_t kMostBatched = size_t{1} << 18;
    if (!r.batch.empty() && (mode != r.batchMode || GLint(size) != r.batchSize || r.batch.size() >= kMostBatched))
        flushBatch(r);
    r.batchMode = mode;
    r.batchSize = GLint(size);
    // As the driver takes a vertex given in doubles.
    for (size_t i = 2; i < n; ++i) r.batch.push_back(static_cast<GLfloat>(real(p[i])));
    return true;
}

// Whether a command handed to the driver may change what a list of state
// commands sets or reads: not a vertex, a rectangle, the current normal or
// texture coordinate (a colour may be the material's), nor a call, whose
// commands answer for themselves.
bool handsOnState(Op op) {
    switch (op) {
    case Op::Begin:
    case Op::End:
    case Op::Vertex2:
    case Op::Vertex3:
    case Op::Normal:
    case Op::TexCoord:
    case Op::Rectd:
    case Op::Recti:
    case Op::Arrays:
    case Op::CallList: return false;
    default: return true;
    }
}

// Whether a recording holds only commands that set state to values of
// their own (no drawing, no matrix or attribute stack, no call of a list
// that is not such a list): played twice over, it leaves what once leaves.
bool onlySetsState(const std::vector<uint64_t>& words, int& budget) {
    // A few lists deep in practice; lists calling each other over and over
    // are asked no further than this.
    if (--budget < 0) return false;
    for (size_t at = 0; at < words.size();) {
        const uint64_t h = words[at];
        switch (Op(uint8_t(h))) {
        case Op::Color3f:
        case Op::Color4f:
        case Op::Color3ub:
        case Op::Enable:
        case Op::Disable:
        case Op::Materialf:
        case Op::Materialfv: break;
        case Op::CallList: {
            // The driver's list (unknown), or one never compiled (the
            // driver still ends a run of vertices at it), is not.
            const GLuint target = GLuint(h >> 32);
            const List* l = find(target);
            if (l ? !l->recorded || !onlySetsState(l->words, budget) : target >= kMostNames) return false;
            break;
        }
        default:
            // The value commands a run follows (kValueCommands).
            if (kValueSlot[uint8_t(h)] < 0) return false;
        }
        at += 1 + ((h >> 8) & 0xffffff);
    }
    return true;
}

void play(GLuint name, int depth) {
    if (depth > kMostNesting) return;
    const List* l = find(name);
    if (l && l->recorded) {
        Run& r = run();
        // Only lists called by lists are asked: those of state a figure's
        // list calls, not the many figures' own.
        if (r.depth == 0 || depth < 2) {
            issue(l->words, false, depth);
            return;
        }
        // No list changes during a run: what one is, is asked once a run.
        Run::Played& p = r.played[name % r.played.size()];
        if (p.name != name || p.run != r.id) {
            int budget = 64;
            p = {name, r.id, 0, onlySetsState(l->words, budget)};
        } else if (p.stateOnly && p.handed == r.handed) {
            ++r.skipped;
            return;
        }
        const bool stateOnly = p.stateOnly;
        issue(l->words, false, depth);
        // Noted again: a list called inside may have taken the entry.
        r.played[name % r.played.size()] = {name, r.id, r.handed, stateOnly};
    } else if (l ? l->driverList : name >= kMostNames) {
        if (Run& r = run(); r.depth > 0) {
            flushBatch(r);
            // What the driver's list sets is not known.
            forgetState(r);
            r.inBegin = false;
        }
        KV_REAL(glCallList)(name);
    }
    // Else no list of the name was ever compiled: calling it does nothing,
    // and the driver would still end its run of vertices at the call.
}

float f(uint64_t w) { return static_cast<float>(real(w)); }

void issue(const std::vector<uint64_t>& words, bool toDriver, int depth) {
    const bool inRun = run().depth > 0;
    const uint64_t* w = words.data();
    const uint64_t* end = w + words.size();
    while (w < end) {
        const uint64_t h = *w++;
        const Op op = Op(uint8_t(h));
        const size_t n = (h >> 8) & 0xffffff;
        const uint32_t a = uint32_t(h >> 32);
        const uint64_t* p = w;
        w += n;
        if (!toDriver && inRun) {
            Run& r = run();
            if (runSkips(r, op, h, p, n)) {
                ++r.skipped;
                continue;
            }
            if (handsOnState(op)) ++r.handed;
            // A call hands nothing on itself: what it plays ends the batch.
            if (op == Op::Arrays && putOff(r, p, n)) continue;
            if (op != Op::CallList) flushBatch(r);
        }
        auto d = [p](size_t i) { return real(p[i]); };
        switch (op) {
        case Op::Begin: KV_REAL(glBegin)(a); break;
        case Op::End: KV_REAL(glEnd)(); break;
        case Op::Vertex2: KV_REAL(glVertex2d)(d(0), d(1)); break;
        case Op::Vertex3: KV_REAL(glVertex3d)(d(0), d(1), d(2)); break;
        case Op::Color3f: KV_REAL(glColor3f)(f(p[0]), f(p[1]), f(p[2])); break;
        case Op::Color4f: {
            const GLfloat c[4] = {f(p[0]), f(p[1]), f(p[2]), f(p[3])};
            KV_REAL(glColor4fv)(c);
            break;
        }
        case Op::Color3ub: KV_REAL(glColor3ub)(GLubyte(a), GLubyte(a >> 8), GLubyte(a >> 16)); break;
        case Op::Normal: KV_REAL(glNormal3dv)(std::array<double, 3>{d(0), d(1), d(2)}.data()); break;
        case Op::TexCoord: KV_REAL(glTexCoord2d)(d(0), d(1)); break;
        case Op::EdgeFlag: KV_REAL(glEdgeFlag)(GLboolean(a)); break;
        case Op::Enable: KV_REAL(glEnable)(a); break;
        case Op::Disable: KV_REAL(glDisable)(a); break;
        case Op::LineWidth: KV_REAL(glLineWidth)(f(p[0])); break;
        case Op::LineStipple: KV_REAL(glLineStipple)(GLint(d(0)), GLushort(a)); break;
        case Op::PointSize: KV_REAL(glPointSize)(f(p[0])); break;
        case Op::PolygonMode: KV_REAL(glPolygonMode)(a, GLenum(d(0))); break;
        case Op::ShadeModel: KV_REAL(glShadeModel)(a); break;
        case Op::BlendFunc: KV_REAL(glBlendFunc)(a, GLenum(d(0))); break;
        case Op::DepthMask: KV_REAL(glDepthMask)(GLboolean(a)); break;
        case Op::DepthFunc: KV_REAL(glDepthFunc)(a); break;
        case Op::FrontFace: KV_REAL(glFrontFace)(a); break;
        case Op::PolygonOffset: KV_REAL(glPolygonOffset)(f(p[0]), f(p[1])); break;
        case Op::ColorMask:
            KV_REAL(glColorMask)(GLboolean(a & 1), GLboolean(a >> 1 & 1), GLboolean(a >> 2 & 1), GLboolean(a >> 3 & 1));
            break;
        case Op::LogicOp: KV_REAL(glLogicOp)(a); break;
        case Op::Materialf: KV_REAL(glMaterialf)(a, GLenum(d(0)), f(p[1])); break;
        case Op::Lightf: KV_REAL(glLightf)(a, GLenum(d(0)), f(p[1])); break;
        case Op::Materialfv:
        case Op::Lightfv:
        case Op::LightModelfv: {
            // payload: pname, then the values
            GLfloat v[4] = {};
            for (size_t i = 1; i < n && i <= 4; ++i) v[i - 1] = f(p[i]);
            const GLenum pname = GLenum(d(0));
            if (op == Op::Materialfv) KV_REAL(glMaterialfv)(a, pname, v);
            else if (op == Op::Lightfv) KV_REAL(glLightfv)(a, pname, v);
            else KV_REAL(glLightModelfv)(pname, v);
            break;
        }
        case Op::LightModeli: KV_REAL(glLightModeli)(a, GLint(d(0))); break;
        case Op::MatrixMode: KV_REAL(glMatrixMode)(a); break;
        case Op::LoadIdentity: KV_REAL(glLoadIdentity)(); break;
        case Op::LoadMatrixd:
        case Op::MultMatrixd: {
            GLdouble m[16];
            for (int i = 0; i < 16; ++i) m[i] = d(size_t(i));
            if (op == Op::LoadMatrixd) KV_REAL(glLoadMatrixd)(m);
            else KV_REAL(glMultMatrixd)(m);
            break;
        }
        case Op::MultMatrixf: {
            GLfloat m[16];
            for (int i = 0; i < 16; ++i) m[i] = f(p[i]);
            KV_REAL(glMultMatrixf)(m);
            break;
        }
        case Op::PushMatrix: KV_REAL(glPushMatrix)(); break;
        case Op::PopMatrix: KV_REAL(glPopMatrix)(); break;
        case Op::Translated: KV_REAL(glTranslated)(d(0), d(1), d(2)); break;
        case Op::Translatef: KV_REAL(glTranslatef)(f(p[0]), f(p[1]), f(p[2])); break;
        case Op::Scaled: KV_REAL(glScaled)(d(0), d(1), d(2)); break;
        case Op::Scalef: KV_REAL(glScalef)(f(p[0]), f(p[1]), f(p[2])); break;
        case Op::Rotated: KV_REAL(glRotated)(d(0), d(1), d(2), d(3)); break;
        case Op::Rotatef: KV_REAL(glRotatef)(f(p[0]), f(p[1]), f(p[2]), f(p[3])); break;
        case Op::Ortho: KV_REAL(glOrtho)(d(0), d(1), d(2), d(3), d(4), d(5)); break;
        case Op::Frustum: KV_REAL(glFrustum)(d(0), d(1), d(2), d(3), d(4), d(5)); break;
        case Op::Rectd: KV_REAL(glRectd)(d(0), d(1), d(2), d(3)); break;
        case Op::Recti: KV_REAL(glRecti)(GLint(d(0)), GLint(d(1)), GLint(d(2)), GLint(d(3))); break;
        case Op::PushAttrib: KV_REAL(glPushAttrib)(a); break;
        case Op::PopAttrib: KV_REAL(glPopAttrib)(); break;
        case Op::CallList:
            if (toDriver) {
                noteDriverCall(a);
                KV_REAL(glCallList)(a);
            } else {
                play(a, depth + 1);
            }
            break;
        case Op::Arrays: {
            // payload: mode, size, then size values a vertex; a client array
            // drawn is its vertices between a begin and an end
            const GLenum mode = GLenum(d(0));
            const size_t size = size_t(d(1));
            KV_REAL(glBegin)(mode);
            for (size_t i = 2; i + size <= n; i += size) {
                if (size == 2) KV_REAL(glVertex2d)(d(i), d(i + 1));
                else if (size == 3) KV_REAL(glVertex3d)(d(i), d(i + 1), d(i + 2));
                else KV_REAL(glVertex4dv)(std::array<double, 4>{d(i), d(i + 1), d(i + 2), d(i + 3)}.data());
            }
            KV_REAL(glEnd)();
            break;
        }
        }
    }
}

// Compiles the pending recordings into the driver (outside any compile).
void drainPending() {
    State& s = st();
    while (!s.pending.empty() && s.mode == Mode::None) {
        const GLuint name = s.pending.back();
        s.pending.pop_back();
        List* l = find(name);
        if (!l || !l->recorded || l->inDriver) continue;
        l->inDriver = true;
        const std::vector<uint64_t> words = l->words;  // issuing may grow the table
        s.mode = Mode::Driver;
        s.name = name;
        s.compiling = s.current;
        KV_REAL(glNewList)(name, GL_COMPILE);
        issue(words, true, 1);
        KV_REAL(glEndList)();
        s.mode = Mode::None;
        s.compiling = EGL_NO_CONTEXT;
    }
}

// A driver list calls target: the driver must hold it whenever it is recorded.
void noteDriverCall(GLuint target) {
    if (target == 0 || target >= kMostNames) return;
    List& l = slot(target);
    setMirrored(l, true);
    if (l.recorded && !l.inDriver) st().pending.push_back(target);
}

// A command the recorder does not keep: the driver compiles the list from
// here on, beginning with what was recorded.
void handOn() {
    State& s = st();
    if (mode() != Mode::Recording) return;
    s.mode = Mode::Driver;
    KV_REAL(glNewList)(s.name, GL_COMPILE);
    issue(s.words, true, 1);
    s.words.clear();
}

bool rec() { return mode() == Mode::Recording; }

// The client vertex arrays as the entry points below set them, so that a
// recorded draw need not ask the driver a dozen questions. Unknown after
// anything the shadow does not follow (a context made current, a pop of
// client state, a deleted buffer, another texture unit's arrays, a bad
// value): then asked once.
struct ClientArrays {
    bool known = false;
    uint32_t enabled = 0;  // arrayBit of each array enabled
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const void* pointer = nullptr;
    GLuint vertexBuffer = 0;  // bound when the vertex pointer was given
    GLuint arrayBuffer = 0;   // bound now
};

ClientArrays& arrays() {
    static ClientArrays a;
    return a;
}

constexpr GLenum kArrayCaps[] = {GL_VERTEX_ARRAY,    GL_NORMAL_ARRAY, GL_COLOR_ARRAY,     GL_TEXTURE_COORD_ARRAY,
                                 GL_EDGE_FLAG_ARRAY, GL_INDEX_ARRAY,  GL_FOG_COORD_ARRAY, GL_SECONDARY_COLOR_ARRAY};
constexpr uint32_t kVertexBit = 1;

uint32_t arrayBit(GLenum cap) {
    for (size_t i = 0; i < std::size(kArrayCaps); ++i)
        if (kArrayCaps[i] == cap) return 1u << i;
    return 0;
}

void learnArrays() {
    ClientArrays& a = arrays();
    a.enabled = 0;
    for (GLenum cap : kArrayCaps)
        if (KV_REAL(glIsEnabled)(cap)) a.enabled |= arrayBit(cap);
    GLint vertexBuffer = 0, arrayBuffer = 0, size = 0, type = 0, stride = 0;
    auto getInteger = KV_REAL(glGetIntegerv);
    getInteger(GL_VERTEX_ARRAY_BUFFER_BINDING, &vertexBuffer);
    getInteger(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    getInteger(GL_VERTEX_ARRAY_SIZE, &size);
    getInteger(GL_VERTEX_ARRAY_TYPE, &type);
    getInteger(GL_VERTEX_ARRAY_STRIDE, &stride);
    GLvoid* pointer = nullptr;
    KV_REAL(glGetPointerv)(GL_VERTEX_ARRAY_POINTER, &pointer);
    a.vertexBuffer = GLuint(vertexBuffer);
    a.arrayBuffer = GLuint(arrayBuffer);
    a.size = size;
    a.type = GLenum(type);
    a.stride = stride;
    a.pointer = pointer;
    a.known = true;
}

// The run's batch drawn from client memory, the program's client arrays
// (enabled, pointer, buffer bound) left as they were.
void flushBatch(Run& r) {
    if (r.batch.empty()) return;
    ClientArrays& a = arrays();
    if (!a.known) learnArrays();
    for (size_t i = 1; i < std::size(kArrayCaps); ++i)
        if (a.enabled & (1u << i)) KV_REAL(glDisableClientState)(kArrayCaps[i]);
    if (!(a.enabled & kVertexBit)) KV_REAL(glEnableClientState)(GL_VERTEX_ARRAY);
    if (a.arrayBuffer != 0) KV_REAL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
    KV_REAL(glVertexPointer)(r.batchSize, GL_FLOAT, 0, r.batch.data());
    KV_REAL(glDrawArrays)(r.batchMode, 0, GLsizei(r.batch.size() / size_t(r.batchSize)));
    r.batch.clear();
    if (a.vertexBuffer != 0) KV_REAL(glBindBuffer)(GL_ARRAY_BUFFER, a.vertexBuffer);
    KV_REAL(glVertexPointer)(a.size, a.type, a.stride, a.pointer);
    if (a.vertexBuffer != a.arrayBuffer) KV_REAL(glBindBuffer)(GL_ARRAY_BUFFER, a.arrayBuffer);
    if (!(a.enabled & kVertexBit)) KV_REAL(glDisableClientState)(GL_VERTEX_ARRAY);
    for (size_t i = 1; i < std::size(kArrayCaps); ++i)
        if (a.enabled & (1u << i)) KV_REAL(glEnableClientState)(kArrayCaps[i]);
}

// The client arrays glDrawArrays would read, when only a vertex array in
// client memory is enabled: its vertices are copied into the recording.
bool recordArrays(GLenum mode, GLint first, GLsizei count) {
    if (first < 0 || count < 0 || count > kMostArrayVertices || st().inBegin) return false;
    ClientArrays& a = arrays();
    if (!a.known) learnArrays();
    const GLint size = a.size;
    const GLenum type = a.type;
    const GLsizei stride = a.stride;
    if (a.enabled != kVertexBit || a.vertexBuffer != 0 || size < 2 || size > 4 ||
        (type != GL_FLOAT && type != GL_DOUBLE) || stride < 0)
        return false;
    const void* pointer = a.pointer;
    if (!pointer && count > 0) return false;
    const size_t element = type == GL_FLOAT ? sizeof(GLfloat) : sizeof(GLdouble);
    const size_t step = stride ? size_t(stride) : element * size_t(size);
    auto& w = st().words;
    w.push_back(uint64_t(uint8_t(Op::Arrays)) | uint64_t(2 + size_t(count) * size_t(size)) << 8);
    w.push_back(bits(double(mode)));
    w.push_back(bits(double(size)));
    const auto* base = static_cast<const unsigned char*>(pointer);
    for (GLsizei i = 0; i < count; ++i) {
        const unsigned char* v = base + (size_t(first) + size_t(i)) * step;
        for (GLint k = 0; k < size; ++k) {
            double value;
            if (type == GL_FLOAT) {
                GLfloat x;
                std::memcpy(&x, v + size_t(k) * element, sizeof x);
                value = x;
            } else {
                std::memcpy(&value, v + size_t(k) * element, sizeof value);
            }
            w.push_back(bits(value));
        }
    }
    return true;
}

size_t lightValues(GLenum pname) {
    switch (pname) {
    case GL_SPOT_DIRECTION: return 3;
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION: return 1;
    default: return 4;
    }
}

size_t materialValues(GLenum pname) {
    switch (pname) {
    case GL_SHININESS: return 1;
    case GL_COLOR_INDEXES: return 3;
    default: return 4;
    }
}

size_t lightModelValues(GLenum pname) { return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1; }

void putValues(Op op, uint32_t a, GLenum pname, const GLfloat* v, size_t n) {
    double d[5] = {double(pname)};
    for (size_t i = 0; i < n; ++i) d[i + 1] = v ? v[i] : 0.0;
    putArray(op, a, d, n + 1);
}

// The list compiled and its mode, as GL answers them: the layer's while it
// records, and none outside a compile it opened (the driver compiles
// nothing else in the layer's contexts; asked once a figure or more).
template <class T>
bool answerListQuery(GLenum pname, T* params) {
    if (!params || (pname != GL_LIST_INDEX && pname != GL_LIST_MODE)) return false;
    double value = 0;
    if (rec()) value = pname == GL_LIST_INDEX ? double(st().name) : double(GL_COMPILE);
    else if (mode() != Mode::None || !st().currentOurs) return false;
    if constexpr (std::is_same_v<T, GLboolean>) *params = value != 0 ? GL_TRUE : GL_FALSE;
    else *params = T(value);
    return true;
}

}  // namespace

// The layer's entry points by GL name, for layerEntryPoint.
struct EntryPoint {
    EntryPoint(const char* name, void* fn) { entryPoints().push_back({name, fn}); }
    static std::vector<std::pair<const char*, void*>>& entryPoints() {
        static std::vector<std::pair<const char*, void*>> all;
        return all;
    }
};

bool recording() { return rec(); }
void contextMade(EGLContext c) {
    State& s = st();
    if (c != EGL_NO_CONTEXT && !ours(c)) s.contexts.push_back(c);
    s.currentOurs = ours(s.current);
}
void contextGone(EGLContext c) {
    State& s = st();
    std::erase(s.contexts, c);
    s.currentOurs = ours(s.current);
    if (s.compiling == c) {
        s.mode = Mode::None;
        s.compiling = EGL_NO_CONTEXT;
    }
}
void beginRun() {
    Run& r = run();
    if (r.depth++ > 0) return;
    ++r.id;
    r.inBegin = false;
    forgetState(r);
}
void endRun() {
    Run& r = run();
    if (r.depth > 0) --r.depth;
    if (r.depth == 0) flushBatch(r);
}
long skipped() { return run().skipped; }
int recordedLists() { return st().recorded; }
int mirroredLists() { return st().mirrored; }

bool copyRecorded(GLuint from, GLuint to, GLuint (*rename)(GLuint, void*), void* context) {
    State& s = st();
    if (s.mode != Mode::None || !s.currentOurs || from == to || to == 0 || to >= kMostNames) return false;
    const List* source = find(from);
    if (!source || !source->recorded) return false;
    std::vector<uint64_t> words(source->words);
    for (size_t at = 0; at < words.size();) {
        const uint64_t h = words[at];
        if (Op(uint8_t(h)) == Op::CallList) {
            const GLuint target = rename(GLuint(h >> 32), context);
            if (target == 0) return false;
            words[at] = (h & 0xffffffffu) | uint64_t(target) << 32;
        }
        at += 1 + ((h >> 8) & 0xffffff);
    }
    List& l = slot(to);
    l.words = std::move(words);
    setRecorded(l, true);
    l.inDriver = false;
    if (l.mirrored) s.pending.push_back(to);
    drainPending();
    return true;
}

}  // namespace kvui::gl::retained

using namespace kvui::gl::retained;  // NOLINT: the entry points below are GL's
using kvui::gl::retained::Op;

void* kvui::gl::layerEntryPoint(const char* name) {
    if (!name) return nullptr;
    for (const auto& [n, fn] : EntryPoint::entryPoints())
        if (std::strcmp(n, name) == 0) return fn;
    return nullptr;
}

// Each entry point is ours under its own name (kvui_glBegin), and GL's name
// is a weak alias of it: a program that stands an entry point of its own in
// front (the tests' call recorder) takes the name and reaches ours through
// layerEntryPoint.
#define KV_GL_ENTRY(ret, name, params)                                                    \
    ret kvui_##name params;                                                               \
    ret name params __attribute__((weak, alias("kvui_" #name)));                          \
    static const EntryPoint kvEntry_##name{#name, reinterpret_cast<void*>(&kvui_##name)}; \
    ret kvui_##name params

// ---- lists ------------------------------------------------------------------
extern "C" {

KV_GL_ENTRY(void, glNewList, (GLuint list, GLenum listMode)) {
    State& s = st();
    const Mode now = mode();
    if (now == Mode::Recording) {
        s.error = GL_INVALID_OPERATION;  // as the driver answers a list opened inside one
        return;
    }
    // A context of another program part (a bare GL peer) has lists of its own.
    if (now == Mode::None && !s.currentOurs) return KV_REAL(glNewList)(list, listMode);
    if (now == Mode::Driver || list == 0 || list >= kMostNames || listMode != GL_COMPILE) {
        const bool open =
            now == Mode::None && list != 0 && (listMode == GL_COMPILE || listMode == GL_COMPILE_AND_EXECUTE);
        KV_REAL(glNewList)(list, listMode);
        if (open) {
            s.mode = Mode::Driver;
            s.name = list;
            s.compiling = s.current;
        }
        return;
    }
    s.mode = Mode::Recording;
    s.name = list;
    s.compiling = s.current;
    s.inBegin = false;
    s.words.clear();
}

KV_GL_ENTRY(void, glEndList, (void)) {
    State& s = st();
    const Mode now = mode();
    if (now == Mode::None) {
        KV_REAL(glEndList)();  // the driver reports the error, or ends a peer's list
        return;
    }
    const GLuint name = s.name;
    s.compiling = EGL_NO_CONTEXT;
    if (now == Mode::Driver) {
        KV_REAL(glEndList)();
        s.mode = Mode::None;
        if (name < kMostNames) {
            List& l = slot(name);
            setRecorded(l, false);
            l.words.clear();
            l.words.shrink_to_fit();
            l.inDriver = false;
            l.driverList = true;
        }
    } else {
        s.mode = Mode::None;
        List& l = slot(name);
        l.words.assign(s.words.begin(), s.words.end());
        setRecorded(l, true);
        l.inDriver = false;
        if (l.mirrored) s.pending.push_back(name);
    }
    drainPending();
}

KV_GL_ENTRY(void, glCallList, (GLuint list)) {
    const Mode now = mode();
    if (now == Mode::Recording) {
        put(Op::CallList, list, {});
        return;
    }
    if (now == Mode::Driver) {
        noteDriverCall(list);
        KV_REAL(glCallList)(list);
        return;
    }
    if (!st().currentOurs) return KV_REAL(glCallList)(list);
    play(list, 1);
}

KV_GL_ENTRY(void, glDeleteLists, (GLuint list, GLsizei range)) {
    State& s = st();
    if (range > 0 && s.currentOurs) {
        const uint64_t last = std::min<uint64_t>(uint64_t(list) + uint64_t(range), s.lists.size());
        for (uint64_t n = list; n < last; ++n) {
            List& l = s.lists[n];
            setRecorded(l, false);
            setMirrored(l, false);
            l.inDriver = false;
            l.driverList = false;
            std::vector<uint64_t>().swap(l.words);
        }
    }
    KV_REAL(glDeleteLists)(list, range);
}

KV_GL_ENTRY(GLboolean, glIsList, (GLuint list)) {
    const List* l = find(list);
    if (l && l->recorded && st().currentOurs) return GL_TRUE;
    return KV_REAL(glIsList)(list);
}

KV_GL_ENTRY(GLenum, glGetError, (void)) {
    State& s = st();
    if (s.error != GL_NO_ERROR) {
        const GLenum e = s.error;
        s.error = GL_NO_ERROR;
        return e;
    }
    return KV_REAL(glGetError)();
}

KV_GL_ENTRY(void, glGetIntegerv, (GLenum pname, GLint* params)) {
    if (!answerListQuery(pname, params)) KV_REAL(glGetIntegerv)(pname, params);
}
KV_GL_ENTRY(void, glGetFloatv, (GLenum pname, GLfloat* params)) {
    if (!answerListQuery(pname, params)) KV_REAL(glGetFloatv)(pname, params);
}
KV_GL_ENTRY(void, glGetDoublev, (GLenum pname, GLdouble* params)) {
    if (!answerListQuery(pname, params)) KV_REAL(glGetDoublev)(pname, params);
}
KV_GL_ENTRY(void, glGetBooleanv, (GLenum pname, GLboolean* params)) {
    if (!answerListQuery(pname, params)) KV_REAL(glGetBooleanv)(pname, params);
}

// Every context made current, the layer's or another program part's: the
// layer records and plays lists only in its own. (Asking EGL on every call
// of a list cost a system call: the GL dispatch checks for a fork.)
KV_GL_ENTRY(EGLBoolean, eglMakeCurrent, (EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context)) {
    const EGLBoolean made = KV_REAL(eglMakeCurrent)(display, draw, read, context);
    if (made == EGL_TRUE) {
        State& s = st();
        s.current = context;
        s.currentOurs = ours(context);
        arrays().known = false;  // client state is the context's own
    }
    return made;
}

// ---- client arrays (never compiled; followed for recorded draws) ----------
KV_GL_ENTRY(void, glEnableClientState, (GLenum cap)) {
    KV_REAL(glEnableClientState)(cap);
    ClientArrays& a = arrays();
    if (const uint32_t bit = arrayBit(cap)) a.enabled |= bit;
    else a.known = false;
}
KV_GL_ENTRY(void, glDisableClientState, (GLenum cap)) {
    KV_REAL(glDisableClientState)(cap);
    ClientArrays& a = arrays();
    if (const uint32_t bit = arrayBit(cap)) a.enabled &= ~bit;
    else a.known = false;
}
KV_GL_ENTRY(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)) {
    KV_REAL(glVertexPointer)(size, type, stride, pointer);
    ClientArrays& a = arrays();
    const bool valid = size >= 2 && size <= 4 && stride >= 0 &&
                       (type == GL_SHORT || type == GL_INT || type == GL_FLOAT || type == GL_DOUBLE);
    if (!valid) {
        a.known = false;  // refused by the driver, or a type the recorder leaves to it
        return;
    }
    a.size = size;
    a.type = type;
    a.stride = stride;
    a.pointer = pointer;
    a.vertexBuffer = a.arrayBuffer;
}
KV_GL_ENTRY(void, glBindBuffer, (GLenum target, GLuint buffer)) {
    KV_REAL(glBindBuffer)(target, buffer);
    if (target == GL_ARRAY_BUFFER) arrays().arrayBuffer = buffer;
}
KV_GL_ENTRY(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers)) {
    KV_REAL(glDeleteBuffers)(n, buffers);
    arrays().known = false;
}
KV_GL_ENTRY(void, glPopClientAttrib, (void)) {
    KV_REAL(glPopClientAttrib)();
    arrays().known = false;
}
KV_GL_ENTRY(void, glClientActiveTexture, (GLenum texture)) {
    KV_REAL(glClientActiveTexture)(texture);
    arrays().known = false;
}
KV_GL_ENTRY(void, glInterleavedArrays, (GLenum format, GLsizei stride, const GLvoid* pointer)) {
    KV_REAL(glInterleavedArrays)(format, stride, pointer);
    arrays().known = false;
}

// ---- commands the recorder keeps --------------------------------------------
KV_GL_ENTRY(void, glBegin, (GLenum mode)) {
    if (rec()) {
        st().inBegin = true;
        return put(Op::Begin, mode, {});
    }
    KV_REAL(glBegin)(mode);
}
KV_GL_ENTRY(void, glEnd, (void)) {
    if (rec()) {
        st().inBegin = false;
        return put(Op::End, 0, {});
    }
    KV_REAL(glEnd)();
}
KV_GL_ENTRY(void, glVertex2d, (GLdouble x, GLdouble y)) {
    rec() ? put(Op::Vertex2, 0, {x, y}) : KV_REAL(glVertex2d)(x, y);
}
KV_GL_ENTRY(void, glVertex2dv, (const GLdouble* v)) {
    rec() ? put(Op::Vertex2, 0, {v[0], v[1]}) : KV_REAL(glVertex2dv)(v);
}
KV_GL_ENTRY(void, glVertex2f, (GLfloat x, GLfloat y)) {
    rec() ? put(Op::Vertex2, 0, {x, y}) : KV_REAL(glVertex2f)(x, y);
}
KV_GL_ENTRY(void, glVertex2fv, (const GLfloat* v)) {
    rec() ? put(Op::Vertex2, 0, {v[0], v[1]}) : KV_REAL(glVertex2fv)(v);
}
KV_GL_ENTRY(void, glVertex3d, (GLdouble x, GLdouble y, GLdouble z)) {
    rec() ? put(Op::Vertex3, 0, {x, y, z}) : KV_REAL(glVertex3d)(x, y, z);
}
KV_GL_ENTRY(void, glVertex3dv, (const GLdouble* v)) {
    rec() ? put(Op::Vertex3, 0, {v[0], v[1], v[2]}) : KV_REAL(glVertex3dv)(v);
}
KV_GL_ENTRY(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z)) {
    rec() ? put(Op::Vertex3, 0, {x, y, z}) : KV_REAL(glVertex3f)(x, y, z);
}
KV_GL_ENTRY(void, glVertex3fv, (const GLfloat* v)) {
    rec() ? put(Op::Vertex3, 0, {v[0], v[1], v[2]}) : KV_REAL(glVertex3fv)(v);
}
KV_GL_ENTRY(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b)) {
    rec() ? put(Op::Color3f, 0, {r, g, b}) : KV_REAL(glColor3f)(r, g, b);
}
KV_GL_ENTRY(void, glColor4fv, (const GLfloat* v)) {
    rec() ? put(Op::Color4f, 0, {v[0], v[1], v[2], v[3]}) : KV_REAL(glColor4fv)(v);
}
KV_GL_ENTRY(void, glColor3ub, (GLubyte r, GLubyte g, GLubyte b)) {
    rec() ? put(Op::Color3ub, uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16, {}) : KV_REAL(glColor3ub)(r, g, b);
}
KV_GL_ENTRY(void, glNormal3dv, (const GLdouble* v)) {
    rec() ? put(Op::Normal, 0, {v[0], v[1], v[2]}) : KV_REAL(glNormal3dv)(v);
}
KV_GL_ENTRY(void, glNormal3f, (GLfloat x, GLfloat y, GLfloat z)) {
    rec() ? put(Op::Normal, 0, {x, y, z}) : KV_REAL(glNormal3f)(x, y, z);
}
KV_GL_ENTRY(void, glNormal3fv, (const GLfloat* v)) {
    rec() ? put(Op::Normal, 0, {v[0], v[1], v[2]}) : KV_REAL(glNormal3fv)(v);
}
KV_GL_ENTRY(void, glTexCoord2d, (GLdouble s, GLdouble t)) {
    rec() ? put(Op::TexCoord, 0, {s, t}) : KV_REAL(glTexCoord2d)(s, t);
}
KV_GL_ENTRY(void, glTexCoord2dv, (const GLdouble* v)) {
    rec() ? put(Op::TexCoord, 0, {v[0], v[1]}) : KV_REAL(glTexCoord2dv)(v);
}
KV_GL_ENTRY(void, glTexCoord2f, (GLfloat s, GLfloat t)) {
    rec() ? put(Op::TexCoord, 0, {s, t}) : KV_REAL(glTexCoord2f)(s, t);
}
KV_GL_ENTRY(void, glEdgeFlag, (GLboolean flag)) { rec() ? put(Op::EdgeFlag, flag, {}) : KV_REAL(glEdgeFlag)(flag); }
KV_GL_ENTRY(void, glEnable, (GLenum cap)) { rec() ? put(Op::Enable, cap, {}) : KV_REAL(glEnable)(cap); }
KV_GL_ENTRY(void, glDisable, (GLenum cap)) { rec() ? put(Op::Disable, cap, {}) : KV_REAL(glDisable)(cap); }
KV_GL_ENTRY(void, glLineWidth, (GLfloat width)) {
    rec() ? put(Op::LineWidth, 0, {width}) : KV_REAL(glLineWidth)(width);
}
KV_GL_ENTRY(void, glLineStipple, (GLint factor, GLushort pattern)) {
    rec() ? put(Op::LineStipple, pattern, {double(factor)}) : KV_REAL(glLineStipple)(factor, pattern);
}
KV_GL_ENTRY(void, glPointSize, (GLfloat size)) { rec() ? put(Op::PointSize, 0, {size}) : KV_REAL(glPointSize)(size); }
KV_GL_ENTRY(void, glPolygonMode, (GLenum face, GLenum mode)) {
    rec() ? put(Op::PolygonMode, face, {double(mode)}) : KV_REAL(glPolygonMode)(face, mode);
}
KV_GL_ENTRY(void, glShadeModel, (GLenum mode)) { rec() ? put(Op::ShadeModel, mode, {}) : KV_REAL(glShadeModel)(mode); }
KV_GL_ENTRY(void, glBlendFunc, (GLenum sfactor, GLenum dfactor)) {
    rec() ? put(Op::BlendFunc, sfactor, {double(dfactor)}) : KV_REAL(glBlendFunc)(sfactor, dfactor);
}
KV_GL_ENTRY(void, glDepthMask, (GLboolean flag)) { rec() ? put(Op::DepthMask, flag, {}) : KV_REAL(glDepthMask)(flag); }
KV_GL_ENTRY(void, glDepthFunc, (GLenum func)) { rec() ? put(Op::DepthFunc, func, {}) : KV_REAL(glDepthFunc)(func); }
KV_GL_ENTRY(void, glFrontFace, (GLenum mode)) { rec() ? put(Op::FrontFace, mode, {}) : KV_REAL(glFrontFace)(mode); }
KV_GL_ENTRY(void, glPolygonOffset, (GLfloat factor, GLfloat units)) {
    rec() ? put(Op::PolygonOffset, 0, {factor, units}) : KV_REAL(glPolygonOffset)(factor, units);
}
KV_GL_ENTRY(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a)) {
    rec() ? put(Op::ColorMask, uint32_t(!!r) | uint32_t(!!g) << 1 | uint32_t(!!b) << 2 | uint32_t(!!a) << 3, {})
          : KV_REAL(glColorMask)(r, g, b, a);
}
KV_GL_ENTRY(void, glLogicOp, (GLenum opcode)) { rec() ? put(Op::LogicOp, opcode, {}) : KV_REAL(glLogicOp)(opcode); }
KV_GL_ENTRY(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param)) {
    rec() ? put(Op::Materialf, face, {double(pname), param}) : KV_REAL(glMaterialf)(face, pname, param);
}
KV_GL_ENTRY(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params)) {
    rec() ? putValues(Op::Materialfv, face, pname, params, materialValues(pname))
          : KV_REAL(glMaterialfv)(face, pname, params);
}
KV_GL_ENTRY(void, glLightf, (GLenum light, GLenum pname, GLfloat param)) {
    rec() ? put(Op::Lightf, light, {double(pname), param}) : KV_REAL(glLightf)(light, pname, param);
}
KV_GL_ENTRY(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params)) {
    rec() ? putValues(Op::Lightfv, light, pname, params, lightValues(pname)) : KV_REAL(glLightfv)(light, pname, params);
}
KV_GL_ENTRY(void, glLightModelfv, (GLenum pname, const GLfloat* params)) {
    rec() ? putValues(Op::LightModelfv, 0, pname, params, lightModelValues(pname))
          : KV_REAL(glLightModelfv)(pname, params);
}
KV_GL_ENTRY(void, glLightModeli, (GLenum pname, GLint param)) {
    rec() ? put(Op::LightModeli, pname, {double(param)}) : KV_REAL(glLightModeli)(pname, param);
}
KV_GL_ENTRY(void, glMatrixMode, (GLenum mode)) { rec() ? put(Op::MatrixMode, mode, {}) : KV_REAL(glMatrixMode)(mode); }
KV_GL_ENTRY(void, glLoadIdentity, (void)) { rec() ? put(Op::LoadIdentity, 0, {}) : KV_REAL(glLoadIdentity)(); }
KV_GL_ENTRY(void, glLoadMatrixd, (const GLdouble* m)) {
    rec() ? putArray(Op::LoadMatrixd, 0, m, 16) : KV_REAL(glLoadMatrixd)(m);
}
KV_GL_ENTRY(void, glMultMatrixd, (const GLdouble* m)) {
    rec() ? putArray(Op::MultMatrixd, 0, m, 16) : KV_REAL(glMultMatrixd)(m);
}
KV_GL_ENTRY(void, glMultMatrixf, (const GLfloat* m)) {
    rec() ? putFloats(Op::MultMatrixf, 0, m, 16) : KV_REAL(glMultMatrixf)(m);
}
KV_GL_ENTRY(void, glPushMatrix, (void)) { rec() ? put(Op::PushMatrix, 0, {}) : KV_REAL(glPushMatrix)(); }
KV_GL_ENTRY(void, glPopMatrix, (void)) { rec() ? put(Op::PopMatrix, 0, {}) : KV_REAL(glPopMatrix)(); }
KV_GL_ENTRY(void, glTranslated, (GLdouble x, GLdouble y, GLdouble z)) {
    rec() ? put(Op::Translated, 0, {x, y, z}) : KV_REAL(glTranslated)(x, y, z);
}
KV_GL_ENTRY(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z)) {
    rec() ? put(Op::Translatef, 0, {x, y, z}) : KV_REAL(glTranslatef)(x, y, z);
}
KV_GL_ENTRY(void, glScaled, (GLdouble x, GLdouble y, GLdouble z)) {
    rec() ? put(Op::Scaled, 0, {x, y, z}) : KV_REAL(glScaled)(x, y, z);
}
KV_GL_ENTRY(void, glScalef, (GLfloat x, GLfloat y, GLfloat z)) {
    rec() ? put(Op::Scalef, 0, {x, y, z}) : KV_REAL(glScalef)(x, y, z);
}
KV_GL_ENTRY(void, glRotated, (GLdouble angle, GLdouble x, GLdouble y, GLdouble z)) {
    rec() ? put(Op::Rotated, 0, {angle, x, y, z}) : KV_REAL(glRotated)(angle, x, y, z);
}
KV_GL_ENTRY(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z)) {
    rec() ? put(Op::Rotatef, 0, {angle, x, y, z}) : KV_REAL(glRotatef)(angle, x, y, z);
}
KV_GL_ENTRY(void, glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)) {
    rec() ? put(Op::Ortho, 0, {l, r, b, t, n, f}) : KV_REAL(glOrtho)(l, r, b, t, n, f);
}
KV_GL_ENTRY(void, glFrustum, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)) {
    rec() ? put(Op::Frustum, 0, {l, r, b, t, n, f}) : KV_REAL(glFrustum)(l, r, b, t, n, f);
}
KV_GL_ENTRY(void, glRectd, (GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2)) {
    rec() ? put(Op::Rectd, 0, {x1, y1, x2, y2}) : KV_REAL(glRectd)(x1, y1, x2, y2);
}
KV_GL_ENTRY(void, glRecti, (GLint x1, GLint y1, GLint x2, GLint y2)) {
    rec() ? put(Op::Recti, 0, {double(x1), double(y1), double(x2), double(y2)}) : KV_REAL(glRecti)(x1, y1, x2, y2);
}
KV_GL_ENTRY(void, glPushAttrib, (GLbitfield mask)) {
    rec() ? put(Op::PushAttrib, mask, {}) : KV_REAL(glPushAttrib)(mask);
}
KV_GL_ENTRY(void, glPopAttrib, (void)) { rec() ? put(Op::PopAttrib, 0, {}) : KV_REAL(glPopAttrib)(); }

KV_GL_ENTRY(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count)) {
    if (rec()) {
        if (recordArrays(mode, first, count)) return;
        handOn();
    }
    KV_REAL(glDrawArrays)(mode, first, count);
}

// ---- commands GL compiles that the recorder hands to the driver -------------
#define KV_HAND_ON(name, params, args) \
    KV_GL_ENTRY(void, name, params) {  \
        handOn();                      \
        KV_REAL(name) args;            \
    }

KV_HAND_ON(glArrayElement, (GLint i), (i))
KV_HAND_ON(glBindTexture, (GLenum target, GLuint texture), (target, texture))
KV_HAND_ON(glBitmap,
           (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
            const GLubyte* bitmap),
           (width, height, xorig, yorig, xmove, ymove, bitmap))
KV_HAND_ON(glBlitFramebuffer,
           (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,
            GLbitfield mask, GLenum filter),
           (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))
KV_HAND_ON(glClear, (GLbitfield mask), (mask))
KV_HAND_ON(glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))
KV_HAND_ON(glDepthRange, (GLclampd nearValue, GLclampd farValue), (nearValue, farValue))
KV_HAND_ON(glDrawBuffers, (GLsizei n, const GLenum* bufs), (n, bufs))
KV_HAND_ON(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),
           (mode, count, type, indices))
KV_HAND_ON(glDrawPixels, (GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels),
           (width, height, format, type, pixels))
KV_HAND_ON(glEvalCoord1f, (GLfloat u), (u))
KV_HAND_ON(glEvalCoord2f, (GLfloat u, GLfloat v), (u, v))
KV_HAND_ON(glEvalMesh1, (GLenum mode, GLint i1, GLint i2), (mode, i1, i2))
KV_HAND_ON(glEvalMesh2, (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2), (mode, i1, i2, j1, j2))
KV_HAND_ON(glEvalPoint1, (GLint i), (i))
KV_HAND_ON(glEvalPoint2, (GLint i, GLint j), (i, j))
KV_HAND_ON(glMap1d, (GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points),
           (target, u1, u2, stride, order, points))
KV_HAND_ON(glMap1f, (GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat* points),
           (target, u1, u2, stride, order, points))
KV_HAND_ON(glMap2f,
           (GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2, GLint vstride,
            GLint vorder, const GLfloat* points),
           (target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points))
KV_HAND_ON(glMapGrid1d, (GLint un, GLdouble u1, GLdouble u2), (un, u1, u2))
KV_HAND_ON(glMapGrid1f, (GLint un, GLfloat u1, GLfloat u2), (un, u1, u2))
KV_HAND_ON(glMapGrid2d, (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2),
           (un, u1, u2, vn, v1, v2))
KV_HAND_ON(glMapGrid2f, (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2), (un, u1, u2, vn, v1, v2))
KV_HAND_ON(glPixelTransferf, (GLenum pname, GLfloat param), (pname, param))
KV_HAND_ON(glPixelTransferi, (GLenum pname, GLint param), (pname, param))
KV_HAND_ON(glPixelZoom, (GLfloat xfactor, GLfloat yfactor), (xfactor, yfactor))
KV_HAND_ON(glPolygonStipple, (const GLubyte* mask), (mask))
KV_HAND_ON(glRasterPos2d, (GLdouble x, GLdouble y), (x, y))
KV_HAND_ON(glRasterPos2i, (GLint x, GLint y), (x, y))
KV_HAND_ON(glRasterPos3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
KV_HAND_ON(glReadBuffer, (GLenum mode), (mode))
KV_HAND_ON(glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
KV_HAND_ON(glTexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))
KV_HAND_ON(glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))
KV_HAND_ON(glTexGenfv, (GLenum coord, GLenum pname, const GLfloat* params), (coord, pname, params))
KV_HAND_ON(glTexGeni, (GLenum coord, GLenum pname, GLint param), (coord, pname, param))
KV_HAND_ON(glTexImage1D,
           (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border, GLenum format, GLenum type,
            const GLvoid* pixels),
           (target, level, internalFormat, width, border, format, type, pixels))
KV_HAND_ON(glTexImage2D,
           (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
            GLenum format, GLenum type, const GLvoid* pixels),
           (target, level, internalFormat, width, height, border, format, type, pixels))
KV_HAND_ON(glTexImage3D,
           (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,
            GLint border, GLenum format, GLenum type, const GLvoid* pixels),
           (target, level, internalFormat, width, height, depth, border, format, type, pixels))
KV_HAND_ON(glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))
KV_HAND_ON(glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
KV_HAND_ON(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
KV_HAND_ON(glWindowPos2i, (GLint x, GLint y), (x, y))

}  // extern "C"
