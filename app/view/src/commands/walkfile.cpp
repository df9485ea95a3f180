// The walk-through work file read into words with its frame index
// (awmvReadWalk), and a walk-through resampled to a number of frames along
// splines with its standing stretches kept still (awmvsb).
//
// Invariants
//  - The work file is outside data: every count is checked against the
//    file's length before it is skipped or read, and nothing larger than
//    the file plus the caller's wanted room is taken.
//  - The file is closed on every path.
//  - awmvsb builds its whole output in its own level before it writes over
//    the caller's words, so a failure leaves index and words as they were;
//    its output never runs past what awmvReadWalk made room for (the
//    words the index's end entry counts, plus 7 per frame above the
//    camera records).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "graphics/curves.h"
#include "hlwa4/fileutil.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/movedialog.h"
#include "view/walkpath.h"

namespace {

constexpr int32_t kCamera = 52;
constexpr int32_t kCameraWords = 7;  // header and 6 doubles
constexpr int32_t kIndexStart = 10000;
constexpr int32_t kIndexGrowth = 1000;

struct Header {
    int32_t code = 0;
    int32_t count = 0;
};

Header decode(const unsigned char* b)
{
    const auto le = [](const unsigned char* p) {
        return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                    uint32_t{p[3]} << 24);
    };
    return {le(b), le(b + 4)};
}

double makeHeader(int32_t code, int32_t count)
{
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    const unsigned char b[8] = {static_cast<unsigned char>(u(code)), static_cast<unsigned char>(u(code) >> 8),
                                static_cast<unsigned char>(u(code) >> 16), static_cast<unsigned char>(u(code) >> 24),
                                static_cast<unsigned char>(u(count)), static_cast<unsigned char>(u(count) >> 8),
                                static_cast<unsigned char>(u(count) >> 16), static_cast<unsigned char>(u(count) >> 24)};
    double w;
    std::memcpy(&w, b, 8);
    return w;
}

// The work file, closed when it goes out of scope. Its position is kept
// here: payloads are skipped by reading through the stream's buffer, so a
// scan costs no system call a record.
class WalkFile {
public:
    WalkFile()
    {
        if (walkWorkFile[0] == '\0' || m_aifopn(&file_, walkWorkFile, "rb") != 0) file_ = nullptr;
        if (file_ && std::fseek(file_, 0, SEEK_END) == 0) size_ = std::ftell(file_);
        if (file_ && (size_ < 0 || std::fseek(file_, 0, SEEK_SET) != 0)) close();
    }
    ~WalkFile() { close(); }
    WalkFile(const WalkFile&) = delete;
    WalkFile& operator=(const WalkFile&) = delete;
    bool open() const { return file_ != nullptr; }
    int64_t size() const { return size_; }
    int64_t at() const { return position_; }
    // The next header; false at the end of the file (or a partial header).
    bool header(Header* h)
    {
        unsigned char b[8];
        if (!read(b, 8)) return false;
        *h = decode(b);
        return true;
    }
    // Skips a payload of count words; false when it runs past the end.
    bool skip(int32_t count)
    {
        int64_t bytes = int64_t{count} * 8;
        if (!file_ || count < 0 || position_ + bytes > size_) return false;
        if (bytes > kReadThrough) {
            if (std::fseek(file_, static_cast<long>(position_ + bytes), SEEK_SET) != 0) return false;
            position_ += bytes;
            return true;
        }
        char scratch[4096];
        while (bytes > 0) {
            const int64_t n = std::min<int64_t>(bytes, sizeof scratch);
            if (!read(scratch, n)) return false;
            bytes -= n;
        }
        return true;
    }
    bool read(void* out, int64_t bytes)
    {
        if (!file_ || std::fread(out, 1, static_cast<size_t>(bytes), file_) != static_cast<size_t>(bytes)) return false;
        position_ += bytes;
        return true;
    }
    bool rewind()
    {
        position_ = 0;
        return file_ && std::fseek(file_, 0, SEEK_SET) == 0;
    }
    void close()
    {
        if (file_) m_aifcls(file_);
        file_ = nullptr;
    }

private:
    static constexpr int64_t kReadThrough = 65536;
    FILE* file_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

double squared(const double* a, const double* b)
{
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// One path (keys 0..n, steps 0..n-1) resampled to f points: sections split
// where the path starts or stops standing, frames spread by key steps.
bool resamplePath(const double* keys, const double* steps, int32_t n, int32_t f, double tolerance, double* spline,
                  int32_t splineCapacity, double* out)
{
    const auto fill = [&](int64_t start, int64_t count, const double* key) {
        for (int64_t k = 0; k < count; ++k) std::memcpy(out + 3 * (start + k), key, 3 * sizeof(double));
    };
    if (n == 0) {
        // One distinct key: it stands for every frame.
        fill(0, f, keys);
        return true;
    }
    bool moving = true;
    int32_t previous = 0;
    int64_t placed = 0;
    bool first = true;
    for (int32_t i = 0; i <= n; ++i) {
        bool sectionMoving = moving;
        if (i < n) {
            const bool stepMoves = steps[i] > tolerance;
            if (stepMoves == moving) continue;
            moving = stepMoves;
        }
        const auto t = static_cast<int64_t>(static_cast<double>(i) / n * (f + 1.0));
        int64_t count = t - placed;
        if (count <= 0) {
            previous = i;
            continue;
        }
        const int64_t start = first ? placed : placed - 1;
        placed = first ? t : t - 1;
        first = false;
        if (i == n) {
            count += f - placed;
            placed = f;
        }
        const double* sectionKeys = keys + 3 * int64_t{previous};
        const int32_t keyCount = i - previous + 1;
        int32_t written = 0;
        if (sectionMoving && keyCount >= 2 &&
            amcOpenSpline(3, sectionKeys, keyCount, spline, splineCapacity, &written) == 0) {
            const int32_t segments = (written - 3) / 12;
            for (int64_t k = 0; k < count; ++k) {
                const double s = count == 1 ? 0.0 : static_cast<double>(k) * segments / static_cast<double>(count - 1);
                if (amcBezierPoint(out + 3 * (start + k), spline, s, 0, 0) != 0) return false;
            }
        } else {
            fill(start, count, sectionKeys);
        }
        previous = i;
    }
    return true;
}

}  // namespace

int32_t awmvReadWalk(int32_t** indexOut, double** wordsOut, int32_t wanted, int32_t* recordsOut,
                     int32_t* wordsCountOut, int32_t* otherOut)
{
    // More frames than the word stack could hold fail their take below.
    wanted = std::clamp(wanted, 0, INT32_MAX / 8);
    WalkFile file;
    if (!file.open()) return kv::fail(1);
    int32_t capacity = std::max(kIndexStart, wanted + 1);
    int32_t* index = nullptr;
    if (m_adgwbi(capacity, &index) != 0) return kv::fail(3);
    int32_t records = 0;
    int32_t other = 0;
    int64_t words = 0;
    Header h;
    while (file.header(&h)) {
        if (h.count < 0 || (h.code == kCamera && h.count < 6) || !file.skip(h.count)) return kv::fail(2);
        if (h.code == kCamera) {
            if (records + 1 >= capacity) {
                // The index sits on top of the level: it grows in place.
                int32_t* more = nullptr;
                if (m_adgwbi(kIndexGrowth, &more) != 0 || more != index + capacity) return kv::fail(3);
                capacity += kIndexGrowth;
            }
            index[records++] = static_cast<int32_t>(words);
        } else {
            other = 1;
        }
        words += int64_t{h.count} + 1;
    }
    // Words, with room for the frames wanted beyond those in the file.
    const int64_t room = words + (records < wanted ? int64_t{kCameraWords} * (wanted - records) : 0);
    if (room > INT32_MAX / 2) return kv::fail(3);
    const int32_t keep = std::max(records + 1, wanted + 1);
    if (capacity > keep && m_adfwb(capacity - keep) != 0) return kv::fail(3);
    index[records] = static_cast<int32_t>(words);
    double* data = nullptr;
    if (m_adgwbd(static_cast<int32_t>(std::max<int64_t>(room, 1)), &data) != 0) return kv::fail(3);
    if (!file.rewind()) return kv::fail(3);
    if (words > 0 && !file.read(data, words * 8)) return kv::fail(4);
    *indexOut = index;
    *wordsOut = data;
    *recordsOut = records;
    *wordsCountOut = static_cast<int32_t>(words);
    *otherOut = other;
    return 0;
}

int32_t awmvsb(int32_t* index, double* words, int32_t a, int32_t f, int32_t camerasOnly)
{
    if (!index || !words || a <= 0 || f <= 0) return kv::fail(2);
    const int64_t total = index[a];
    const int64_t capacity = total + (f > a ? int64_t{kCameraWords} * (f - a) : 0);
    if (total < 0 || capacity > INT32_MAX / 2) return kv::fail(2);
    double eps = 0.0;
    m_a6z7eg(&eps);
    const double tolerance = eps * eps;

    kv::WorkLevel level("awmvsb");
    double *eyes = nullptr, *targets = nullptr, *eyeSteps = nullptr, *targetSteps = nullptr;
    double *eyeOut = nullptr, *targetOut = nullptr, *spline = nullptr, *out = nullptr;
    int32_t* frameIndex = nullptr;
    const int32_t per = std::max(f, a);
    // Counts whose arrays would not fit the word stack are refused before
    // any size is computed from them.
    if (int64_t{16} * a + 16 > INT32_MAX / 4 || int64_t{4} * per > INT32_MAX / 4) return kv::fail(1);
    if (m_adgwbd(3 * a, &eyes) != 0 || m_adgwbd(3 * a, &targets) != 0 || m_adgwbd(a, &eyeSteps) != 0 ||
        m_adgwbd(a, &targetSteps) != 0 || m_adgwbd(4 * per, &eyeOut) != 0 || m_adgwbd(4 * per, &targetOut) != 0 ||
        m_adgwbd(16 * a + 16, &spline) != 0 || m_adgwbd(static_cast<int32_t>(std::max<int64_t>(capacity, 1)), &out) != 0 ||
        m_adgwbi(f + 1, &frameIndex) != 0)
        return kv::fail(1);

    // Keys: camera records that move in eye or target.
    int32_t n = -1;
    for (int32_t i = 0; i < a; ++i) {
        const int64_t at = index[i];
        if (at < 0 || at + kCameraWords > total) return kv::fail(2);
        const double* eye = words + at + 1;
        const double* target = eye + 3;
        if (n >= 0) {
            const double de = squared(eye, eyes + 3 * n), dt = squared(target, targets + 3 * n);
            if (de < tolerance && dt < tolerance) continue;
            eyeSteps[n] = de;
            targetSteps[n] = dt;
        }
        ++n;
        std::memcpy(eyes + 3 * n, eye, 3 * sizeof(double));
        std::memcpy(targets + 3 * n, target, 3 * sizeof(double));
    }
    const int32_t splineCapacity = 16 * a + 16;
    if (!resamplePath(eyes, eyeSteps, n, f, tolerance, spline, splineCapacity, eyeOut) ||
        !resamplePath(targets, targetSteps, n, f, tolerance, spline, splineCapacity, targetOut))
        return kv::fail(2);

    // The frames, with the records that followed each input camera record
    // carried behind the output frame that has come as far.
    WalkFile file;
    const bool carry = camerasOnly == 0 && a <= f;
    if (carry) {
        if (!file.open()) return kv::fail(2);
        Header h;
        bool found = false;
        while (!found && file.header(&h)) {
            if (h.count < 0 || !file.skip(h.count)) return kv::fail(2);
            found = h.code == kCamera;
        }
        if (!found) file.close();
    }
    int64_t at = 0;
    double counter = 1.0;
    const double stride = static_cast<double>(a) / f;
    for (int32_t i = 0; i < f; ++i) {
        if (at + kCameraWords > capacity) return kv::fail(2);
        frameIndex[i] = static_cast<int32_t>(at);
        out[at] = makeHeader(kCamera, 6);
        std::memcpy(out + at + 1, eyeOut + 3 * int64_t{i}, 3 * sizeof(double));
        std::memcpy(out + at + 4, targetOut + 3 * int64_t{i}, 3 * sizeof(double));
        at += kCameraWords;
        if (carry && file.open() && counter >= 1.0) {
            Header h;
            for (;;) {
                if (!file.header(&h)) {
                    file.close();
                    break;
                }
                if (h.count < 0) return kv::fail(2);
                if (h.code == kCamera) {
                    if (!file.skip(h.count)) return kv::fail(2);
                    break;
                }
                if (at + 1 + int64_t{h.count} > capacity || file.at() + int64_t{h.count} * 8 > file.size())
                    return kv::fail(2);
                out[at] = makeHeader(h.code, h.count);
                if (h.count > 0 && !file.read(out + at + 1, int64_t{h.count} * 8)) return kv::fail(2);
                at += int64_t{h.count} + 1;
            }
            counter -= 1.0;
        }
        counter += stride;
    }
    // Written over the caller's words only now that nothing can fail.
    std::memcpy(words, out, static_cast<size_t>(at) * sizeof(double));
    frameIndex[f] = static_cast<int32_t>(at);
    std::memcpy(index, frameIndex, (static_cast<size_t>(f) + 1) * sizeof(int32_t));
    return 0;
}
