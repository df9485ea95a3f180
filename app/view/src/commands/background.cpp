// Window backgrounds: the textured rectangle placed by the fit, the image or
// registered texture behind it, the background list and the texture upload
// of an image record.
//
// Invariants
//  - A background that cannot be built leaves no list and no texture.
//  - The expansion's option 26 and the renderer's fill are put back.
//  - An image record is read only within the words its header gives.
#include "view/background.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "../internal.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "view/funcpanel.h"
#include "view/glbind.h"
#include "view/sessionrec.h"

int32_t awWinBackFit[100] = {};

namespace kv::view {
namespace {

constexpr int32_t kRectWords = 47;
constexpr int32_t kPrimitiveWords = 1000;
constexpr int32_t kPictureCode = 110;

double pair(int32_t a, int32_t b)
{
    const int32_t w[2] = {a, b};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    return d;
}

void deleteList(int32_t& list)
{
    if (list != 0) ajDeleteLists(&list, 1);
    list = 0;
}

// The failure of a build: the window shows no background.
int32_t failed(int32_t n)
{
    awFreeWinLists(n);
    return kv::fail(1);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t awBackRect(const double* corner, double a, double b, int32_t texture, double* buffer, int32_t capacity,
                   int32_t* length)
{
    if (length) *length = 0;
    if (!buffer || !corner || capacity < kRectWords) return kv::fail(1);
    const double x = corner[0], y = corner[1], z = corner[2];
    double* w = buffer;
    *w++ = pair(82, 1);
    *w++ = pair(texture, 0);
    *w++ = pair(83, 15);
    *w++ = pair(1, 0);
    for (const double v : {a, b, x, y, z, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) *w++ = v;
    *w++ = pair(84, 7);
    for (int k = 0; k < 7; ++k) *w++ = 0.0;
    *w++ = pair(72, 2);
    *w++ = pair(1, 0);
    *w++ = 0.0;
    *w++ = pair(25, 16);
    *w++ = pair(8, 12);
    for (const double v : {x, y, z, x + a, y, z, x + a, y + b, z, x, y + b, z}) *w++ = v;
    for (const double v : {0.0, 0.0, 1.0}) *w++ = v;
    *w++ = pair(82, 0);
    if (length) *length = static_cast<int32_t>(w - buffer);
    return 0;
}

void awBackPlacement(int32_t fit, double aw, double ah, double pw, double ph, double* corner, double* size)
{
    corner[0] = corner[1] = -1;
    size[0] = size[1] = 2;
    if (fit == 0 || !(aw > 0) || !(ah > 0) || !(pw > 0) || !(ph > 0)) return;
    const bool tall = ah / aw > ph / pw;
    if ((fit == 1 && tall) || (fit == 2 && !tall)) {
        const double x = -(pw * ah) / (aw * ph);
        corner[0] = x;
        size[0] = -2 * x;
    } else {
        const double y = -(aw * ph) / (pw * ah);
        corner[1] = y;
        size[1] = -2 * y;
    }
}

int32_t awcbakBuild(int32_t n)
{
    if (!exists(n)) return 0;
    const int i = n - 1;
    char name[261] = {};
    int32_t mode = 0, length = 0;
    if (awGetBackImage(n, &mode, name, 260, &length) != 0 || mode <= 0) return 0;
    length = std::clamp(length, 0, 260);
    name[length] = '\0';
    WindowTable& t = T();
    int32_t& list = t.backList[i];
    int32_t& texture = t.backTex[i];
    awSelectGL(n, 0);
    double pw = 0, ph = 0;
    if (mode == 1) {
        if (length == 0) {
            deleteList(list);
            return 0;
        }
        int32_t width = 0, height = 0, bits = 0, rowBytes = 0, dibBytes = 0;
        if (S().biImageInfo(name, &width, &height, &bits, &rowBytes, &dibBytes) != 0 || width <= 0 || height <= 0 ||
            dibBytes <= 0)
            return failed(n);
        std::vector<double> image;
        try {
            image.assign(static_cast<size_t>(dibBytes) / 8 + 16, 0.0);
        } catch (const std::bad_alloc&) {
            return failed(n);
        }
        int32_t words = 0;
        if (S().biReadImage(name, image.data(), static_cast<int32_t>(image.size()), &words) != 0 || words <= 1 ||
            words > static_cast<int32_t>(image.size()))
            return failed(n);
        if (bits < 24) {
            // Fewer than 24 bits: the image re-sampled to a 24-bit one first.
            try {
                image.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 8 + 64 + image.size());
            } catch (const std::bad_alloc&) {
                return failed(n);
            }
            if (S().bcReadImage(image.data(), static_cast<int32_t>(image.size()), &words, width, height) != 0)
                return failed(n);
        }
        if (texture >= 0) {
            int32_t id = 0;
            awAllocRingIds(&id, 1);
            if (id == 0) return failed(n);
            texture = id;
        }
        if (ajNewList(texture) != 0) return failed(n);
        awUploadImageTexture(image.data());
        ajEndList();
        pw = width;
        ph = height;
    } else {
        if (length == 0) {
            deleteList(list);
            return 0;
        }
        if (texture < 0) deleteList(texture);
        texture = 0;
        int32_t record = 0, width = 0, height = 0;
        if (S().bcSelectTexDb() != 0 || S().bcTexRecordByName(name, length, &record) != 0 || record <= 0)
            return failed(n);
        texture = record;
        if (S().bcTexImageSize(record, &width, &height) != 0) return failed(n);
        pw = width;
        ph = height;
    }

    const auto& r = t.clientRect[i];
    const double aw = r[2] - r[0], ah = r[1] - r[3];
    double corner[3] = {-1, -1, 0}, size[2] = {2, 2};
    awBackPlacement(awWinBackFit[i], aw, ah, pw, ph, corner, size);
    double rect[kRectWords];
    int32_t rectWords = 0;
    awBackRect(corner, size[0], size[1], texture, rect, kRectWords, &rectWords);
    std::vector<double> primitives;
    try {
        primitives.assign(kPrimitiveWords, 0.0);
    } catch (const std::bad_alloc&) {
        return failed(n);
    }
    int32_t option26 = 0;
    agGetIntOption(26, &option26);
    agSetIntOption(26, 1);
    const double fill3[3] = {pair(72, 2), pair(3, 0), 0.0};
    const double fill1[3] = {pair(72, 2), pair(1, 0), 0.0};
    ajApplyFill(fill3);
    int32_t written = 0;
    const int32_t expanded = agExpand(rect, rectWords, primitives.data(), kPrimitiveWords, &written);
    ajApplyFill(fill1);
    agSetIntOption(26, option26);
    if (expanded != 0 || written <= 0 || written > kPrimitiveWords) return failed(n);

    if (list == 0) {
        awAllocRingIds(&list, 1);
        if (list == 0) return failed(n);
    }
    if (ajNewList(list) != 0) return failed(n);
    const bool threeD = t.viewOptions[i][kOptDisplay] == 3;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    if (threeD) glDisable(GL_LIGHTING);
    int32_t flags = 0;
    ajdcrt(primitives.data(), written, &flags);
    if (threeD || t.viewOptions[i][7] == 1) glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    ajEndList();
    return 0;
}

int32_t awSetBackground(int32_t n) { return awcbakBuild(n); }

void awUploadImageTexture(void* record)
{
    if (!record) return;
    const auto* words = static_cast<const double*>(record);
    int32_t head[2] = {0, 0};
    std::memcpy(head, words, sizeof head);
    if (head[0] != kPictureCode || head[1] < 5) return;
    const auto* dib = reinterpret_cast<const uint8_t*>(words + 1);
    const size_t bytes = static_cast<size_t>(head[1]) * 8;
    int32_t headerSize = 0, width = 0, height = 0;
    int16_t bits = 0;
    std::memcpy(&headerSize, dib, 4);
    std::memcpy(&width, dib + 4, 4);
    std::memcpy(&height, dib + 8, 4);
    std::memcpy(&bits, dib + 14, 2);
    const bool bottomUp = height > 0;
    height = height < 0 ? -height : height;
    if (headerSize < 40 || static_cast<size_t>(headerSize) > bytes || width <= 0 || height <= 0 ||
        width > 16384 || height > 16384 || (bits != 24 && bits != 32))
        return;
    const size_t step = static_cast<size_t>(bits / 8);
    const size_t row = (static_cast<size_t>(width) * step + 3) / 4 * 4;
    if (static_cast<size_t>(headerSize) + row * static_cast<size_t>(height) > bytes) return;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        // GL's first row is the bottom one.
        const int32_t from = bottomUp ? y : height - 1 - y;
        const uint8_t* src = dib + headerSize + row * static_cast<size_t>(from);
        uint8_t* dst = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, src += step, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 255;
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}
