// Array elements: one item repeated over columns and rows, drawn plainly,
// simplified to what the screen can show, or instanced through level lists.
#include <cmath>

#include "render/renderer.h"

using namespace kvrender;

namespace {

// The array record's layout: item words, the four points and the counts.
struct ArrayRecord {
    int32_t code = 0;        // 153 or 158
    bool twoD = false;
    int32_t itemWords = 0;   // words 1 .. itemWords
    double p[4][3] = {};     // P0 .. P3 (z 0 in 2D)
    int32_t nx = 0, ny = 0;
};

bool readArray(const void* record, ArrayRecord* a) {
    if (!record) return false;
    const Word head = word(record, 0);
    const int32_t count = head.hi();
    a->twoD = head.lo() > 10000;
    a->code = a->twoD ? head.lo() - 10000 : head.lo();
    const int32_t tail = a->twoD ? 9 : 13;
    if (count < tail) return false;
    a->itemWords = count - tail;
    const int32_t dim = a->twoD ? 2 : 3;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < dim; ++j) a->p[k][j] = word(record, 1 + a->itemWords + k * dim + j).real();
    const Word counts = word(record, count);
    a->nx = counts.lo();
    a->ny = counts.hi();
    return true;
}

}  // namespace

extern "C" KV_EXPORT int32_t ajArraySteps(const void* array, double* offset, double* columnStep, double* rowStep) {
    ArrayRecord a;
    if (!readArray(array, &a)) return 2;
    double col[3], row[3];
    for (int j = 0; j < 3; ++j) {
        offset[j] = a.p[1][j] - a.p[0][j];
        col[j] = a.p[2][j] - a.p[1][j];
        row[j] = a.p[3][j] - a.p[1][j];
    }
    // A span without extent in x and y becomes the other turned by a right angle.
    const bool colFlat = col[0] == 0 && col[1] == 0, rowFlat = row[0] == 0 && row[1] == 0;
    if (colFlat && !rowFlat) {
        col[0] = row[1], col[1] = -row[0], col[2] = 0;
    } else if (rowFlat && !colFlat) {
        row[0] = -col[1], row[1] = col[0], row[2] = 0;
    }
    for (int j = 0; j < 3; ++j) {
        columnStep[j] = a.nx > 0 ? col[j] / a.nx : 0;
        rowStep[j] = a.ny > 0 ? row[j] / a.ny : 0;
    }
    return 0;
}
