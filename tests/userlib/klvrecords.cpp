// A user library for the end-to-end drawing tests: commands that write
// records into the current drawing and count them back, and attribute
// values through the program's own routines. Every argument comes by
// address, as the command language hands them over.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"

#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char kSet[] = "E2ERECS";

int32_t recordSet(bool make)
{
    int32_t set = 0;
    m_a5iqsi(kSet, -1, &set);
    if (set == 0 && make) m_a5cs(kSet, -1, 2, &set);
    return set;
}

}  // namespace

// Adds *count records with the values 1001, 1002, ... to the set "E2ERECS".
EXPORT int kvrecWrite(int* count)
{
    const int32_t set = recordSet(true);
    if (set == 0) return 1;
    for (int i = 1; i <= *count; ++i) {
        int32_t record = 0;
        if (m_a4ci(set, &record) != 0) return 2;
        m_a4pci1(record, 1000 + i);
    }
    return 0;
}

// The number of records in "E2ERECS" and the sum of their values (0 and 0 without the set).
EXPORT int kvrecCheck(int* found, int* sum)
{
    *found = *sum = 0;
    const int32_t set = recordSet(false);
    if (set == 0) return 0;
    int32_t ids[100] = {}, n = 0, cursor = 0;
    do {
        m_a4sgf(set, ids, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            ++*found;
            *sum += m_a4gci1(ids[i]);
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

namespace {

int32_t wordOf(int32_t record, int32_t k)
{
    return record > 0 && m_a4vc(record) == 1 ? m_a4gds(record, k) : 0;
}

// Folds words from..to of a record into a running digest.
uint32_t fold(uint32_t digest, int32_t record, int32_t from, int32_t to)
{
    for (int32_t k = from; k <= to; ++k) digest = (digest ^ static_cast<uint32_t>(wordOf(record, k))) * 16777619u;
    return digest;
}

}  // namespace

// The windows saved in the current drawing's screen information: how many,
// the sum of window number times view type, and a digest of each window's
// rectangle, view frame and placement (0, 0, 0 without screen information).
EXPORT int kvrecScreen(int* windows, int* types, int* digest)
{
    *windows = *types = *digest = 0;
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    if (m_a5iqsi(kSet, static_cast<int32_t>(sizeof kSet - 1), &set) != 0 || set == 0) return 0;
    int32_t member = 0, n = 0, cursor = 0;
    m_a4sgf(set, &member, 1, &n, &cursor);
    if (n < 1) return 0;
    const int32_t root = wordOf(wordOf(wordOf(member, 8), 4), 8);
    const int32_t block = wordOf(root, 1);
    uint32_t d = 2166136261u;
    for (int32_t w = 1; w <= 100; ++w) {
        const int32_t window = wordOf(block, w);
        if (window == 0) continue;
        ++*windows;
        *types += w * wordOf(wordOf(window, 3), 1);
        const int32_t view = wordOf(window, 5);
        d = fold(d, view, 1, 4);
        d = fold(d, view, 13, 36);
        d = fold(d, wordOf(window, 9), 1, 8);
    }
    *digest = static_cast<int>(d & 0x7fffffff);
    return 0;
}

namespace {

// Blank-padded variable keys of record 1 (Shift-JIS for the settings).
const int32_t* key(const char (&text)[9])
{
    static int32_t words[2];
    std::memcpy(words, text, 8);
    return words;
}
const char kModel[9] = "MODEL   ", kVersion[9] = "DBVER   ", kSettings[9] = "設定    ";
const char kDataSet[] = "E2EDATA";
constexpr int32_t kSettingsWords = 24;

int32_t variable(const char (&name)[9], int32_t keyWords)
{
    int32_t value = 0, length = 0;
    const int32_t saved = azerr;
    const int32_t r = m_a4gvlp(1, 0, key(name), keyWords, &value, 1, &length);
    azerr = saved;
    return r == 0 && length >= 1 ? value : 0;
}

bool isLooseValue(int32_t v) { return v > 5000 && v < 6000; }

// The first record r reaches through relation 8 that belongs to the chain
// kvrecBuild made (values 2001, 2002, ...): the model's own groups hang
// under the root as well.
int32_t nextInChain(int32_t r)
{
    if (r <= 0 || m_a4vc(r) != 1 || m_a4gcc(r) != 2) return 0;
    int32_t ids[64], n = 0, cursor = 0;
    do {
        m_a4sf(r, 8, ids, 64, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = ids[i];
            if (id > 0 && m_a4vc(id) == 1 && m_a4gcc(id) == 2 && m_a4gci1(id) > 2000 && m_a4gci1(id) < 3000) return id;
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

}  // namespace

// Builds what the compaction tests walk: a chain of *count records owned by
// the model root (values 2001, 2002, ...), as many records nothing reaches
// (5001, ...) with 400 unreachable work records beside them, the kind-3 set
// "E2EDATA" holding 11, 22, 33.
EXPORT int kvrecBuild(int* count)
{
    int32_t model = variable(kModel, 2);
    if (model == 0) {
        if (m_a4ck(&model) != 0) return 1;
        m_a4pvlp(1, 0, key(kModel), 2, &model, 1);
    }
    for (int32_t i = 1, parent = model; i <= *count; ++i) {
        int32_t child = 0;
        if (m_a4ck(&child) != 0) return 2;
        m_a4pci1(child, 2000 + i);
        m_a4l(parent, 8, child, 7);
        parent = child;
    }
    for (int32_t i = 1; i <= *count; ++i) {
        int32_t loose = 0;
        if (m_a4ck(&loose) != 0) return 3;
        m_a4pci1(loose, 5000 + i);
    }
    int32_t bulk[20];
    for (int32_t i = 0; i < 400; ++i) {
        int32_t work = 0;
        if (m_a4cwk(&work) != 0) return 4;
        for (int32_t k = 0; k < 20; ++k) bulk[k] = 5000 + k + 1;
        m_a4pdn(work, 1, 20, bulk);
    }
    int32_t set = 0;
    m_a5cs(kDataSet, -1, 3, &set);
    if (set == 0) return 5;
    const int32_t data[3] = {11, 22, 33};
    m_a4pdn(set, 1, 3, data);

    return 0;
}

// Makes the drawing's settings record hold only figure settings (tag 20032)
// with the markers of a current drawing (*kind 4: word 16 = 4, sizes 1, 4, 1)
// or of an older one (*kind 2: 2 and 200, 800, 200) among words 100 + k.
EXPORT int kvrecSetMarkers(int* kind)
{
    int32_t settings = variable(kSettings, 1);
    if (settings == 0) {
        if (m_a4cwk(&settings) != 0) return 1;
        m_a4pvlp(1, 0, key(kSettings), 1, &settings, 1);
    }
    const bool old = *kind == 2;
    int32_t words[kSettingsWords];
    for (int32_t k = 0; k < kSettingsWords; ++k) words[k] = 100 + k;
    words[0] = 20032;
    words[1] = (kSettingsWords - 2) / 2;
    words[16] = old ? 2 : 4;
    const float sizes[3] = {old ? 200.0f : 1.0f, old ? 800.0f : 4.0f, old ? 200.0f : 1.0f};
    std::memcpy(&words[18], &sizes[0], 4);
    std::memcpy(&words[19], &sizes[1], 4);
    std::memcpy(&words[23], &sizes[2], 4);
    m_a4pdsz(settings, 0);
    return m_a4pdn(settings, 1, kSettingsWords, words) == 0 ? 0 : 2;
}

// The chain under the model root (records and sum of values), the records
// nothing reached that are still there (loose ones and work records), and the
// sum of the data words of "E2EDATA".
EXPORT int kvrecSurvey(int* chain, int* chainSum, int* unreached, int* setSum)
{
    *chain = *chainSum = *unreached = *setSum = 0;
    for (int32_t r = nextInChain(variable(kModel, 2)); r != 0; r = nextInChain(r)) {
        ++*chain;
        *chainSum += m_a4gci1(r);
    }
    for (int32_t id = 1, cells = m_a2qpcn(); id <= cells; ++id) {
        if (m_a4vc(id) != 1) continue;
        const int32_t type = m_a4gcc(id);
        if ((type == 2 && isLooseValue(m_a4gci1(id))) || (type == 11 && m_a4gdsz(id) == 20 && isLooseValue(m_a4gd(id, 1))))
            ++*unreached;
    }
    int32_t set = 0;
    m_a5iqsi(kDataSet, -1, &set);
    if (set != 0)
        for (int32_t k = 1; k <= m_a4gdsz(set); ++k) *setSum += m_a4gd(set, k);
    return 0;
}

// The data version of the current drawing and its cell size.
EXPORT int kvrecVersion(int* version, int* cellSize)
{
    *version = variable(kVersion, 2);
    *cellSize = m_a2qcsz();
    return 0;
}

// Word 16 of the first figure-settings record (tag 20032) and its sizes in
// words 18, 19 and 23 as tenths; *others counts the words 2-23 outside those
// four that still hold 100 + k. All 0 without the record.
EXPORT int kvrecMarkers(int* kind, int* size1, int* size2, int* size3, int* others)
{
    *kind = *size1 = *size2 = *size3 = *others = 0;
    const int32_t settings = variable(kSettings, 1);
    if (settings == 0) return 0;
    const int32_t n = m_a4gdsz(settings);
    std::vector<int32_t> words(static_cast<size_t>(n > 0 ? n : 1));
    int32_t got = 0;
    if (n > 0) m_a4gdn(settings, 1, n, words.data(), &got);
    for (int32_t i = 0; i + kSettingsWords <= got; i += 2 + 2 * words[static_cast<size_t>(i) + 1]) {
        const int32_t* w = words.data() + i;
        if (w[1] < 0) break;
        if (w[0] != 20032) continue;
        auto tenths = [](int32_t word) {
            float f = 0;
            std::memcpy(&f, &word, 4);
            return static_cast<int>(f * 10.0f + 0.5f);
        };
        *kind = w[16];
        *size1 = tenths(w[18]);
        *size2 = tenths(w[19]);
        *size3 = tenths(w[23]);
        for (int32_t k = 2; k < kSettingsWords; ++k)
            if (k != 16 && k != 18 && k != 19 && k != 23 && w[k] == 100 + k) ++*others;
        break;
    }
    return 0;
}

namespace {

int32_t trimmed(const char* text)
{
    auto n = static_cast<int32_t>(std::strlen(text));
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

// The record 1001 of "E2ERECS": the element the attribute commands put
// their values on (a compacted copy lists the members in another order).
int32_t valueHolder()
{
    const int32_t set = recordSet(false);
    if (set == 0) return 0;
    int32_t ids[100] = {}, n = 0, cursor = 0;
    do {
        m_a4sgf(set, ids, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i)
            if (m_a4gci1(ids[i]) == 1001) return ids[i];
    } while (cursor != 0 && n > 0);
    return 0;
}

}  // namespace

// ATTRPUT name, type, value: the user item of that name (registered when
// new) takes the value as the first of its values on the attribute record
// of the record 1001 of "E2ERECS": for type 1 the text read as an integer,
// else the text. 0; 1 no such record, 2 the item cannot be had, 3 no
// attribute record, 4 the value not written.
EXPORT int kvattrPut(const char* name, int* type, const char* value)
{
    const int32_t element = valueHolder();
    if (element == 0) return 1;
    int32_t id = 0;
    if (artpvl(name, trimmed(name), *type, &id) != 0 || id == 0) return 2;
    id = std::abs(id);
    int32_t record = 0;
    if (arGetOrMakeAttrRecord(element, &record) != 0 || record == 0) return 3;
    const int32_t n = trimmed(value);
    if (*type == 1) {
        const int32_t number = std::atoi(std::string(value, static_cast<size_t>(n)).c_str());
        return arpvlp(record, 1, id, 1, &number, 4) == 0 ? 0 : 4;
    }
    return arpvlp(record, 1, id, 1, value, n) == 0 ? 0 : 4;
}

// ATTRGET name, id, type, length, value: the id and type of the item of
// that name, the byte length of its first value on that attribute record
// and the value (type 1) or the sum of its bytes (other types); all 0 for
// an unknown item, length and value 0 without a value.
EXPORT int kvattrGet(const char* name, int* id, int* type, int* length, int* value)
{
    *id = *type = *length = *value = 0;
    if (arFindItemByName(name, trimmed(name), id, type) != 0 || *id == 0) return 0;
    const int32_t record = arAttrRecordOf(valueHolder());
    int32_t position = 0, bytes = 0;
    if (record == 0 || arFindValue(record, *id, 1, &position, &bytes) != 0 || position == 0) return 0;
    std::vector<int32_t> words(static_cast<size_t>((bytes + 3) / 4 + 1), 0);
    int32_t got = 0;
    if (bytes > 0) m_a4gdn(record, position, (bytes + 3) / 4, words.data(), &got);
    *length = bytes;
    if (*type == 1) {
        *value = words[0];
        return 0;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(words.data());
    for (int32_t i = 0; i < bytes; ++i) *value += b[i];
    return 0;
}
