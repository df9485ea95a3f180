// Texture ids rewritten in figure streams and the element-to-texture links.
#include "materials/texmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/attrsets.h"

namespace {

constexpr int32_t kUsed = 21;   // element to texture
constexpr int32_t kUsers = 20;  // texture to element
constexpr int32_t kChunk = 300000;
constexpr int32_t kMaxLinks = 500;

void halves(int64_t w, int32_t* code, int32_t* count)
{
    int32_t v[2];
    std::memcpy(v, &w, sizeof v);
    *code = v[0];
    *count = v[1];
}

bool container(int32_t code) { return code == 35 || code == 38 || code == 39 || code == 48; }

// A figure's whole stream in its own system; false when it cannot be read.
bool readFigure(int32_t figure, std::vector<double>* out)
{
    int32_t room = kChunk;
    for (;;) {
        try {
            out->assign(static_cast<size_t>(room), 0.0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        int32_t n = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, out->data(), room, &n, &cursor);
        if (r == 0 && cursor == 0 && n >= 0 && n <= room) {
            out->resize(static_cast<size_t>(n));
            return true;
        }
        if (r != 1 && cursor == 0) return false;
        if (room > (1 << 26)) return false;
        room += kChunk;
    }
}

std::vector<int32_t> related(int32_t record, int32_t relation)
{
    std::vector<int32_t> out;
    const int32_t n = m_a4sfn(record, relation);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    int32_t got = 0, cursor = 0;
    m_a4sf(record, relation, out.data(), n, &got, &cursor);
    out.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return out;
}

// The read frame cleared for the figure store's reads and writes.
class FrameScope {
public:
    FrameScope()
    {
        a7GetReadFrame(&frame_, &attr_);
        a7SetReadFrame(0, attr_);
    }
    ~FrameScope() { a7SetReadFrame(frame_, attr_); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    int32_t frame_ = 0, attr_ = 0;
};

}  // namespace

extern "C" {

int32_t* bcTexFitMode(void)
{
    static int32_t mode = 0;
    return &mode;
}

void bcRelinkTexIds(int64_t* stream, int32_t words, const int32_t* oldIds, const int32_t* newIds, int32_t table)
{
    int64_t at = 0;
    while (at < words) {
        int32_t code = 0, n = 0;
        halves(stream[at], &code, &n);
        if (code >= 10000) code -= 10000;
        if (container(code)) {
            ++at;
            continue;
        }
        if (code == 82 && n == 1 && at + 1 < words) {
            int32_t id[2];
            std::memcpy(id, stream + at + 1, sizeof id);
            for (int32_t i = table - 1; i >= 0; --i) {
                if (oldIds[i] != id[0]) continue;
                id[0] = newIds[i];
                std::memcpy(stream + at + 1, id, sizeof id);
                break;
            }
        }
        at += 1 + std::llabs(static_cast<int64_t>(n));
    }
}

int32_t bctkch(const int32_t* figures, int32_t count, const int32_t* oldIds, const int32_t* newIds, int32_t table)
{
    FrameScope frame;
    std::vector<double> s;
    for (int32_t i = 0; i < count; ++i) {
        int32_t figure = figures[i];
        if (!readFigure(figure, &s)) return kv::fail(1);
        bcRelinkTexIds(reinterpret_cast<int64_t*>(s.data()), static_cast<int32_t>(s.size()), oldIds, newIds, table);
        int32_t position = 0;
        if (s.empty() || a7WriteFigure(&figure, s.data(), static_cast<int32_t>(s.size()), &position) != 0)
            return kv::fail(1);
    }
    return 0;
}

int32_t bctkln(const int32_t* figures, int32_t count)
{
    FrameScope frame;
    std::vector<double> s;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t element = m_a4gokk(figures[i]);
        if (element <= 0 || element == figures[i]) continue;
        std::vector<int32_t> linked = related(element, kUsed);
        if (linked.size() > static_cast<size_t>(kMaxLinks)) return kv::fail(1);
        linked.erase(std::remove_if(linked.begin(), linked.end(), [](int32_t r) { return bcIsTexRecord(r) == 0; }),
                     linked.end());
        if (!readFigure(figures[i], &s)) return kv::fail(1);
        std::vector<int32_t> used(kMaxLinks);
        int32_t n = 0;
        if (bcStreamTextureIds(reinterpret_cast<const int64_t*>(s.data()), static_cast<int32_t>(s.size()), used.data(),
                               kMaxLinks, &n) != 0)
            return kv::fail(1);
        used.resize(static_cast<size_t>(n));
        for (int32_t t : linked) {
            const auto hit = std::find(used.begin(), used.end(), t);
            if (hit == used.end()) m_a4d(element, kUsed, t, kUsers);
            else used.erase(hit);
        }
        for (int32_t t : used)
            if (bcIsTexRecord(t)) m_a4l(element, kUsed, t, kUsers);
    }
    return 0;
}

}  // extern "C"
