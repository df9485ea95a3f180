// Display lists: the bracket around every list, deletion with its counters,
// the GL error report, the lists whose content follows the display scale
// (unit scale, view rotation, line-type stipples, widths), and the two
// message-queue probes that let long drawing stop.
//
// Invariants
//  - ListOpen is 1 exactly between ajNewList (or ajNewStateList) and
//    ajEndList.
//  - Compiling a list number again deletes the old list first, so
//    recompiling never leaks.
//  - A scale change recompiles only the renderer's small lists; element
//    lists call them and follow without being compiled again.
//  - A scale <= 0 or not finite is refused: the old scale stays.
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "graphics/playerhooks.h"
#include "hlwa6/matrix.h"
#include "hlwaz/diag.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "render/renderer.h"
#include "window/glformat.h"
#include "window/tables.h"

using namespace kvrender;

namespace {

// The name of a GL error 1280-1285, or null.
const char* errorName(GLenum e) {
    static constexpr const char* kNames[] = {"GL_INVALID_ENUM",    "GL_INVALID_VALUE",    "GL_INVALID_OPERATION",
                                             "GL_STACK_OVERFLOW", "GL_STACK_UNDERFLOW", "GL_OUT_OF_MEMORY"};
    return e >= GL_INVALID_ENUM && e <= GL_OUT_OF_MEMORY ? kNames[e - GL_INVALID_ENUM] : nullptr;
}

bool usableScale(double x) { return std::isfinite(x) && x > 0; }

double pixelSizeX()
{
    double x = 0, y = 0;
    myPixelSize(&x, &y);
    return x;
}

bool messageWaits(uint32_t message) {
    kvui::Msg m;
    return kvui::peekMessage(&m, nullptr, message, message, kvui::PM_NOREMOVE);
}

// What a group of the renderer's lists was last compiled from, per context
// (each has its own list numbers). Binding a window sets the display scale
// and the view rotation again, and compiling lists costs more the more
// lists a context holds: a group whose inputs did not change is kept.
using Inputs = std::vector<double>;
using Compiled = std::map<kvui::HGLRC, Inputs>;

// True when every list of the group exists in the current context and was
// compiled there from these inputs. Inside another list's compile the
// commands must reach that list: never kept then.
bool holds(Compiled& compiled, const Inputs& inputs, const std::vector<int32_t>& lists)
{
    const kvui::HGLRC context = kvui::wglGetCurrentContext();
    if (!context) return false;
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    const auto it = compiled.find(context);
    if (compiling != 0 || it == compiled.end() || it->second != inputs) return false;
    for (const int32_t list : lists)
        if (list == 0 || !kvui::gl::isList(static_cast<uint32_t>(list))) return false;
    return true;
}

void noteCompiled(Compiled& compiled, Inputs inputs)
{
    const kvui::HGLRC context = kvui::wglGetCurrentContext();
    if (!context) return;
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling != 0) compiled.erase(context);
    else compiled[context] = std::move(inputs);
}

// Recompiles one of the renderer's state lists unless it holds the same
// inputs; nothing before the lists exist.
template <class Body>
void compileStateList(StateList k, Compiled& compiled, Inputs inputs, Body body)
{
    const int32_t list = stateList(k);
    if (list == 0) return;
    if (holds(compiled, inputs, {list})) return;
    ajNewStateList(list);
    body();
    ajEndList();
    noteCompiled(compiled, std::move(inputs));
}

Compiled& unitScaleLists()
{
    static Compiled c;
    return c;
}
Compiled& rotationLists()
{
    static Compiled c;
    return c;
}
Compiled& lineTypeLists()
{
    static Compiled c;
    return c;
}
Compiled& widthLists()
{
    static Compiled c;
    return c;
}

}  // namespace

namespace kvrender {
// "<prefix><name>" for GL errors 1280-1285; other codes have no text.
const char* glErrorText(GLenum e, const char* prefix, char* buffer, size_t size) {
    const char* name = errorName(e);
    if (!name) return nullptr;
    std::snprintf(buffer, size, "%s%s", prefix, name);
    return buffer;
}
}  // namespace kvrender

extern "C" {

namespace {

int32_t openList(int32_t list, bool state)
{
    AjRenderer& r = R();
    ListOpen() = 1;
    ++r.OpenedListCount;
    // The compile replaces the old content when it ends: emptying the list
    // first compiled it twice (half of rebuilding a moved figure's lists).
    if (list != 0 && kvui::gl::isList(static_cast<uint32_t>(list))) ++r.DeletedListCount;
    if (state) kvui::gl::newStateList(static_cast<uint32_t>(list), GL_COMPILE);
    else kvui::gl::newList(static_cast<uint32_t>(list), GL_COMPILE);
    return ajGlErrorReport();
}

}  // namespace

KV_EXPORT int32_t ajNewList(int32_t list) { return openList(list, false); }

KV_EXPORT int32_t ajNewStateList(int32_t list) { return openList(list, true); }

KV_EXPORT void ajEndList(void) {
    ListOpen() = 0;
    kvui::gl::endList();
    kv::materials::api().bcCompileMarkedLists();
    ArrayDisplayWords* array = G().arrayDisplayWords();
    if (array && array->ArrayListNo != 0) {
        kv::graphics::playerDrawHooks().ajArrayLevelLists();
        array->ArrayListNo = 0;
    }
}

KV_EXPORT void ajDeleteLists(const int32_t* lists, int32_t n) {
    if (!lists || n <= 0) return;
    R().DeletedListCount += n;
    for (int32_t i = n - 1; i >= 0; --i)
        if (lists[i] != 0) kvui::gl::deleteLists(static_cast<uint32_t>(lists[i]), 1);
}

KV_EXPORT int32_t ajGlErrorReport(void) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return 0;
    char text[64];
    if (glErrorText(e, "ajerr debug ", text, sizeof text)) m_aziout1(text, static_cast<int32_t>(e));
    R().LastGlError = static_cast<int32_t>(e);
    return static_cast<int32_t>(e);
}

KV_EXPORT void ajSetDisplayScale(double x) {
    if (!usableScale(x)) return;
    R().DisplayScale = x;
    ajBuildLineTypeLists(x);
    ajRebuildWidthLists();
    compileStateList(kUnitScale, unitScaleLists(), {x}, [&] { glScaled(1 / x, 1 / x, 1 / x); });
    ajGlErrorReport();
}

KV_EXPORT void ajSetMarkScale(double x) {
    if (usableScale(x)) R().ViewScale = x;
}

KV_EXPORT int32_t ajSetViewRotation(const double* frame) {
    if (!frame) return 0;
    double m[16];
    m_a6ttm34(frame, m);
    m[12] = m[13] = m[14] = 0;
    // A singular frame leaves the matrix as it is: turned by nothing sensible,
    // but drawn.
    m_a6ti44(m, m);
    compileStateList(kViewRotation, rotationLists(), Inputs(m, m + 16), [&] { glMultMatrixd(m); });
    return ajGlErrorReport();
}

KV_EXPORT void ajSetLineWidthScale(double reference, double current) {
    R().LineWidthReference = reference;
    R().LineWidthCurrent = current;
}

KV_EXPORT int32_t ajGetMarkListSwitch(void) { return R().MarkListSwitch; }
KV_EXPORT void ajSetMarkListSwitch(int32_t value) { R().MarkListSwitch = value; }
KV_EXPORT int32_t ajGetUpdateSwitch(void) { return R().UpdateSwitch; }
KV_EXPORT void ajSetUpdateSwitch(int32_t on) { R().UpdateSwitch = on; }

KV_EXPORT void ajBuildLineTypeLists(double x) {
    AjRenderer& r = R();
    int32_t n = 0;
    LineTypeStipple* types = kv::materials::api().bcLineTypeTable(&n);
    if (!types || n <= 0) return;
    const double s = r.ViewScale;
    if (types[0].list == 0) {
        std::vector<int32_t> numbers(static_cast<size_t>(n));
        G().awAllocRingIds(numbers.data(), n);
        if (numbers[0] == 0) return;  // the range is exhausted
        for (int32_t k = 0; k < n; ++k) types[k].list = numbers[static_cast<size_t>(k)];
    }
    std::vector<int32_t> pairs, lists;
    for (int32_t k = 0; k < n; ++k) {
        const LineTypeStipple& t = types[k];
        const int32_t factor =
            r.PatternLineSwitch ? t.factor : static_cast<int32_t>(std::floor(t.factor * x / s + 0.5));
        pairs.insert(pairs.end(), {factor, t.pattern});
        lists.push_back(t.list);
    }
    Inputs inputs(pairs.begin(), pairs.end());
    inputs.insert(inputs.end(), lists.begin(), lists.end());
    if (holds(lineTypeLists(), inputs, lists)) return;
    for (int32_t k = 0; k < n; ++k) {
        ajNewStateList(lists[static_cast<size_t>(k)]);
        ajSetStipple(&pairs[static_cast<size_t>(2 * k)]);
        ajEndList();
    }
    noteCompiled(lineTypeLists(), std::move(inputs));
}

KV_EXPORT void ajSetStipple(const int32_t* pair) {
    if (!pair) return;
    if ((pair[1] & 0xFFFF) == 0xFFFF) {
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(pair[0], static_cast<GLushort>(pair[1]));
}

KV_EXPORT void ajRebuildWidthLists(void) {
    if (!R().WidthListsFollowScale && !LineWidthZoom()) return;
    int32_t n = 0;
    const CachedWidth* widths = kv::materials::api().bcWidthTable(&n);
    if (!widths) return;
    // What ajLineWidthPixels draws a width with.
    const AjRenderer& r = R();
    Inputs inputs{double(LineWidthZoom()), pixelSizeX(), r.LineWidthCurrent, r.DisplayScale, r.LineWidthReference};
    std::vector<int32_t> lists;
    for (int32_t k = n - 1; k >= 0; --k) {
        if (widths[k].list == 0) continue;
        lists.push_back(widths[k].list);
        inputs.insert(inputs.end(), {double(widths[k].width), double(widths[k].list)});
    }
    if (holds(widthLists(), inputs, lists)) return;
    for (int32_t k = n - 1; k >= 0; --k) {
        if (widths[k].list == 0) continue;
        ajNewStateList(widths[k].list);
        ajLineWidthPixels(widths[k].width);
        ajEndList();
    }
    noteCompiled(widthLists(), std::move(inputs));
}

KV_EXPORT void ajSetWidthListsFollowScale(int32_t value) { R().WidthListsFollowScale = value; }
KV_EXPORT int32_t ajGetLineWidthZoom(void) { return LineWidthZoom(); }
KV_EXPORT void ajSetLineWidthZoom(int32_t value) {
    if (LineWidthZoom() != value) LineWidthZoom() = value;
}

KV_EXPORT void ajGetDrawFlags(int32_t* out) {
    if (out) *out = ajwGetPixelFormatFlags();
}

KV_EXPORT void ajMouseMovePending(int32_t* out) {
    if (out) *out = messageWaits(kvui::WM_MOUSEMOVE) ? 1 : 0;
}

KV_EXPORT void ajMouseWheelPending(int32_t* out) {
    if (out && *out == 0) *out = messageWaits(kvui::WM_MOUSEWHEEL) ? 1 : 0;
}

}  // extern "C"
