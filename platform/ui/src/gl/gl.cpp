// OpenGL surfaces: pixel formats, EGL contexts in one share group, the
// per-window attachments and per-context framebuffer objects, swaps and the
// composite into window surfaces, and per-context display-list numbers.
//
// Invariants
//  - The root context is made first and destroyed never; every other context
//    shares with it. Window attachments are made while some context of the
//    group is current, so every context can attach them.
//  - A Drawable's renderbuffers have the window's client size as of its
//    generation; an Fbo whose generation differs re-attaches before use.
//  - Every list the driver compiles through newList/endList is long enough
//    to keep its own storage there (see padList); one compiled through
//    newStateList is not, while the share group holds fewer than
//    kMostSmallLists such lists (smallLists counts them). A list the layer
//    records (gl/retained.h) is neither padded nor counted.
//  - A program list number maps to one share-group name for the life of its
//    space. Deleting a list empties that name instead of freeing it, so lists
//    compiled earlier that call the number still reach whatever the number
//    names next, and no other space can be handed the name meanwhile.
//  - Whatever GL state a composite touches (framebuffer bindings, read and
//    draw buffers, scissor, pack state) is what the program had afterwards.
//  - A window is in GlState::unshown exactly while its drawable has unshown
//    or owed rectangles: the front holds what the surface is owed in the
//    unshown ones, the back what the front is owed in the owed ones. Every
//    reader or writer of a window surface's client area calls
//    core::glSurfaceWanted first, and whatever reads or draws the front
//    first copies what the front is owed.
#define GL_GLEXT_PROTOTYPES 1
#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "gdi/gdi_internal.h"
#include "gl/retained.h"
#include "kvui/gl.h"
#include "menu/hooks.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvui {

struct ListSpace {
    struct Entry {
        GLuint name = 0;  // 0: the number has no entry
        bool defined = false;
        bool small = false;  // compiled without padding and not emptied since
    };
    // The entries by program number, looked up on every call, compile and
    // test of a list: a figure's draw is a few microseconds, and a hash
    // lookup among 100,000 numbers (a node each) missed the cache for a
    // good part of that. Numbers are figure keys and the state lists' few,
    // dense in runs: pages of consecutive numbers, the last page used kept.
    class Table {
    public:
        // The number's entry, null when it has none.
        Entry* find(uint32_t n) {
            Page* p = page(n, false);
            Entry* e = p ? &p->entries[n & kMask] : nullptr;
            return e && e->name != 0 ? e : nullptr;
        }
        bool contains(uint32_t n) { return find(n) != nullptr; }
        // The number's entry, made empty (name 0) when it had none; it
        // counts as one once it is given a name.
        Entry& slot(uint32_t n) { return page(n, true)->entries[n & kMask]; }
        template <class Visit>
        void forEach(Visit visit) {
            for (auto& [first, p] : pages_)
                for (Entry& e : p->entries)
                    if (e.name != 0) visit(e);
        }
        void clear() {
            pages_.clear();
            last_ = nullptr;
        }

    private:
        static constexpr uint32_t kBits = 10, kMask = (1u << kBits) - 1;
        struct Page {
            Entry entries[1u << kBits];
        };
        Page* page(uint32_t n, bool make) {
            const uint32_t first = n >> kBits;
            if (last_ && lastFirst_ == first) return last_;
            auto it = pages_.find(first);
            if (it == pages_.end()) {
                if (!make) return nullptr;
                it = pages_.emplace(first, std::make_unique<Page>()).first;
            }
            lastFirst_ = first;
            last_ = it->second.get();
            return last_;
        }
        std::unordered_map<uint32_t, std::unique_ptr<Page>> pages_;
        uint32_t lastFirst_ = 0;
        Page* last_ = nullptr;
    };
    Table lists;
};

struct Fbo {
    GLuint name = 0;
    int generation = -1;
    GLenum drawMode = GL_BACK;
    GLenum readMode = GL_BACK;
};

// What a DC draws into: a window (its client area) or the bitmap selected
// into a memory DC. key names the attachments: the Hwnd or the bitmap.
struct GlTarget {
    const void* key = nullptr;
    Hwnd hwnd = nullptr;
    BitmapData* bitmap = nullptr;
    int format = 0;
};

struct GlContext {
    EGLContext egl = EGL_NO_CONTEXT;
    int format = 0;
    std::shared_ptr<ListSpace> space;
    std::map<const void*, Fbo> fbos;
    std::vector<GLuint> staleFbos;  // of destroyed windows, deleted when next current
    uint32_t listBase = 0;
    bool everCurrent = false;
    bool compiling = false;
    bool padded = false;  // the list being compiled gets padList
    uint32_t compilingList = 0;
    HDC dc = nullptr;
    GlTarget target;
};

namespace {

struct Drawable {
    Hwnd hwnd = nullptr;
    BitmapData* bitmap = nullptr;
    int format = 0;
    PIXELFORMATDESCRIPTOR pfd{};
    int width = 0;
    int height = 0;
    int generation = 0;
    GLuint front = 0, back = 0, depth = 0;
    bool frontDirty = false;
    // Where the front was drawn on since it last became dirty, as its
    // drawers told (GL coordinates); any untold drawing reads back whole.
    std::vector<Rect> damage;
    bool damageWhole = false;
    std::vector<Rect> hints;  // GL coordinates
    // Rows read back for a composite, kept so that a frame neither
    // allocates nor clears a window's worth of pixels.
    std::vector<uint32_t> readback;
    // Rectangles of the front (GL coordinates) swapped or presented since
    // the window's surface last took them, and the client origin they go
    // to: a frame nobody looks at is never read back.
    std::vector<Rect> unshown;
    Point unshownAt{};
    // Rectangles swapped (GL coordinates) whose copy from the back to the
    // front waits until the front is looked at, read or drawn on: a run of
    // small drawings, each swapped, is copied and presented once, not once
    // a drawing (each copy waits for the driver to finish drawing).
    std::vector<Rect> owed;
    // A rectangle of the back (colour and depth) kept by keepBack, valid
    // for the attachments of its generation.
    struct Kept {
        uint64_t token = 0;
        int generation = -1;
        Rect rect{};
        GLuint colour = 0, depth = 0;
        int width = 0, height = 0;  // of the renderbuffers
    } kept;
};

struct GlState {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool tried = false;
    std::unique_ptr<GlContext> root;
    std::set<GlContext*> contexts;
    std::vector<std::unique_ptr<GlContext>> owned;
    GlContext* current = nullptr;
    std::map<Hwnd, int> windowFormats;
    std::map<const DeviceContext*, int> memoryFormats;
    std::map<const void*, Drawable> drawables;
    std::vector<PIXELFORMATDESCRIPTOR> table;  // test override
    std::function<bool(int)> refuse;
    std::set<Hwnd> unshown;  // windows whose drawable holds unshown or owed rectangles
    int smallLists = 0;      // entries of all spaces marked small
    uint64_t compiled = 0;   // lists opened by newList
    std::vector<GLuint> spareNames;  // made by the driver for lists, not yet handed out
    // The program number each share-group name stands for in its space (a
    // name belongs to one space), by name: a list copied from another
    // context calls the same numbers in its own.
    std::vector<uint32_t> numberOfName;
    // Contexts are released without a flush where the driver allows it
    // (unflushedRelease): switching between windows' contexts then no longer
    // hands each one's drawing to the rasterizer. What a context drew stays
    // queued in it, so the context last bound on each drawable is kept, and
    // flushed before another context binds the drawable.
    bool unflushedRelease = false;
    std::unordered_map<const void*, GlContext*> drawer;
};

GlState& st() {
    static auto* s = new GlState;
    return *s;
}

// ---- the format table -------------------------------------------------------

PIXELFORMATDESCRIPTOR makeFormat(uint32_t flags, int colour, int alpha, int depth) {
    PIXELFORMATDESCRIPTOR p{};
    p.dwFlags = flags;
    p.iPixelType = PFD_TYPE_RGBA;
    p.cColorBits = static_cast<uint8_t>(colour);
    p.cRedBits = p.cGreenBits = p.cBlueBits = 8;
    p.cRedShift = 16;
    p.cGreenShift = 8;
    p.cBlueShift = 0;
    p.cAlphaBits = static_cast<uint8_t>(alpha);
    p.cAlphaShift = alpha ? 24 : 0;
    p.cDepthBits = static_cast<uint8_t>(depth);
    p.cStencilBits = depth == 24 ? 8 : 0;
    p.iLayerType = PFD_MAIN_PLANE;
    return p;
}

const std::vector<PIXELFORMATDESCRIPTOR>& builtInFormats() {
    static const std::vector<PIXELFORMATDESCRIPTOR> formats = [] {
        std::vector<PIXELFORMATDESCRIPTOR> v;
        constexpr uint32_t kWindow =
            PFD_DOUBLEBUFFER | PFD_SWAP_COPY | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT;
        constexpr uint32_t kBitmap =
            PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI | PFD_GENERIC_FORMAT;
        for (uint32_t flags : {kWindow, kBitmap})
            for (int colour : {32, 24})
                for (int alpha : {8, 0})
                    for (int depth : {32, 24, 16}) v.push_back(makeFormat(flags, colour, alpha, depth));
        return v;
    }();
    return formats;
}

const std::vector<PIXELFORMATDESCRIPTOR>& formats() { return st().table.empty() ? builtInFormats() : st().table; }

// ---- EGL ---------------------------------------------------------------------

EGLContext makeEglContext(EGLContext share) {
    const EGLint attrs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                            st().unflushedRelease ? EGL_CONTEXT_RELEASE_BEHAVIOR_KHR : EGL_NONE,
                            EGL_CONTEXT_RELEASE_BEHAVIOR_NONE_KHR, EGL_NONE};
    EGLContext c = eglCreateContext(st().display, EGL_NO_CONFIG_KHR, share, attrs);
    gl::retained::contextMade(c);
    return c;
}

bool startEgl() {
    GlState& s = st();
    if (s.root) return true;
    if (s.tried) return false;
    s.tried = true;
    // Mesa's software rasterizer hands every flush to its threads and waits
    // for them; the program flushes after each small drawing (a filed
    // figure, a cursor mark, a highlight), where the hand-over costs many
    // times the drawing. Rasterized in the calling thread, filing 16,000
    // figures takes a tenth of the time and a frame of 100,000 triangles no
    // longer. A value set in the environment is kept; other drivers ignore it.
    setenv("LP_NUM_THREADS", "0", 0);
#ifdef __GLIBC__
    // The rasterizer frees its scene's memory (megabytes) after each flush;
    // with the C library's default thresholds the freed top of the heap went
    // back to the system every time and the next scene faulted it in again
    // page by page (a third of highlighting 64,000 figures). Up to 64 MiB of
    // free heap is kept, and blocks up to 32 MiB come from the heap. Values
    // set in the environment are kept.
    if (!getenv("MALLOC_TRIM_THRESHOLD_")) mallopt(M_TRIM_THRESHOLD, 64 << 20);
    if (!getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return false;
    s.display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) return false;
    if (!eglBindAPI(EGL_OPENGL_API)) return false;
    const char* extensions = eglQueryString(s.display, EGL_EXTENSIONS);
    s.unflushedRelease = extensions && std::strstr(extensions, "EGL_KHR_context_flush_control") != nullptr;
    auto root = std::make_unique<GlContext>();
    root->egl = makeEglContext(EGL_NO_CONTEXT);
    if (root->egl == EGL_NO_CONTEXT) return false;
    root->space = std::make_shared<ListSpace>();
    s.root = std::move(root);
    return true;
}

bool eglCurrent(GlContext* c) {
    EGLContext e = c ? c->egl : EGL_NO_CONTEXT;
    return eglMakeCurrent(st().display, EGL_NO_SURFACE, EGL_NO_SURFACE, e) == EGL_TRUE;
}

// Context c, current, takes the drawable of key: what another context drew
// there and still holds queued goes to the rasterizer first, so that the
// drawable sees both in the order they were drawn.
void takeDrawable(GlContext* c, const void* key) {
    GlState& s = st();
    if (!s.unflushedRelease) return;
    GlContext*& last = s.drawer[key];
    if (last && last != c && eglCurrent(last)) {
        glFlush();
        eglCurrent(c);
    }
    last = c;
}

// ---- drawables ----------------------------------------------------------------

Hwnd windowOfDc(HDC dc) {
    if (!dc || !isLiveDC(dc) || dc->memory || !dc->owner) return nullptr;
    auto hwnd = static_cast<Hwnd>(const_cast<void*>(dc->owner));
    return isWindow(hwnd) ? hwnd : nullptr;
}

GLenum depthFormat(int bits) {
    if (bits >= 32) return GL_DEPTH_COMPONENT32;
    if (bits >= 24) return GL_DEPTH24_STENCIL8;
    return GL_DEPTH_COMPONENT16;
}

void storeRenderbuffers(Drawable& d) {
    const int w = std::max(d.width, 1), h = std::max(d.height, 1);
    auto store = [&](GLuint& rb, GLenum fmt) {
        if (!rb) glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, fmt, w, h);
    };
    store(d.front, GL_RGBA8);
    if (d.pfd.dwFlags & PFD_DOUBLEBUFFER) store(d.back, GL_RGBA8);
    if (d.pfd.cDepthBits) store(d.depth, depthFormat(d.pfd.cDepthBits));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    ++d.generation;
}

// Drops what belongs to destroyed windows; a context must be current.
void sweepDestroyed() {
    GlState& s = st();
    for (auto it = s.drawables.begin(); it != s.drawables.end();) {
        const Drawable& d = it->second;
        if (d.hwnd ? isWindow(d.hwnd) : isLive(d.bitmap)) {
            ++it;
            continue;
        }
        GLuint rbs[5] = {it->second.front, it->second.back, it->second.depth, it->second.kept.colour,
                         it->second.kept.depth};
        glDeleteRenderbuffers(5, rbs);
        auto park = [&](GlContext* c) {
            auto f = c->fbos.find(it->first);
            if (f == c->fbos.end()) return;
            c->staleFbos.push_back(f->second.name);
            c->fbos.erase(f);
        };
        park(s.root.get());
        for (GlContext* c : s.contexts) park(c);
        s.drawer.erase(it->first);
        if (it->second.hwnd) s.unshown.erase(it->second.hwnd);
        it = s.drawables.erase(it);
    }
    for (auto it = s.windowFormats.begin(); it != s.windowFormats.end();)
        it = isWindow(it->first) ? std::next(it) : s.windowFormats.erase(it);
    for (auto it = s.memoryFormats.begin(); it != s.memoryFormats.end();)
        it = isLiveDC(it->first) ? std::next(it) : s.memoryFormats.erase(it);
}

Drawable* drawableOf(const void* key) {
    auto it = st().drawables.find(key);
    return it == st().drawables.end() ? nullptr : &it->second;
}

void showWith(GlContext* c, Drawable& d);

// The target's drawable at its present size; c must be current.
Drawable* syncTarget(const GlTarget& t, GlContext* c) {
    GlState& s = st();
    if (!t.key || !t.format || t.format > static_cast<int>(formats().size())) return nullptr;
    int width = 0, height = 0;
    if (t.hwnd) {
        Rect client;
        if (!getClientRect(t.hwnd, &client)) return nullptr;
        width = client.width();
        height = client.height();
    } else {
        if (!isLive(t.bitmap)) return nullptr;
        width = t.bitmap->width;
        height = t.bitmap->height;
    }
    Drawable& d = s.drawables[t.key];
    if (d.format == 0) {
        d.hwnd = t.hwnd;
        d.bitmap = t.bitmap;
        d.format = t.format;
        d.pfd = formats()[static_cast<size_t>(t.format - 1)];
        d.width = width;
        d.height = height;
        storeRenderbuffers(d);
    } else if (d.width != width || d.height != height) {
        if (!d.unshown.empty() || !d.owed.empty()) showWith(c, d);  // the attachments' contents go
        d.width = width;
        d.height = height;
        d.hints.clear();
        storeRenderbuffers(d);
    }
    return &d;
}

GLenum attachmentsFor(const Drawable& d, GLenum mode, GLenum out[2]) {
    const bool dbl = (d.pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
    switch (mode) {
    case GL_FRONT:
    case GL_FRONT_LEFT:
    case GL_LEFT: out[0] = GL_COLOR_ATTACHMENT0; return 1;
    case GL_BACK:
    case GL_BACK_LEFT:
        out[0] = dbl ? GL_COLOR_ATTACHMENT1 : GL_COLOR_ATTACHMENT0;  // single buffer: the front
        return 1;
    case GL_FRONT_AND_BACK:
        out[0] = GL_COLOR_ATTACHMENT0;
        if (!dbl) return 1;
        out[1] = GL_COLOR_ATTACHMENT1;
        return 2;
    default: out[0] = GL_NONE; return 1;
    }
}

bool includesFront(GLenum mode) {
    return mode == GL_FRONT || mode == GL_FRONT_LEFT || mode == GL_LEFT || mode == GL_FRONT_AND_BACK;
}

void applyBuffers(const Drawable& d, const Fbo& f) {
    GLenum draw[2];
    glDrawBuffers(static_cast<GLsizei>(attachmentsFor(d, f.drawMode, draw)), draw);
    GLenum read[2];
    attachmentsFor(d, f.readMode == GL_FRONT_AND_BACK ? GL_FRONT : f.readMode, read);
    glReadBuffer(read[0]);
}

// Binds the context's framebuffer object on the window, making or
// re-attaching it as needed. The context must be current.
Fbo* bindFbo(GlContext* c, const void* key, Drawable& d) {
    takeDrawable(c, key);
    Fbo& f = c->fbos[key];
    if (!f.name) {
        glGenFramebuffers(1, &f.name);
        const bool dbl = (d.pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
        f.drawMode = f.readMode = dbl ? GL_BACK : GL_FRONT;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, f.name);
    if (f.generation != d.generation) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.front);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, d.back);
        const bool stencil = d.pfd.cDepthBits == 24;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, d.depth);
        applyBuffers(d, f);
        f.generation = d.generation;
    }
    return &f;
}

// Copies n pixels without their alpha byte, two at a time where it can.
void copyOpaque(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        uint64_t pair;
        std::memcpy(&pair, src + i, 8);
        pair &= 0x00FFFFFF00FFFFFFull;
        std::memcpy(dst + i, &pair, 8);
    }
    if (i < n) dst[i] = src[i] & 0xFFFFFFu;
}

// Turns n pixels read as the bytes R, G, B, A into surface words 0x00RRGGBB,
// in place. (Mesa reads its RGBA attachments as bytes at copying speed, and
// the alpha byte has to be cleared in any case.)
void rgbaToOpaqueBase(uint32_t* p, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFF), mid = _mm_set1_epi32(0xFF00);
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i r = _mm_slli_epi32(_mm_and_si128(v, low), 16);
        const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(r, b), _mm_and_si128(v, mid)));
    }
#endif
    for (; i < n; ++i) p[i] = (p[i] & 0xFFu) << 16 | (p[i] & 0xFF00u) | (p[i] >> 16 & 0xFFu);
}

#if defined(__x86_64__) && defined(__GNUC__)
// One byte shuffle for eight pixels: the pass runs over both windows whole
// at every look, a third of the look's time with the shifts above.
__attribute__((target("avx2"))) void rgbaToOpaqueAvx2(uint32_t* p, int n) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128, 2, 1, 0,
                                           -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(p + i);
        _mm256_storeu_si256(at, _mm256_shuffle_epi8(_mm256_loadu_si256(at), order));
    }
    rgbaToOpaqueBase(p + i, n - i);
}
#endif

void rgbaToOpaque(uint32_t* p, int n) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return rgbaToOpaqueAvx2(p, n);
#endif
    rgbaToOpaqueBase(p, n);
}

// Copies GL rectangles of the front attachment into the window's surface
// (or the bitmap's pixels), at the client origin `at` when given. The
// context is current with the target's framebuffer object bound. notify:
// tell the backend what changed (not when the change was told at the swap).
void composite(Drawable& d, const Fbo& f, const std::vector<Rect>& rects, const Point* at = nullptr,
               bool notify = true) {
    PixelView view;
    Point origin{};
    if (d.hwnd) {
        Surface* surface = windowSurface(d.hwnd);
        if (!surface) return;
        view = PixelView{surface->pixels.data(), surface->stride, surface->width, surface->height};
        origin = at ? *at : clientOrigin(d.hwnd);
    } else {
        if (!isLive(d.bitmap)) return;
        view = d.bitmap->view();
    }
    if (!view.origin) return;
    GLint packBuffer = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    for (GLenum p : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE}) glPixelTransferf(p, 1.0f);
    for (GLenum p : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS}) glPixelTransferf(p, 0.0f);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    static const bool packInvert = [] {
        const auto* e = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return e && std::strstr(e, "GL_MESA_pack_invert") != nullptr;
    }();
    constexpr int kBandPixels = 64 * 1024;  // 256 KiB
    std::vector<uint32_t>& rows = d.readback;
    Rect drawn{};
    for (Rect r : rects) {
        r = intersect(r, Rect{0, 0, d.width, d.height});
        if (r.empty()) continue;
        const int x0 = origin.x + r.left, top = origin.y + d.height - r.bottom;
        if (packInvert && std::endian::native == std::endian::little && view.stride > 0 && x0 >= 0 &&
            origin.x + r.right <= view.width && top >= 0 && top + r.height() <= view.height) {
            // The rows land in the surface top row first, a band at a time
            // so that the pass putting them in order finds them in cache.
            glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
            glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(view.stride));
            const int band = std::max(1, kBandPixels / r.width());
            for (int gy = r.bottom; gy > r.top;) {
                const int count = std::min(band, gy - r.top);
                gy -= count;
                const int y0 = top + (r.bottom - gy - count);
                glReadPixels(r.left, gy, r.width(), count, GL_RGBA, GL_UNSIGNED_BYTE, view.row(y0) + x0);
                for (int y = y0; y < y0 + count; ++y) rgbaToOpaque(view.row(y) + x0, r.width());
            }
            glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            drawn = unite(drawn, Rect{r.left, d.height - r.bottom, r.right, d.height - r.top});
            continue;
        }
        const size_t pixels = static_cast<size_t>(r.width()) * static_cast<size_t>(r.height());
        if (rows.size() < pixels) rows.resize(pixels);
        glReadPixels(r.left, r.top, r.width(), r.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        for (int gy = r.top; gy < r.bottom; ++gy) {
            const int sy = origin.y + d.height - 1 - gy;
            if (sy < 0 || sy >= view.height) continue;
            const uint32_t* src = rows.data() + static_cast<size_t>(gy - r.top) * static_cast<size_t>(r.width());
            uint32_t* dst = view.row(sy);
            const int x1 = std::min(view.width, origin.x + r.right);
            const int from = std::max(0, x0);
            if (x1 > from) copyOpaque(dst + from, src + (from - x0), x1 - from);
        }
        drawn = unite(drawn, Rect{r.left, d.height - r.bottom, r.right, d.height - r.top});
    }
    glPopAttrib();
    glPopClientAttrib();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    applyBuffers(d, f);
    if (drawn.empty() || !notify) return;
    if (d.hwnd) {
        noteSurfaceDrawn(d.hwnd, drawn);
    } else if (d.bitmap->isDib && !d.bitmap->direct) {
        d.bitmap->push(RECT{drawn.left, drawn.top, drawn.right, drawn.bottom});
    }
}

// Copies GL rectangles of the back attachment to the front.
void copyBackToFront(const Drawable& d, const Fbo& f, const std::vector<Rect>& rects) {
    if (!(d.pfd.dwFlags & PFD_DOUBLEBUFFER)) return;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    const GLenum front = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &front);
    for (Rect r : rects) {
        r = intersect(r, Rect{0, 0, d.width, d.height});
        if (r.empty()) continue;
        glBlitFramebuffer(r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (scissor) glEnable(GL_SCISSOR_TEST);
    applyBuffers(d, f);
}

// Whether drawing can reach the window's front without a call of ours in
// between: a single buffer, or some context drawing to the front.
bool frontDrawnDirectly(const void* key, const Drawable& d) {
    if (!(d.pfd.dwFlags & PFD_DOUBLEBUFFER)) return true;
    auto drawsFront = [&](const GlContext* c) {
        auto it = c->fbos.find(key);
        return it != c->fbos.end() && includesFront(it->second.drawMode);
    };
    GlState& s = st();
    if (drawsFront(s.root.get())) return true;
    return std::any_of(s.contexts.begin(), s.contexts.end(), drawsFront);
}

// Keeps the window in GlState::unshown while its drawable is owed anything.
void noteOwing(const Drawable& d) {
    if (!d.hwnd) return;
    if (d.unshown.empty() && d.owed.empty()) st().unshown.erase(d.hwnd);
    else st().unshown.insert(d.hwnd);
}

void present(const void* key, Drawable& d, Fbo& f, const std::vector<Rect>& rects);

// The owed rectangles copied to the front and presented; the context is
// current with the drawable's framebuffer object f bound.
void payOwed(Drawable& d, Fbo& f) {
    if (d.owed.empty()) return;
    std::vector<Rect> rects;
    rects.swap(d.owed);
    copyBackToFront(d, f, rects);
    present(d.hwnd, d, f, rects);
    noteOwing(d);
}

// Reads the owed and unshown rectangles into the window's surface; c is
// current. The program's framebuffer bindings stay as they were.
void showWith(GlContext* c, Drawable& d) {
    if (d.unshown.empty() && d.owed.empty()) {
        noteOwing(d);
        return;
    }
    GLint drawFb = 0, readFb = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
    Fbo* f = bindFbo(c, d.hwnd, d);
    payOwed(d, *f);
    std::vector<Rect> rects;
    rects.swap(d.unshown);
    noteOwing(d);
    if (!rects.empty()) composite(d, *f, rects, &d.unshownAt, false);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFb));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFb));
}

// showWith on a context of the group: the current one when it draws to the
// window and is not compiling a list (the read back must not go into it),
// else the root for the moment.
void showUnshown(Drawable& d) {
    GlState& s = st();
    if ((d.unshown.empty() && d.owed.empty()) || !s.root || !d.hwnd || !isWindow(d.hwnd)) {
        d.unshown.clear();
        d.owed.clear();
        noteOwing(d);
        return;
    }
    GlContext* c = s.current && s.current->target.key == d.hwnd && !s.current->compiling ? s.current : s.root.get();
    const bool borrowed = c != s.current;
    if (borrowed && !eglCurrent(c)) return;
    showWith(c, d);
    if (borrowed) {
        if (s.current) {
            eglCurrent(s.current);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            eglCurrent(nullptr);
        }
    }
}

// r, not empty, added to a list of rectangles: the last kNearest of them
// that r takes in go; with skipHeld, r itself is dropped (false) when one of
// them takes it in. Only the last ones are looked at, so that a run of
// thousands of small rectangles costs each the same.
bool addNear(std::vector<Rect>& list, const Rect& r, bool skipHeld) {
    constexpr size_t kNearest = 16;
    auto within = [](const Rect& inner, const Rect& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    const auto nearest = list.end() - static_cast<std::ptrdiff_t>(std::min(list.size(), kNearest));
    if (skipHeld && std::any_of(nearest, list.end(), [&](const Rect& o) { return within(r, o); })) return false;
    list.erase(std::remove_if(nearest, list.end(), [&](const Rect& o) { return within(o, r); }), list.end());
    list.push_back(r);
    return true;
}

// After a swap or present of rects: a window's surface takes them when it
// is next looked at, unless drawing may reach the front meanwhile (then at
// once, as a bitmap's pixels always do). The backend hears of the change now.
void present(const void* key, Drawable& d, Fbo& f, const std::vector<Rect>& rects) {
    constexpr size_t kMostUnshown = 32;
    const bool now = !d.hwnd || frontDrawnDirectly(key, d);
    const Point at = d.hwnd ? clientOrigin(d.hwnd) : Point{};
    if (!d.unshown.empty() && (now || at != d.unshownAt || d.unshown.size() >= kMostUnshown)) {
        std::vector<Rect> older;
        older.swap(d.unshown);
        noteOwing(d);
        composite(d, f, older, &d.unshownAt, false);
    }
    if (now) {
        composite(d, f, rects);
        return;
    }
    Rect drawn{};
    for (Rect r : rects) {
        r = intersect(r, Rect{0, 0, d.width, d.height});
        if (r.empty()) continue;
        // A rectangle taking in an older one reads it again in any case.
        addNear(d.unshown, r, false);
        drawn = unite(drawn, Rect{r.left, d.height - r.bottom, r.right, d.height - r.top});
    }
    if (d.unshown.empty()) return;
    d.unshownAt = at;
    noteOwing(d);
    noteSurfaceDrawn(d.hwnd, drawn);
}

// A swap of rects kept back (gl::swapLater): a window's, double-buffered,
// whose front nothing draws on directly. The backend hears of the change
// now; the copy is made when the front is next wanted. A rectangle taken
// in by one of the last owed is dropped, and takes in those it holds (a
// drawing swapped again in place: addNear). Past kMostOwed they are copied
// now (never the box round them: that would show what no swap showed).
bool owe(const void* key, Drawable& d, const std::vector<Rect>& rects) {
    constexpr size_t kMostOwed = 4096;
    if (!d.hwnd || frontDrawnDirectly(key, d) || d.frontDirty) return false;
    Rect drawn{};
    for (Rect r : rects) {
        r = intersect(r, Rect{0, 0, d.width, d.height});
        if (r.empty() || !addNear(d.owed, r, true)) continue;
        drawn = unite(drawn, Rect{r.left, d.height - r.bottom, r.right, d.height - r.top});
    }
    if (d.owed.size() > kMostOwed) return false;
    noteOwing(d);
    if (!drawn.empty()) noteSurfaceDrawn(d.hwnd, drawn);
    return true;
}

// Runs fn with a context of the group current and bound on the window: the
// current context when it draws there, else the root for the moment.
template <class Fn>
bool onTarget(const GlTarget& t, Fn fn) {
    GlState& s = st();
    if (!s.root) return false;
    GlContext* c = s.current && s.current->target.key == t.key ? s.current : s.root.get();
    const bool borrowed = c != s.current;
    if (borrowed && !eglCurrent(c)) return false;
    bool ok = false;
    if (Drawable* d = syncTarget(t, c)) {
        Fbo* f = bindFbo(c, t.key, *d);
        fn(*d, *f);
        ok = true;
    }
    if (borrowed) {
        if (s.current) {
            eglCurrent(s.current);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            eglCurrent(nullptr);
        }
    }
    return ok;
}

// The current context's drawable and framebuffer object, synced.
bool currentTarget(Drawable** d, Fbo** f) {
    GlContext* c = st().current;
    if (!c || !c->target.key) return false;
    if (c->target.hwnd && !isWindow(c->target.hwnd)) return false;
    Drawable* dr = syncTarget(c->target, c);
    if (!dr) return false;
    *f = bindFbo(c, c->target.key, *dr);
    *d = dr;
    return true;
}

// Mesa keeps a list shorter than one block of its instruction store (256
// words) in a store shared by all small lists, whose allocator walks the
// words in use from the lowest partly used group of 32 to a free run: as
// almost every list ends in such a group, each compile walks all the lists
// held, so filing, redrawing or editing n figures costs n squared (first
// compiles as well as compiles in place). A list of at least one block keeps
// its own storage (about 2 KiB). The padding is run by every call of the
// list, so it is made of the longest command that does nothing: a product
// with the identity (17 words), which Mesa drops after comparing it; the
// shortest (pass-through tokens) took 128 steps a call and showed in
// feedback mode. It changes no matrix on any stack, in any mode. An emptied
// list (one word) stays small, as the store's single-word allocations take
// the next free bit without a walk. State lists, called inside every
// figure's list and few in number, stay small (newStateList).
void padList() {
    // A command goes to a new block unless 3 words stay free after it in the
    // current one: after 14 products (238 words) a 15th never fits.
    constexpr int kProducts = 15;
    static const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < kProducts; ++i) glMultMatrixf(kIdentity);
}

// A name of the share group for a new list number. The driver is asked for
// names a block at a time: each request ends the driver's run of queued
// vertices, so asking once a list broke every run of figures drawn between
// compiles into a draw each. The spare names are empty lists of the group.
GLuint newListName() {
    constexpr int kBlock = 256;
    auto& spare = st().spareNames;
    if (spare.empty()) {
        const GLuint first = glGenLists(kBlock);
        if (!first) return glGenLists(1);
        for (GLuint n = first + kBlock; n-- > first;) spare.push_back(n);
    }
    const GLuint name = spare.back();
    spare.pop_back();
    return name;
}

void noteName(GLuint name, uint32_t list) {
    auto& numbers = st().numberOfName;
    if (name >= numbers.size()) numbers.resize(std::max<size_t>(name + 1, numbers.size() + numbers.size() / 2));
    numbers[name] = list;
}

GLuint mapList(GlContext* c, uint32_t list, bool define) {
    auto& e = c->space->lists.slot(list);
    if (!e.name) {
        e.name = newListName();
        noteName(e.name, list);
    }
    if (define) e.defined = true;
    return e.name;
}

GlTarget targetOfDc(HDC dc) {
    GlTarget t;
    if (Hwnd hwnd = windowOfDc(dc)) {
        auto it = st().windowFormats.find(hwnd);
        t.key = hwnd;
        t.hwnd = hwnd;
        t.format = it == st().windowFormats.end() ? 0 : it->second;
        return t;
    }
    if (!dc || !isLiveDC(dc) || !dc->memory) return t;
    auto it = st().memoryFormats.find(dc);
    BitmapData* b = dc->st.bitmap;
    if (it == st().memoryFormats.end() || !b || b == stockMonoBitmap() || b->mono) return t;
    t.key = b;
    t.bitmap = b;
    t.format = it->second;
    return t;
}

int formatOfDc(HDC dc) {
    if (Hwnd hwnd = windowOfDc(dc)) {
        auto it = st().windowFormats.find(hwnd);
        return it == st().windowFormats.end() ? 0 : it->second;
    }
    if (!dc || !isLiveDC(dc)) return 0;
    auto it = st().memoryFormats.find(dc);
    return it == st().memoryFormats.end() ? 0 : it->second;
}

// Each allocation in the driver's small store walks the lists it holds, so
// a state list is padded after all once the share group holds this many.
constexpr int kMostSmallLists = 1024;

void markSmall(ListSpace::Entry& e, bool small) {
    if (e.small == small) return;
    e.small = small;
    st().smallLists += small ? 1 : -1;
}

void deleteSpaceLists(ListSpace& space) {
    space.lists.forEach([](ListSpace::Entry& e) {
        markSmall(e, false);
        glDeleteLists(e.name, 1);
    });
    space.lists.clear();
}

void openList(uint32_t list, uint32_t mode, bool state) {
    GlContext* c = st().current;
    if (!c) return;
    if (list == 0) {
        glNewList(0, mode);  // let GL report the error
        return;
    }
    // Opened inside another compile, the driver refuses it and the commands
    // and the end go to the outer list, which is padded.
    const bool nested = c->compiling;
    if (!state) ++st().compiled;
    glNewList(mapList(c, list, true), mode);
    c->compiling = true;
    c->padded = !state || nested || st().smallLists >= kMostSmallLists;
    if (!nested) c->compilingList = list;
}

}  // namespace

// A window's drawable follows its client size when the window is resized,
// as a window-system surface would: the current context, when it draws
// there, stays bound on the new attachments; any other context re-attaches
// when it next binds.
void core::glClientResized(Hwnd hwnd) {
    auto it = st().drawables.find(hwnd);
    if (it == st().drawables.end()) return;
    GlTarget t;
    t.key = hwnd;
    t.hwnd = hwnd;
    t.format = it->second.format;
    onTarget(t, [](Drawable&, Fbo&) {});
}

void core::glSurfaceWanted(Hwnd hwnd) {
    GlState& s = st();
    if (s.unshown.empty() || !s.unshown.count(hwnd)) return;
    if (Drawable* d = drawableOf(hwnd)) {
        showUnshown(*d);
    } else {
        s.unshown.erase(hwnd);
    }
}

// ---- pixel formats -------------------------------------------------------------

int DescribePixelFormat(HDC dc, int format, uint32_t size, PIXELFORMATDESCRIPTOR* out) {
    if (!dc || !isLiveDC(dc)) return 0;
    const auto& table = formats();
    const int n = static_cast<int>(table.size());
    if (format < 1 || format > n) return 0;
    if (out) std::memcpy(out, &table[static_cast<size_t>(format - 1)], std::min<size_t>(size, sizeof(*out)));
    return n;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    if (!dc || !isLiveDC(dc) || !request) return 0;
    constexpr uint32_t kRequired =
        PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI | PFD_STEREO;
    const uint32_t need = request->dwFlags & kRequired;
    const auto& table = formats();
    int best = 0;
    long bestScore = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& p = table[i];
        if ((p.dwFlags & need) != need || p.iPixelType != request->iPixelType) continue;
        // Short colour or depth weighs most, then distance, then the hints.
        auto gap = [](int have, int want) { return have < want ? 1000L * (want - have) : long(have - want); };
        long score = gap(p.cColorBits, request->cColorBits) * 4 + gap(p.cDepthBits, request->cDepthBits) * 2 +
                     gap(p.cAlphaBits, request->cAlphaBits);
        const uint32_t hints = PFD_SWAP_COPY | PFD_GENERIC_FORMAT;
        score += 10L * __builtin_popcount((p.dwFlags ^ request->dwFlags) & request->dwFlags & hints);
        if (!(request->dwFlags & PFD_DOUBLEBUFFER) && (p.dwFlags & PFD_DOUBLEBUFFER)) score += 5;
        if (!best || score < bestScore) {
            best = static_cast<int>(i) + 1;
            bestScore = score;
        }
    }
    return best;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!dc || !isLiveDC(dc)) return 0;
    if (format < 1 || format > static_cast<int>(formats().size())) return 0;
    if (st().refuse && st().refuse(format)) return 0;
    const int set = formatOfDc(dc);
    if (set) return set == format;
    if (Hwnd hwnd = windowOfDc(dc)) {
        if (!(formats()[static_cast<size_t>(format - 1)].dwFlags & PFD_DRAW_TO_WINDOW)) return 0;
        st().windowFormats[hwnd] = format;
        return 1;
    }
    if (!dc->memory) return 0;
    if (!(formats()[static_cast<size_t>(format - 1)].dwFlags & PFD_DRAW_TO_BITMAP)) return 0;
    st().memoryFormats[dc] = format;
    return 1;
}

int GetPixelFormat(HDC dc) { return formatOfDc(dc); }

// ---- contexts -------------------------------------------------------------------

HGLRC wglCreateContext(HDC dc) {
    const int format = targetOfDc(dc).format;
    if (!format || !startEgl()) return nullptr;
    GlState& s = st();
    auto c = std::make_unique<GlContext>();
    c->egl = makeEglContext(s.root->egl);
    if (c->egl == EGL_NO_CONTEXT) return nullptr;
    c->format = format;
    c->space = std::make_shared<ListSpace>();
    GlContext* raw = c.get();
    s.contexts.insert(raw);
    s.owned.push_back(std::move(c));
    return raw;
}

BOOL wglDeleteContext(HGLRC context) {
    GlState& s = st();
    if (!context || !s.contexts.count(context)) return 0;
    const bool wasCurrent = s.current == context;
    if (!eglCurrent(context)) return 0;
    glFlush();  // what it drew and holds queued
    std::erase_if(s.drawer, [&](const auto& e) { return e.second == context; });
    if (context->space.use_count() == 1) deleteSpaceLists(*context->space);
    for (auto& [hwnd, f] : context->fbos) glDeleteFramebuffers(1, &f.name);
    glDeleteFramebuffers(static_cast<GLsizei>(context->staleFbos.size()), context->staleFbos.data());
    eglCurrent(wasCurrent ? nullptr : s.current);
    if (wasCurrent) s.current = nullptr;
    gl::retained::contextGone(context->egl);
    eglDestroyContext(s.display, context->egl);
    s.contexts.erase(context);
    std::erase_if(s.owned, [&](const auto& p) { return p.get() == context; });
    return 1;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    GlState& s = st();
    if (!context) {
        if (s.current) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            eglCurrent(nullptr);
            s.current->dc = nullptr;
            s.current->target = GlTarget{};
        }
        s.current = nullptr;
        return 1;
    }
    if (!s.contexts.count(context)) return 0;
    const GlTarget target = targetOfDc(dc);
    if (!target.key || target.format != context->format) return 0;
    if (!eglCurrent(context)) return 0;
    if (s.current && s.current != context) {
        s.current->dc = nullptr;
        s.current->target = GlTarget{};
    }
    s.current = context;
    context->dc = dc;
    context->target = target;
    sweepDestroyed();
    if (!context->staleFbos.empty()) {
        glDeleteFramebuffers(static_cast<GLsizei>(context->staleFbos.size()), context->staleFbos.data());
        context->staleFbos.clear();
    }
    Drawable* d = syncTarget(target, context);
    if (!d) return 0;
    bindFbo(context, target.key, *d);
    if (!context->everCurrent) {
        // As with a window-system drawable: viewport and scissor start on the window.
        glViewport(0, 0, d->width, d->height);
        glScissor(0, 0, d->width, d->height);
        context->everCurrent = true;
    }
    return 1;
}

HGLRC wglGetCurrentContext() { return st().current; }
HDC wglGetCurrentDC() { return st().current ? st().current->dc : nullptr; }

void* wglGetProcAddress(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "glAddSwapHintRectWIN") == 0) {
        using Hint = void (*)(int, int, int, int);
        return reinterpret_cast<void*>(static_cast<Hint>(&gl::addSwapHintRect));
    }
    // The layer's own entry points first: a command reached around them
    // would miss a list being recorded, or the client arrays it follows.
    if (void* own = gl::layerEntryPoint(name)) return own;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

namespace {
// SwapBuffers, the copy kept back when later is true and it can wait.
BOOL swap(HDC dc, bool later) {
    const GlTarget target = targetOfDc(dc);
    if (!target.key || !target.format) return 0;
    return onTarget(target, [&](Drawable& d, Fbo& f) {
        std::vector<Rect> rects = d.hints;
        if (rects.empty()) rects.push_back(Rect{0, 0, d.width, d.height});
        d.hints.clear();
        if (!later || !owe(target.key, d, rects)) {
            payOwed(d, f);
            copyBackToFront(d, f, rects);
            present(target.key, d, f, rects);
        }
        d.frontDirty = false;
        d.damage.clear();
        d.damageWhole = false;
    });
}
}  // namespace

BOOL SwapBuffers(HDC dc) { return swap(dc, false); }

namespace gl {
bool swapLater(HDC dc) { return swap(dc, true) != 0; }
}  // namespace gl

namespace gl {

void addSwapHintRect(int x, int y, int width, int height) {
    GlContext* c = st().current;
    if (!c || width <= 0 || height <= 0) return;
    if (Drawable* d = drawableOf(c->target.key)) d->hints.push_back(Rect{x, y, x + width, y + height});
}

bool presentRect(int x, int y, int width, int height) {
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    if (!currentTarget(&d, &f)) return false;
    const std::vector<Rect> rects{Rect{x, y, x + width, y + height}};
    copyBackToFront(*d, *f, rects);
    present(st().current->target.key, *d, *f, rects);
    return true;
}

void drawBuffer(uint32_t mode) {
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    if (!currentTarget(&d, &f)) return;
    if (includesFront(mode)) {
        // What the surface shows is the front as of the last swap, not
        // what is about to be drawn on it.
        if (!d->unshown.empty() || !d->owed.empty()) showUnshown(*d);
        // Drawing not yet flushed, or on the front since the flush, was told nowhere.
        if (d->frontDirty || includesFront(f->drawMode)) d->damageWhole = true;
        else d->damage.clear();
        d->frontDirty = true;
    }
    f->drawMode = mode;
    applyBuffers(*d, *f);
}

void damageFront(int x, int y, int width, int height) {
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    if (!currentTarget(&d, &f) || width <= 0 || height <= 0) return;
    d->damage.push_back(Rect{x, y, x + width, y + height});
}

void readBuffer(uint32_t mode) {
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    if (!currentTarget(&d, &f)) return;
    f->readMode = mode;
    applyBuffers(*d, *f);
}

namespace {
void flushWith(void (*glCall)()) {
    glCall();
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    if (!currentTarget(&d, &f)) return;
    if (!st().current->compiling) payOwed(*d, *f);
    const bool single = !(d->pfd.dwFlags & PFD_DOUBLEBUFFER);
    if (!d->frontDirty && !single && !includesFront(f->drawMode)) return;
    GlState& s = st();
    GlContext* c = s.current;
    std::vector<Rect> rects{Rect{0, 0, d->width, d->height}};
    if (!single && d->frontDirty && !d->damageWhole && !d->damage.empty()) {
        rects = d->damage;
        rects.insert(rects.end(), d->unshown.begin(), d->unshown.end());
    }
    d->damage.clear();
    d->damageWhole = false;
    if (!c->compiling) {
        composite(*d, *f, rects);
    } else {
        // The read back's state changes would go into the list: the root
        // reads for the moment, with its own bindings kept.
        if (!s.root || !eglCurrent(s.root.get())) return;
        GLint drawFb = 0, readFb = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
        Fbo* rf = bindFbo(s.root.get(), c->target.key, *d);
        composite(*d, *rf, rects);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFb));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFb));
        eglCurrent(c);
    }
    d->frontDirty = false;
    d->unshown.clear();
    noteOwing(*d);
}
}  // namespace

void flush() {
    if (st().current) flushWith([] { glFlush(); });
}
void finish() {
    if (st().current) flushWith([] { glFinish(); });
}
void startDrawing() {
    if (const GlContext* c = st().current; c && !c->compiling) glFlush();
}

void readPixels(int x, int y, int width, int height, uint32_t format, uint32_t type, void* pixels) {
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    if (!currentTarget(&d, &f)) return;
    if (includesFront(f->readMode) && !st().current->compiling) payOwed(*d, *f);
    glReadPixels(x, y, width, height, format, type, pixels);
}

void syncDrawable() {
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    currentTarget(&d, &f);
}

namespace {
// The current window's drawable when it has a back attachment and no list
// is compiling; rect clipped to its client area (empty: none).
Drawable* backOf(int x, int y, int width, int height, Rect* rect) {
    Drawable* d = nullptr;
    Fbo* f = nullptr;
    if (!currentTarget(&d, &f) || st().current->compiling || !(d->pfd.dwFlags & PFD_DOUBLEBUFFER)) return nullptr;
    *rect = intersect(Rect{x, y, x + width, y + height}, Rect{0, 0, d->width, d->height});
    return rect->empty() ? nullptr : d;
}

// Whether the driver copies between renderbuffers (GL 4.3 or
// ARB_copy_image), asked once.
bool copiesImages() {
    static const int known = [] {
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        if (major > 4 || (major == 4 && minor >= 3)) return 1;
        GLint n = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &n);
        for (GLint i = 0; i < n; ++i) {
            const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (e && std::strcmp(e, "GL_ARB_copy_image") == 0) return 1;
        }
        return 0;
    }();
    return known == 1;
}
}  // namespace

uint64_t keepBack(int x, int y, int width, int height) {
    Rect r;
    Drawable* d = backOf(x, y, width, height, &r);
    if (!d || !copiesImages()) return 0;
    Drawable::Kept& k = d->kept;
    const int w = r.width(), h = r.height();
    if (k.width < w || k.height < h) {
        k.width = std::max(k.width, w);
        k.height = std::max(k.height, h);
        auto store = [&](GLuint& rb, GLenum fmt) {
            if (!rb) glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            glRenderbufferStorage(GL_RENDERBUFFER, fmt, k.width, k.height);
        };
        store(k.colour, GL_RGBA8);
        if (d->depth) store(k.depth, depthFormat(d->pfd.cDepthBits));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glCopyImageSubData(d->back, GL_RENDERBUFFER, 0, r.left, r.top, 0, k.colour, GL_RENDERBUFFER, 0, 0, 0, 0, w, h, 1);
    if (d->depth)
        glCopyImageSubData(d->depth, GL_RENDERBUFFER, 0, r.left, r.top, 0, k.depth, GL_RENDERBUFFER, 0, 0, 0, 0, w, h,
                           1);
    static uint64_t tokens = 0;
    k.token = ++tokens;
    k.generation = d->generation;
    k.rect = r;
    return k.token;
}

bool restoreBack(uint64_t token) {
    GlContext* c = st().current;
    Drawable* d = c && !c->compiling ? drawableOf(c->target.key) : nullptr;
    if (!d || token == 0 || d->kept.token != token) return false;
    Drawable::Kept& k = d->kept;
    k.token = 0;
    syncDrawable();
    if (k.generation != d->generation) return false;
    const Rect& r = k.rect;
    glCopyImageSubData(k.colour, GL_RENDERBUFFER, 0, 0, 0, 0, d->back, GL_RENDERBUFFER, 0, r.left, r.top, 0, r.width(),
                       r.height(), 1);
    if (d->depth)
        glCopyImageSubData(k.depth, GL_RENDERBUFFER, 0, 0, 0, 0, d->depth, GL_RENDERBUFFER, 0, r.left, r.top, 0,
                           r.width(), r.height(), 1);
    return true;
}

uint64_t backChecksum(int x, int y, int width, int height) {
    Rect r;
    Drawable* d = backOf(x, y, width, height, &r);
    if (!d) return 0;
    GLint packBuffer = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    static std::vector<uint32_t> pixels;
    pixels.assign(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()), 0);
    glReadPixels(r.left, r.top, r.width(), r.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPopClientAttrib();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    // FNV-1a over the pixels and the rectangle; never 0.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const int v : {r.left, r.top, r.right, r.bottom}) mix(static_cast<uint32_t>(v));
    for (const uint32_t p : pixels) mix(p);
    return h == 0 ? 1 : h;
}

uint32_t genLists(int range) {
    GlContext* c = st().current;
    if (!c || range <= 0) return 0;
    auto& lists = c->space->lists;
    // The lowest run of `range` numbers none of which is in use.
    uint32_t first = 1;
    for (uint32_t i = 0; i < static_cast<uint32_t>(range);) {
        if (lists.contains(first + i)) {
            first += i + 1;
            i = 0;
        } else {
            ++i;
        }
    }
    const GLuint names = glGenLists(range);
    if (!names) return 0;
    for (int i = 0; i < range; ++i) {
        lists.slot(first + static_cast<uint32_t>(i)) = {names + static_cast<GLuint>(i), true};
        noteName(names + static_cast<GLuint>(i), first + static_cast<uint32_t>(i));
    }
    return first;
}

void newList(uint32_t list, uint32_t mode) { openList(list, mode, false); }

void newStateList(uint32_t list, uint32_t mode) { openList(list, mode, true); }

void endList() {
    GlContext* c = st().current;
    if (!c) return;
    // A list the layer records never reaches the driver's store.
    const bool recorded = retained::recording();
    if (c->compiling && c->padded && !recorded) padList();
    glEndList();
    if (c->compiling)
        if (ListSpace::Entry* e = c->space->lists.find(c->compilingList)) markSmall(*e, !c->padded && !recorded);
    c->compiling = false;
}

void callList(uint32_t list) {
    GlContext* c = st().current;
    if (!c || list == 0) return;
    glCallList(mapList(c, list, false));
}

void callListRun(const int32_t* lists, int count) {
    GlContext* c = st().current;
    if (!c || count <= 0 || !lists) return;
    retained::beginRun();
    for (int i = 0; i < count; ++i)
        if (lists[i] != 0) glCallList(mapList(c, static_cast<uint32_t>(lists[i]), false));
    retained::endRun();
}

void callLists(int count, uint32_t type, const void* lists) {
    GlContext* c = st().current;
    if (!c || count <= 0 || !lists) return;
    for (int i = 0; i < count; ++i) {
        int64_t v = 0;
        switch (type) {
        case GL_UNSIGNED_INT: v = static_cast<const uint32_t*>(lists)[i]; break;
        case GL_INT: v = static_cast<const int32_t*>(lists)[i]; break;
        case GL_UNSIGNED_SHORT: v = static_cast<const uint16_t*>(lists)[i]; break;
        case GL_SHORT: v = static_cast<const int16_t*>(lists)[i]; break;
        case GL_UNSIGNED_BYTE: v = static_cast<const uint8_t*>(lists)[i]; break;
        case GL_BYTE: v = static_cast<const int8_t*>(lists)[i]; break;
        default: return;
        }
        const int64_t n = v + c->listBase;
        if (n > 0 && n <= UINT32_MAX) glCallList(mapList(c, static_cast<uint32_t>(n), false));
    }
}

void listBase(uint32_t base) {
    if (GlContext* c = st().current) c->listBase = base;
}

void deleteLists(uint32_t list, int range) {
    GlContext* c = st().current;
    if (!c || range <= 0) return;
    auto& lists = c->space->lists;
    for (int64_t n = list; n < int64_t{list} + range; ++n) {
        ListSpace::Entry* e = lists.find(static_cast<uint32_t>(n));
        if (!e) continue;
        // An emptied list is one word, which the small store places
        // without a walk: it no longer counts.
        markSmall(*e, false);
        if (c->compiling) {
            glDeleteLists(e->name, 1);
            *e = ListSpace::Entry{};
        } else {
            glNewList(e->name, GL_COMPILE);
            glEndList();
            e->defined = false;
        }
    }
}

bool isList(uint32_t list) {
    GlContext* c = st().current;
    if (!c) return false;
    // Every name of a space is made by glGenLists, which makes it a list, and
    // is deleted only with its entry: asking the driver (a locked lookup in
    // the share group) told nothing more, once for every figure compiled.
    const ListSpace::Entry* e = c->space->lists.find(list);
    return e && e->defined;
}

namespace {
// The current context's name for the number that a list of context `from`
// calls by name: the list this context's own compile would have called.
// 0 when the number is defined in `from` but not here: the list a compile
// here would have made first (a colour's, a width's) is missing.
GLuint ownName(GLuint name, void* from) {
    const auto& numbers = st().numberOfName;
    if (name >= numbers.size() || numbers[name] == 0) return 0;
    const uint32_t number = numbers[name];
    GlContext* c = st().current;
    if (const ListSpace::Entry* e = c->space->lists.find(number); e && e->defined) return e->name;
    const ListSpace::Entry* theirs = static_cast<GlContext*>(from)->space->lists.find(number);
    return theirs && theirs->defined ? 0 : mapList(c, number, false);
}
}  // namespace

bool copyList(HGLRC from, uint32_t list) {
    GlState& s = st();
    GlContext* c = s.current;
    if (!c || c->compiling || !from || from == c || list == 0 || !s.contexts.count(from)) return false;
    const ListSpace::Entry* source = from->space->lists.find(list);
    if (!source || !source->defined) return false;
    auto& e = c->space->lists.slot(list);
    const bool had = e.name != 0;
    const GLuint name = mapList(c, list, false);
    if (!retained::copyRecorded(source->name, name, ownName, from)) {
        if (!had) {
            // The number stays unmapped, as it was; its name goes back.
            s.spareNames.push_back(name);
            e = ListSpace::Entry{};
        }
        return false;
    }
    markSmall(e, false);
    e.defined = true;
    return true;
}

uint32_t takeListName(uint32_t list) {
    GlContext* c = st().current;
    if (!c || c->compiling || list == 0) return 0;
    ListSpace::Entry* e = c->space->lists.find(list);
    if (!e || !e->defined) return 0;
    const GLuint name = e->name;
    markSmall(*e, false);
    *e = ListSpace::Entry{};
    return name;
}

bool putListName(uint32_t list, uint32_t name) {
    GlContext* c = st().current;
    if (!c || c->compiling || list == 0 || name == 0) return false;
    auto& e = c->space->lists.slot(list);
    if (e.name != 0 && e.name != name) {
        markSmall(e, false);
        glDeleteLists(e.name, 1);
    }
    e = ListSpace::Entry{name, true};
    noteName(name, list);
    return true;
}

void dropListName(uint32_t name) {
    if (st().current && name != 0) glDeleteLists(name, 1);
}

uint64_t listsCompiled() { return st().compiled; }

Hwnd currentWindow() { return st().current ? st().current->target.hwnd : nullptr; }

uint32_t sharedListName(uint32_t list) {
    GlContext* c = st().current;
    if (!c) return 0;
    const ListSpace::Entry* e = c->space->lists.find(list);
    return e ? e->name : 0;
}

}  // namespace gl

namespace gl::testing {
void setFormatTable(std::vector<PIXELFORMATDESCRIPTOR> table) { st().table = std::move(table); }
void setRefusal(std::function<bool(int)> refuse) { st().refuse = std::move(refuse); }
int recordedLists() { return retained::recordedLists(); }
int mirroredLists() { return retained::mirroredLists(); }
long runSkips() { return retained::skipped(); }
void reset() {
    st().table.clear();
    st().refuse = nullptr;
}
}  // namespace gl::testing

}  // namespace kvui
