// A user command for the end-to-end parts tests: the list pictures of the
// current drawing's internal parts replaced by stored images of palette
// indices, one packed, as older files and other programs store them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kSide = 64;
constexpr int32_t kMembers = 16;  // "包含子"
constexpr int32_t kPicture = 40;  // "メニューIMG"

double halves(int32_t low, int32_t high)
{
    const int32_t h[2] = {low, high};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// Squares of 16 pixels in red, green, blue and yellow (colours 3-6), the
// top-left square red; a white diagonal from the top-left corner.
std::vector<uint8_t> indexRows()
{
    std::vector<uint8_t> rows(size_t(kSide * kSide));
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            rows[size_t(y * kSide + x)] = uint8_t(x == y ? 2 : 3 + (x / 16 + y / 16) % 4);
    return rows;
}

// The run-length packed form: a byte below 128 for itself, 128 + n and a
// byte for n copies of it (3 to 126).
std::vector<uint8_t> pack(const std::vector<uint8_t>& in)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < in.size();) {
        size_t j = 1;
        while (i + j < in.size() && in[i + j] == in[i] && j < 126) ++j;
        if (j >= 3) {
            out.push_back(uint8_t(128 + j));
            out.push_back(in[i]);
            i += j;
        } else {
            out.push_back(in[i++]);
        }
    }
    return out;
}

std::vector<double> image(bool packed)
{
    const std::vector<uint8_t> rows = indexRows();
    const std::vector<uint8_t> data = packed ? pack(rows) : rows;
    std::vector<double> e(4 + (data.size() + 7) / 8, 0.0);
    e[0] = halves(135, int32_t(e.size()) - 1);
    e[1] = halves(kSide, kSide);
    e[2] = halves(8, packed ? 1 : 0);
    e[3] = halves(packed ? int32_t(data.size()) : 0, 0);
    std::memcpy(e.data() + 4, data.data(), data.size());
    return e;
}

std::vector<int32_t> members(int32_t record)
{
    std::vector<int32_t> all, batch(1000);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(record, kMembers, batch.data(), 1000, &n, &cursor);
        all.insert(all.end(), batch.begin(), batch.begin() + (n > 0 ? n : 0));
    } while (cursor != 0 && n > 0);
    return all;
}

}  // namespace

// Every internal part of the current drawing gets a new list picture: the
// first a packed one, the others plain; *made how many. 0; 1 no parts
// directory; 2 a picture cannot be stored.
EXPORT int kvpartImages(int* made)
{
    *made = 0;
    int32_t key[2];
    std::memcpy(key, "BUHIN   ", 8);
    int32_t value[3] = {}, words = 0;
    if (m_a4gvlp(1, 0, key, 2, value, 3, &words) != 0 || words < 1) return 1;
    for (const int32_t cls : members(value[0]))
        for (const int32_t part : members(cls)) {
            std::vector<double> e = image(*made == 0);
            // The picture found first is the one the list draws: a stored
            // one is overwritten.
            int32_t figure = m_a4sfn(part, kPicture) > 0 ? m_a4sf1(part, kPicture) : 0, position = 0;
            const bool fresh = figure == 0;
            if (a7WriteFigure(&figure, e.data(), int32_t(e.size()), &position) != 0 || figure <= 0) return 2;
            if (fresh) m_a4l(part, kPicture, figure, 0);
            ++*made;
        }
    return 0;
}
