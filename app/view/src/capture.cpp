// Window capture, the point-distance test, work plane and view-frame setter.
//
// Invariants
//  - A capture writes nothing unless the whole bitmap fits; the words it
//    needs are reported either way.
//  - Pixels are read from the back attachment, which holds the picture as
//    last presented.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "db/coordsys.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/gl.h"
#include "output/api.h"
#include "view/capture.h"
#include "view/glbind.h"
#include "view/transform.h"

namespace kv::view {
namespace {

double gResolution[2] = {1.0, 1.0};

void put32(uint8_t* at, int32_t v) { std::memcpy(at, &v, 4); }
void put16(uint8_t* at, int16_t v) { std::memcpy(at, &v, 2); }

int32_t workFrame()
{
    int32_t id = 0;
    a7GetWorkFrame(&id);
    return id;
}

}  // namespace

void resetCapture() { gResolution[0] = gResolution[1] = 1.0; }

}  // namespace kv::view

using namespace kv::view;

int32_t awReadPixelsDib(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, void* out, int32_t capacity,
                        int32_t* words)
{
    if (w < 0 || h < 0) return kv::fail(2);
    const int64_t stride = 4 * ((3 * static_cast<int64_t>(w) + 3) / 4);
    const int64_t size = 40 + stride * h;
    const int64_t need = (size + 7) / 8;
    if (need > INT32_MAX) return kv::fail(1);
    *words = static_cast<int32_t>(need);
    if (capacity < need) return kv::fail(1);
    auto* bytes = static_cast<uint8_t*>(out);
    // What the read does not write reads as zero: the whole area when the
    // rectangle may reach past the window, else only the rows' padding and
    // the last word's tail (zeroing a page-sized picture first cost as much
    // as reading it).
    const int32_t W = exists(n) ? clientWidth(n) : 0, H = exists(n) ? clientHeight(n) : 0;
    const bool inside = x >= 0 && y >= 0 && int64_t{x} + w <= W && int64_t{y} + h <= H;
    if (!inside || w == 0 || h == 0) {
        std::memset(bytes, 0, static_cast<size_t>(need) * 8);
    } else {
        std::memset(bytes, 0, 40);
        const int64_t pad = stride - 3 * int64_t{w};
        for (int32_t row = 0; pad > 0 && row < h; ++row) std::memset(bytes + 40 + row * stride + 3 * w, 0, size_t(pad));
        std::memset(bytes + size, 0, static_cast<size_t>(need * 8 - size));
    }
    put32(bytes, 40);
    put32(bytes + 4, w);
    put32(bytes + 8, h);
    put16(bytes + 12, 1);
    put16(bytes + 14, 24);
    put32(bytes + 16, 0);
    put32(bytes + 20, static_cast<int32_t>(stride * h));
    put32(bytes + 24, static_cast<int32_t>(3780 * gResolution[0]));
    put32(bytes + 28, static_cast<int32_t>(3780 * gResolution[1]));
    if (w == 0 || h == 0 || !exists(n)) return 0;
    awSelectGL(n, 0);
    uint8_t* bits = bytes + 40;
    kvui::gl::readBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // A DIB's rows are blue, green, red: read so, unless they become grey.
    const bool grey = kv::output::api().outputMode() == 3;
    kvui::gl::readPixels(x, H - y - h, w, h, grey ? GL_RGB : GL_BGR, GL_UNSIGNED_BYTE, bits);
    if (grey)
        for (int32_t row = 0; row < h; ++row)
            for (int32_t col = 0; col < w; ++col) {
                uint8_t* p = bits + row * stride + 3 * col;
                const auto g = static_cast<uint8_t>(0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2]);
                p[0] = p[1] = p[2] = g;
            }
    return 0;
}

int32_t awCaptureWinBitmap(int32_t n, void* out, int32_t capacity, int32_t* words)
{
    int32_t bitmapWords = 0;
    *words = 0;
    if (capacity < 1) {
        const int32_t s = awReadPixelsDib(n, 0, 0, clientWidth(n), clientHeight(n), nullptr, 0, &bitmapWords);
        *words = bitmapWords + 1;
        return s;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    if (awReadPixelsDib(n, 0, 0, clientWidth(n), clientHeight(n), bytes + 8, capacity - 1, &bitmapWords) != 0) {
        *words = bitmapWords + 1;
        return azerr;
    }
    put32(bytes, 110);
    put32(bytes + 4, bitmapWords);
    *words = bitmapWords + 1;
    return 0;
}

int32_t awDrawingRect(int32_t n, kvui::Hwnd* drawing, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    *drawing = nullptr;
    *left = *top = *right = *bottom = 0;
    const int i = slotOf(n);
    if (i < 0 || !exists(n)) return kv::fail(1);
    const auto& r = T().clientRect[size_t(i)];  // left, bottom, right, top
    *drawing = T().canvasWnd[size_t(i)];
    *left = r[0], *top = r[3], *right = r[2], *bottom = r[1];
    return 0;
}

int32_t awDrawDibToBack(int32_t n, const void* dib)
{
    if (slotOf(n) < 0 || !exists(n)) return kv::fail(1);
    if (!dib) return kv::fail(2);
    const auto* bytes = static_cast<const uint8_t*>(dib);
    int32_t size = 0, w = 0, h = 0;
    int16_t planes = 0, depth = 0;
    std::memcpy(&size, bytes, 4);
    std::memcpy(&w, bytes + 4, 4);
    std::memcpy(&h, bytes + 8, 4);
    std::memcpy(&planes, bytes + 12, 2);
    std::memcpy(&depth, bytes + 14, 2);
    if (size != 40 || w <= 0 || h == 0 || h == INT32_MIN || depth != 24 || planes != 1) return kv::fail(2);
    const int32_t rows = h < 0 ? -h : h;
    awSelectGL(n, 0);
    // The back attachment is where a repaint draws; the draw buffer stays there.
    kvui::gl::drawBuffer(GL_BACK);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glPushAttrib(GL_ENABLE_BIT | GL_PIXEL_MODE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (const GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_FOG, GL_SCISSOR_TEST,
                             GL_STENCIL_TEST, GL_ALPHA_TEST, GL_COLOR_LOGIC_OP, GL_DITHER})
        glDisable(cap);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // A top-down bitmap (negative height) is drawn downwards from the top.
    glPixelZoom(1.0f, h < 0 ? -1.0f : 1.0f);
    glWindowPos2i(0, h < 0 ? clientHeight(n) : 0);
    glDrawPixels(w, rows, GL_BGR, GL_UNSIGNED_BYTE, bytes + 40);
    glPopClientAttrib();
    glPopAttrib();
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    return 0;
}

void awSetDibResolution(double fx, double fy)
{
    gResolution[0] = fx;
    gResolution[1] = fy;
}

void awPointsApart(int32_t n, const double* points, double distance, int32_t* out)
{
    *out = 0;
    if (!exists(n)) return;
    if (distance <= 0) distance = 3.5;
    double view[6];
    awModelToView(a7CurrentCoordSystem(), points, 2, n, view);
    const double s = T().viewScale[n - 1];
    const double dx = view[3] - view[0], dy = view[4] - view[1];
    const double d = distance / s;
    *out = d * d < dx * dx + dy * dy ? 1 : 0;
}

namespace {

// Whether any axis has a length (NaN has none).
bool hasAxes(const double* plane)
{
    for (int a = 1; a <= 3; ++a) {
        const double* v = plane + 3 * a;
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] >= 1e-24) return true;
    }
    return false;
}

}  // namespace

void awGetWorkPlane(int32_t n, double* out)
{
    static constexpr double kUnit[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (slotOf(n) < 0) {
        std::memcpy(out, kUnit, sizeof kUnit);
        return;
    }
    // A window whose stored plane has no axes at all (one kept from a
    // record or a layout written before planes were) works on its base
    // plane, else on the world axes: a plane without axes lays nothing out.
    // A plane short of one axis is handed on as it is, for its users to
    // refuse.
    std::array<double, 12> plane = T().workPlane[n - 1];
    if (!hasAxes(plane.data())) {
        const auto& base = T().planeBase[n - 1];
        if (hasAxes(base.data())) plane = base;
        else std::copy(kUnit, kUnit + 12, plane.begin());
    }
    const int32_t wf = workFrame(), cur = a7CurrentCoordSystem();
    if (wf == cur) {
        std::memcpy(out, plane.data(), 12 * sizeof(double));
        return;
    }
    a7PointsBetween(wf, plane.data(), 1, cur, out);
    a7NormalsBetween(wf, plane.data() + 3, 3, cur, out + 3);
}

void awGetWorkPlaneNormal(int32_t n, double* out)
{
    if (slotOf(n) < 0) {
        out[0] = out[1] = 0;
        out[2] = 1;
        return;
    }
    double plane[12];
    awGetWorkPlane(n, plane);
    std::memcpy(out, plane + 9, 3 * sizeof(double));
}

int32_t awSetViewFrame(int32_t n, int32_t cs, const double* frame)
{
    if (slotOf(n) < 0) return kv::fail(2);
    auto& target = T().viewFrame[n - 1];
    const int32_t own = T().viewFrameCs[n - 1];
    if (cs == own) {
        std::memcpy(target.data(), frame, 12 * sizeof(double));
    } else {
        double moved[12];
        a7PointsBetween(cs, frame, 1, own, moved);
        a7NormalsBetween(cs, frame + 3, 3, own, moved + 3);
        std::memcpy(target.data(), moved, sizeof moved);
    }
    awDropMatrixCache(n, 0);
    return 0;
}
