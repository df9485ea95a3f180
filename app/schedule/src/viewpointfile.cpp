// Viewpoint files read into viewpoint lists (resampled when they hold more
// viewpoints than the list may) and written back.
#include "schedule/viewpointfile.h"

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/curves.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/divide.h"

namespace {

constexpr int32_t kViewpointCode = 52;

// Empties the list before reporting the code, so a caller never sees a half-filled list after a
// failure.
int32_t refuse(CkViewpointList* list, int32_t code)
{
    *list = CkViewpointList{};
    return kv::fail(code);
}

// Copies the bytes instead of casting the pointer, since the buffer offers no alignment promise
// for int32_t. The value is taken in the machine's own byte order.
int32_t readWord(const unsigned char* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Points per Bezier segment of the path's polyline: the division's
// lengths follow the spline to well under a thousandth of a segment.
constexpr int32_t kSamplesPerSegment = 32;

// Packs two 32-bit integers into the eight bytes of one double: code first, count second, the
// layout readWord takes apart. The result carries bits, not a numeric value, so it must only be
// copied, never calculated with.
double headerWord(int32_t code, int32_t count)
{
    const int32_t pair[2] = {code, count};
    double word;
    std::memcpy(&word, pair, 8);
    return word;
}

// The points of a path through points (3 doubles each) at max equal
// lengths along it: the interpolating spline, as a fine polyline, divided
// into max - 1 parts.
bool resamplePath(const std::vector<double>& points, int32_t max, std::vector<double>& out)
{
    const int32_t n = static_cast<int32_t>(points.size() / 3);
    std::vector<double> spline(static_cast<size_t>(36 * n + 50));
    int32_t written = 0;
    if (amcOpenSpline(3, points.data(), n, spline.data(), static_cast<int32_t>(spline.size()), &written) != 0 ||
        written < 3)
        return false;
    // [header, factor, segment count, 4 control points a segment]
    const int32_t segments = (written - 3) / 12;
    // Each segment takes 12 doubles after the 3 leading ones, so 27 written words mean (27 - 3) /
    // 12 = 2 segments.
    if (segments < 1) return false;
    // One header word plus 3 coordinates a point. Two segments give 2 * 32 + 1 = 65 points, hence
    // 196 words, which the loop below fills exactly.
    std::vector<double> line(1 + 3 * static_cast<size_t>(segments * kSamplesPerSegment + 1));
    size_t at = 1;
    for (int32_t k = 0; k < segments; ++k) {
        const double* p = spline.data() + 3 + 12 * k;
        // Later segments skip sample 0, because it is the end point of the segment before and
        // would enter the polyline twice.
        for (int32_t i = k == 0 ? 0 : 1; i <= kSamplesPerSegment; ++i) {
            const double u = static_cast<double>(i) / kSamplesPerSegment, v = 1 - u;
            const double b[4] = {v * v * v, 3 * v * v * u, 3 * v * u * u, u * u * u};
            for (int c = 0; c < 3; ++c)
                line[at + c] = b[0] * p[c] + b[1] * p[3 + c] + b[2] * p[6 + c] + b[3] * p[9 + c];
            at += 3;
        }
    }
    // The count excludes the header word itself, so it is at - 1; with 196 words filled it is 195.
    line[0] = headerWord(6, static_cast<int32_t>(at - 1));
    out.assign(static_cast<size_t>(3 * (max + 1)), 0.0);
    double pitch = 0;
    int32_t count = 0;
    // max points bound max - 1 equal parts, so the caller must pass at least 2. Any other number
    // of points counts as failure, because the caller copies exactly max of them.
    if (aqgdvn(line.data(), max - 1, out.data(), &pitch, &count) != 0 || count != max) return false;
    out.resize(static_cast<size_t>(3 * max));
    return true;
}

}  // namespace

// Walks a run of elements, each an 8-byte header (code, count) followed by count doubles. Offsets
// and lengths in the list are in doubles from the start of the stream, headers included. Returns 0
// with a filled list, or fails with the list empty: code 2 when there is no viewpoint, 3 for
// damaged data or a failed resampling.
int32_t ckParseViewpoints(const unsigned char* data, size_t size, int32_t max, CkViewpointList* list)
{
    *list = CkViewpointList{};
    // A first pass checks the elements and counts them: damage is refused
    // before anything is taken.
    size_t at = 0;
    int64_t words = 0;
    int32_t elements = 0, found = 0;
    // Bytes after the last whole header are ignored.
    while (size - at >= 8) {
        const int32_t code = readWord(data + at), count = readWord(data + at + 4);
        // The product is formed in 64 bits so a huge count cannot wrap, and the loop condition
        // keeps the subtraction from going below zero. With 60 bytes left, a count of 6 needs 48
        // of the 52 after the header and passes; 7 needs 56 and is refused.
        if (count < 0 || static_cast<uint64_t>(count) * 8 > size - at - 8) return refuse(list, 3);
        if (code == kViewpointCode && count != 6) return refuse(list, 3);
        if (++elements > kCkMaxElements) return refuse(list, 3);
        if (code == kViewpointCode) ++found;
        words += count + 1;
        at += 8 + static_cast<size_t>(count) * 8;
    }
    std::vector<int32_t> offsets;
    offsets.reserve(static_cast<size_t>(found));
    // The first pass stopped at the end of the last whole element, so this one can step through
    // without repeating the checks. For two viewpoints in a row the offsets are 0 and 7.
    for (size_t p = 0, w = 0; p + 8 <= at;) {
        const int32_t code = readWord(data + p), count = readWord(data + p + 4);
        if (code == kViewpointCode) offsets.push_back(static_cast<int32_t>(w));
        w += static_cast<size_t>(count) + 1;
        p += 8 + static_cast<size_t>(count) * 8;
    }
    if (found == 0) return refuse(list, 2);
    if (found <= max) {
        list->stream.resize(static_cast<size_t>(words));
        // Everything is kept here, elements of other codes included, so the offsets are needed to
        // find the viewpoints. The resampled stream further down holds viewpoints only.
        std::memcpy(list->stream.data(), data, static_cast<size_t>(words) * 8);
        list->offsets = std::move(offsets);
        list->count = found;
        list->words = static_cast<int32_t>(words);
        return 0;
    }
    // Reached only with more viewpoints than max, and dividing a path takes at least two points.
    if (max < 2) return refuse(list, 3);
    kv::WorkLevel level("CKRVFL");
    std::vector<double> eyes, targets;
    eyes.reserve(static_cast<size_t>(3 * found));
    targets.reserve(static_cast<size_t>(3 * found));
    for (const int32_t o : offsets) {
        double v[6];
        // Skips the header word; the six doubles after it are the eye, then the target.
        std::memcpy(v, data + (static_cast<size_t>(o) + 1) * 8, sizeof v);
        eyes.insert(eyes.end(), v, v + 3);
        targets.insert(targets.end(), v + 3, v + 6);
    }
    std::vector<double> eyePath, targetPath;
    // Eyes and targets are spaced along their own paths independently, and the k-th of each are
    // then paired.
    if (!resamplePath(eyes, max, eyePath) || !resamplePath(targets, max, targetPath)) return refuse(list, 3);
    list->stream.assign(static_cast<size_t>(7 * max), 0.0);
    list->offsets.resize(static_cast<size_t>(max));
    for (int32_t k = 0; k < max; ++k) {
        const int32_t header[2] = {kViewpointCode, 6};
        double* e = list->stream.data() + 7 * k;
        std::memcpy(e, header, 8);
        std::memcpy(e + 1, eyePath.data() + 3 * k, 24);
        std::memcpy(e + 4, targetPath.data() + 3 * k, 24);
        list->offsets[static_cast<size_t>(k)] = 7 * k;
    }
    list->count = max;
    list->words = 7 * max;
    return 0;
}

// Reads the whole file and leaves the rest to ckParseViewpoints. Code 1 stands for a file that
// could not be opened, 2 also for one that could not be read in full. The unit is closed on every
// path after a successful open.
int32_t CKRVFL(const char* path, int32_t max, CkViewpointList* list)
{
    *list = CkViewpointList{};
    int32_t unit = 0;
    if (!path || m_aicopn(path, "I", "TO", &unit) != 0) return kv::fail(1);
    int32_t size = 0;
    if (m_aicGetFileSize(unit, &size) != 0 || size < 0) {
        m_aiccls(unit);
        return refuse(list, 2);
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    int32_t got = 0;
    // An empty file skips the read; got then equals size and the parser reports that no viewpoint
    // was found.
    const int32_t r = size > 0 ? m_aicrd(unit, bytes.data(), size, &got) : 0;
    m_aiccls(unit);
    if (r != 0 || got != size) return refuse(list, 2);
    return ckParseViewpoints(bytes.data(), bytes.size(), max, list);
}

int32_t ckWriteViewpointFile(const char* path, const double* words, int32_t count)
{
    // count is in doubles while the write takes bytes as int32_t, so 8 * count has to fit. The
    // largest accepted count, 268435455, makes 2147483640 bytes.
    if (!path || count < 0 || (count > 0 && !words) || count > INT32_MAX / 8) return kv::fail(1);
    // Written beside and renamed over: a failed write leaves the old file.
    const std::string beside = std::string(path) + ".new";
    int32_t unit = 0;
    if (m_aicopn0(beside.c_str(), "O", "OVER", &unit) != 0) return kv::fail(1);
    const int32_t w = count > 0 ? m_aicwr(unit, words, 8 * count) : 0;
    // Closed even after a failed write, and the close result must be good too before the rename
    // may replace the old file.
    const int32_t c = m_aiccls0(unit);
    if (w != 0 || c != 0 || m_aifren(beside.c_str(), path) != 0) {
        m_aicdel(beside.c_str());
        return kv::fail(1);
    }
    return 0;
}
