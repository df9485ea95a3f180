// Plain picture records: an element stream as the data words of a record.
#include "forms/plainfigures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "forms/figurehooks.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"

namespace {

// Stores each double as two 32-bit words from word 1, so three elements make six words. The data
// size is set to the same count because read works out its element count from that size.
int32_t put(int32_t record, const double* stream, int32_t length) {
    if (length < 1 || !stream) return 1;
    const auto* words = reinterpret_cast<const int32_t*>(stream);
    if (m_a4pdn(record, 1, 2 * length, words) != 0) return 1;
    m_a4pdsz(record, 2 * length);
    return 0;
}

// A zero id makes a new record first and fills in the caller's id; any other id is written over in
// place.
int32_t check(int32_t* record, const double* stream, int32_t length) {
    if (*record == 0 && m_a4cd(record) != 0) return 1;
    return put(*record, stream, length);
}

int32_t replace(int32_t record, const double* stream, int32_t length) { return put(record, stream, length); }

int32_t read(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status) {
    if (length) *length = 0;
    if (status) *status = 0;
    if (record <= 1 || m_a4vc(record) != 1 || !stream) return 1;
    // Six words give three elements. An empty record, or one with more elements than the caller's
    // buffer holds, fails before any copying and leaves *length at 0.
    const int32_t words = m_a4gdsz(record) / 2;
    if (words < 1 || words > capacity) return 1;
    int32_t got = 0;
    m_a4gdn(record, 1, 2 * words, reinterpret_cast<int32_t*>(stream), &got);
    if (got != 2 * words) return 1;
    if (length) *length = words;
    return 0;
}

}  // namespace

int32_t bxReadPlainPicture(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status) {
    return read(record, stream, capacity, length, status);
}

void bxUsePlainPictureRecords() {
    const kv::forms::FormsFigureHooks plain = {read, check, replace};
    kv::forms::setFigureHooks(&plain);
}
