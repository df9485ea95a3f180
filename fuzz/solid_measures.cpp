// Fuzz entry point: figure streams as attribute values, importers, point
// input and the element evaluation hand them to the measuring, checking,
// contact, snap and small stream routines of the planar loops. The first
// byte steers flags and modes; the words after it are the stream. Output
// areas have exact sizes, so a read past a count or a write past a capacity
// is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwad/stacks.h"
#include "solid/contact.h"
#include "solid/measure.h"
#include "solid/snap.h"
#include "solid/streamtools.h"

namespace {

using Words = std::vector<double>;

// The routines that take one display record read its first record's words.
void walkRecord(const Words& s, uint8_t steer)
{
    const int64_t words = kv::db::headerCount(s.data()) + int64_t{1};
    if (kv::db::headerCount(s.data()) < 0 || words > static_cast<int64_t>(s.size())) return;
    const Words record(s.begin(), s.begin() + words);
    const double cursor[2] = {words > 1 ? record[1] : 0, words > 2 ? record[2] + 0.25 : 0};
    double out[6], best = 0, d = 0;
    int32_t result = 0;
    a8SnapVertex(cursor, 4, record.data(), steer & 1, out);
    a8phxx(cursor, 4, record.data(), steer & 2 ? 1 : 0, out);
    a8SnapOnElement(cursor, 2, record.data(), out);
    a8psxx(cursor, 2, record.data(), out);
    a8pix1(cursor, 4, record.data(), out);
    if (s.size() > static_cast<size_t>(words)) {
        Words second(s.begin() + words, s.end());
        if (kv::db::headerCount(second.data()) >= 0 &&
            kv::db::headerCount(second.data()) + int64_t{1} <= static_cast<int64_t>(second.size()))
            a8SnapCross(cursor, 4, record.data(), second.data(), out);
    }
    const double a[3] = {0, 0, -1}, b[3] = {1, 1, -2};
    a8SnapOnSegment(steer & 4 ? 3 : 2, cursor, 10, a, b, out, &best);
    a8IsRect(record.data(), &result);
    const double point[3] = {1, 2, 3};
    a8bd1(2, point, record.data(), &d);
    a8bd1(3, point, record.data(), &d);
    const double frame[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    Words framed(record.size());
    a8FaceToFrame(frame, record.data(), framed.data());
}

void walk(const Words& s, uint8_t steer)
{
    const int32_t n = static_cast<int32_t>(s.size());
    double length = 0, volume = 0, area = 0, centroid[3];
    a8clen(s.data(), n, &length);
    a8clvoTwin(s.data(), n, &volume, &area, &length);
    a8clvo(s.data(), n, &area, &volume, centroid);
    const double up[3] = {0, 0, 1};
    int32_t result = 0;
    a8NormalCheck(steer & 31, up, s.data(), n, &result);

    a8RevStreamCheck(s.data(), n);
    Words turned(s.size());
    a8RevStream(s.data(), n, turned.data());
    Words inPlace = s;
    a8RevStream(inPlace.data(), n, inPlace.data());
    Words tidy(s.size());
    int32_t written = 0;
    a8TidyStream(0, s.data(), n, tidy.data(), &written);
    inPlace = s;
    a8TidyStream(0, inPlace.data(), n, inPlace.data(), &written);

    const int32_t half = n / 2;
    a8ElemTouch(s.data(), half, s.data() + half, n - half, &result);
    const double square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    a8kc2dBox(s.data(), n, square, 4, &result);
    const double p[3] = {1, 1, 1};
    int32_t cls = 0;
    a8chic(p, s.data(), n, &cls);
    a8kcmn_av(s.data(), half, s.data() + half, n - half, &cls);
    double box[6] = {0, 0, 0, 1, 1, 1};
    a8StreamBox3(s.data(), n, box, steer & 1);
    if (n > 0) walkRecord(s, steer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 14)) return 0;
    m_adinit();
    Words words((size - 1) / 8);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 8);
    walk(words, data[0]);
    return 0;
}
