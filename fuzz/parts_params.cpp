// Fuzz entry point: the parameter records of a part and the composite that
// refers to them, as a drawing or a parts-database file brings them, read
// back through every reader that trusts nothing of them: the
// figure-parameter list built from them, each record's header, limits,
// choices and value in the using figure, the search for its use, the
// reference elements added and removed again, and each record loaded as the
// variables of a command-language local level, with placement words given
// for the values. Nothing here may end the process: damage gives a status.
//
// Input: byte 0 the record count (bits 0-2) and bit 3 set for a
// variable-parameter part (type field 3 not 1); per record a name length
// byte (up to 31), the name, a word count byte and that many 4-byte data
// words; then 8 bytes for the reference edit (mode, number, code as 2
// bytes, occurrence, offset as 2 bytes, the count of placement words); the
// rest is the composite's stream, 8 bytes a word.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cmdlang/varstore.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "parts/current.h"
#include "parts/params.h"
#include "scratch_drawing.h"

namespace {

bool setUp()
{
    fuzzsupport::quietDebugOutput();
    m_adinit();
    if (!fuzzsupport::openScratchDrawing("kvfuzz-params-XXXXXX")) return false;
    acResetVariables();
    return true;
}

// Reads the input front to back; past its end every read gives zeros.
struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    void bytes(void* out, size_t n)
    {
        if (n == 0) return;
        const size_t k = std::min(n, size - std::min(at, size));
        std::memset(out, 0, n);
        if (k > 0) std::memcpy(out, data + at, k);
        at += k;
    }
};

int32_t newRecord()
{
    int32_t r = 0;
    return m_a4cd(&r) == 0 ? r : 0;
}

void readEverything(int32_t part, int32_t figure)
{
    abParamListClear();
    abParamListBuild(part);
    abParamListClear();
    std::vector<int32_t> numbers;
    int32_t batch[100], cursor = 0, rounds = 0;
    do {
        int32_t got = 0;
        abParamNumbers(part, batch, 100, &got, &cursor);
        numbers.insert(numbers.end(), batch, batch + std::clamp(got, 0, 100));
    } while (cursor != 0 && ++rounds < 10);
    for (const int32_t number : numbers) {
        char name[100];
        int32_t length = 0, kind = 0, code = 0, offset = 0;
        abParamHeader(part, number, name, 100, &length, &kind, &code, &offset);
        int32_t found = 0, k = 0, c = 0, o = 0;
        abFindParamByName(part, name, std::clamp(length, 0, 100), &found, &k, &c, &o);
        int32_t attribute = 0;
        unsigned char lower[8], upper[8], values[64];
        abParamRange(part, number, &attribute, lower, upper);
        int32_t count = 0;
        abParamChoices(part, number, values, 8, &count);
        std::vector<unsigned char> value(4096);
        int32_t got = 0;
        abpgdv(part, number, kind, value.data(), 64, &got);
        abpgdv(part, number, kind, value.data(), 4096, &got);
        int32_t f = 0, slot = 0, element = 0, at = 0, state = 0;
        for (int i = 0; i < 8; ++i) {
            abParamFindUse(part, number, 0, &f, &slot, &element, &at, &state);
            if (state == 0) break;
        }
    }
    (void)figure;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 200000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    azerr = 0;
    Reader in{data, size};
    const uint8_t head = in.byte();
    std::vector<int32_t> made;
    const int32_t part = newRecord();
    if (part == 0) return 0;
    made.push_back(part);
    m_a4pci3(part, (head & 8) != 0 ? 0 : 1);

    std::vector<int32_t> records;
    for (int32_t i = 0; i < (head & 7); ++i) {
        const int32_t r = newRecord();
        if (r == 0) break;
        made.push_back(r);
        records.push_back(r);
        char name[32];
        const uint8_t nameLength = in.byte() & 31;
        in.bytes(name, nameLength);
        if (nameLength > 0) m_a5pnam(r, name, nameLength);
        const uint8_t words = in.byte();
        std::vector<int32_t> w(words);
        in.bytes(w.data(), w.size() * 4);
        if (!w.empty()) m_a4pdn(r, 1, int32_t(w.size()), w.data());
        m_a4l(part, kv::parts::kParamRelation, r, 0);
    }
    uint8_t edit[8];
    in.bytes(edit, 8);
    const size_t streamWords = std::min<size_t>((size - std::min(in.at, size)) / 8, 20000);
    std::vector<int32_t> stream(2 * streamWords);
    in.bytes(stream.data(), stream.size() * 4);
    const int32_t figure = newRecord();
    if (figure != 0) {
        made.push_back(figure);
        m_a4pci1(figure, 1);
        m_a4pci2(figure, kv::parts::kCompositeCode);
        m_a4pd(figure, 4, 0);
        if (!stream.empty()) m_a4pdn(figure, 5, int32_t(stream.size()), stream.data());
        m_a4l(part, 5, figure, 0);
    }

    readEverything(part, figure);
    const int32_t number = edit[1];
    const int32_t code = int32_t(edit[2]) | int32_t(edit[3]) << 8;
    const int32_t offset = int32_t(edit[5]) | int32_t(edit[6]) << 8;
    abpgidTwin(edit[0] & 1, part, figure, number, code, edit[4], offset);
    abAddParamRef(part, figure, number, edit[4], offset);
    readEverything(part, figure);
    abRemoveParamRefs(figure, number, edit[4] & 3, (edit[0] & 2) != 0 ? offset : 0);

    // Each record as the variables of a level, once from its own values and
    // once with placement words that may fall short of them.
    const int32_t storedCount = std::min<int32_t>(edit[7], int32_t(stream.size()));
    for (const int32_t r : records) {
        for (const bool placed : {false, true}) {
            acDeclareLocal();
            if (acOpenLocalLevel() == 0) {
                abLoadParamVars(placed ? stream.data() : nullptr, placed ? storedCount : 0, r);
                acCloseLocalLevel();
            }
            acDeclareCommon();
        }
    }

    abParamListClear();
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (m_a4vc(*it) != 0) m_a4finf(*it);
    m_a4aclr();
    return 0;
}
