// Fuzz entry point: the parameter table of a part over parameter records as
// a drawing or a parts-database file brings them. Each record is loaded as
// the variables of a command-language local level, as the current part's
// are, and every row of the table is then shown, filled and typed into
// (numbers, a text, the floors of the names), rows past the last included.
// Nothing here may end the process or read outside the variables: damage
// gives a status.
//
// Input (as the parameter records' entry): byte 0 the record count (bits
// 0-2); per record a name length byte (up to 31), the name, a word count
// byte and that many 4-byte data words; then 8 bytes, the text typed into
// the rows; the rest is placement words, 8 bytes a word.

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
#include "parts/paramtable.h"
#include "parts/params.h"
#include "scratch_drawing.h"

// The table's cells are drawn with the toolkit's fonts, which start
// fontconfig; it keeps its caches to the end of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

bool setUp()
{
    fuzzsupport::quietDebugOutput();
    m_adinit();
    if (!fuzzsupport::openScratchDrawing("kvfuzz-paramtable-XXXXXX")) return false;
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

// The rows of the level's variables: shown, filled, typed into.
void useTable(const char* typed)
{
    int32_t extent[8] = {};
    acLocalLevelExtent(extent);
    const int32_t count = std::clamp(extent[1], 0, kv::parts::kMaxPartParams);
    std::vector<char> names(size_t(std::max(count, 1)) * 12, ' ');
    std::vector<int32_t> descriptors(size_t(std::max(count, 1)), 0);
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(names.data() + size_t(i) * 12, acNameTable() + size_t(extent[0] - 1 + i) * kClNameWidth, 12);
        descriptors[size_t(i)] = acNameIndex()[extent[0] - 1 + i];
    }
    const int32_t table[10] = {10, count, 0, 0, count, 1, 1, 1, 1, 0};
    int32_t status = 0;
    abFillParamTable(290, table, names.data(), 12, descriptors.data(), count, &status);
    const char* texts[] = {typed, "5", "-3", "abc", "B", ""};
    for (int32_t row = 0; row <= std::min(count, 50) + 2; ++row) {
        char shown[24];
        kv::parts::paramRowText(table, descriptors.data(), count, row, shown, sizeof shown);
        for (const char* t : texts)
            kv::parts::storeTypedParam(table, names.data(), 12, descriptors.data(), count, row, t,
                                       int32_t(std::strlen(t)));
    }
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
    m_a4pci3(part, 0);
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
    char typed[9] = {};
    in.bytes(typed, 8);
    const size_t placedWords = std::min<size_t>((size - std::min(in.at, size)) / 4, 40000);
    std::vector<int32_t> placed(placedWords);
    in.bytes(placed.data(), placed.size() * 4);

    for (const int32_t r : records) {
        for (const bool fromPlacement : {false, true}) {
            acDeclareLocal();
            if (acOpenLocalLevel() == 0) {
                if (abLoadParamVars(fromPlacement ? placed.data() : nullptr, fromPlacement ? int32_t(placed.size()) : 0,
                                    r) == 0)
                    useTable(typed);
                acCloseLocalLevel();
            }
            acDeclareCommon();
        }
    }

    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (m_a4vc(*it) != 0) m_a4finf(*it);
    m_a4aclr();
    return 0;
}
