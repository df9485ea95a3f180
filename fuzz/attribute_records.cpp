// Fuzz entry point: the attribute records of a drawing made elsewhere, as
// arbitrary words. The first byte picks what the words are: 0 the entries of
// an attribute record (read, found, rewritten and appended to), 1 an item
// definition with its sub-item list, 2 the item list of the oldest layout
// (converted by the reload), else all three. Each input gets a fresh drawing;
// the key files live in a scratch database of their own. Nothing may stop,
// fault or hang, and a refused write must leave the record as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/command.h"
#include "attributes/convert.h"
#include "attributes/items.h"
#include "attributes/values.h"
#include "dbkernel_support.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "hlwa4/cache.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "scratch_drawing.h"

namespace {

const std::string& folder()
{
    static const std::string f = fuzzsupport::scratchFolder("kvfuzz-attributes-XXXXXX");
    return f;
}

// A drawing database on two files of the folder, current while it lives.
class Drawing {
public:
    explicit Drawing(const std::string& stem)
    {
        if (live()++ == 0) m_a1SetSlotCount(200);
        m_a2sdbver(1);
        if (m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master_) != 0 ||
            m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work_) != 0 || m_a2init(&id_, master_, work_) != 0 ||
            m_a2open(id_, "M", 0) != 0)
            std::abort();
        int32_t previous = 0, first = 0;
        m_a2xvcb(id_, &previous);
        m_a4cwk(&first);
    }
    ~Drawing()
    {
        fuzzsupport::closeDrawing(id_);
        // The drawing's close leaves its files open, and the kernel holds 100.
        m_aiccls0(work_);
        m_aiccls0(master_);
        --live();
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    int32_t id() const { return id_; }

private:
    static int& live()
    {
        static int count = 0;
        return count;
    }
    int32_t id_ = 0;
    int32_t master_ = 0, work_ = 0;
};

std::vector<int32_t> dataOf(int32_t record)
{
    const int32_t n = m_a4gdsz(record);
    std::vector<int32_t> w(static_cast<size_t>(n > 0 ? n : 0));
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, w.data(), &got);
    return w;
}

int32_t recordOf(const std::vector<int32_t>& w)
{
    int32_t record = 0;
    if (m_a4ck(&record) != 0) return 0;
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
    if (!w.empty()) m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
    return record;
}

void values(const std::vector<int32_t>& w)
{
    const int32_t record = recordOf(w);
    if (record == 0) return;
    const int32_t n = static_cast<int32_t>(w.size());
    std::vector<char> buffer(64);
    int32_t cursor = 0, steps = 0;
    do {
        int32_t item = 0, length = 0;
        if (arNextValue(record, &item, buffer.data(), static_cast<int32_t>(buffer.size()), &length, &cursor) == 2)
            break;
        if (length < 0 || length > static_cast<int32_t>(buffer.size())) std::abort();
        if (++steps > n + 1) std::abort();  // every entry takes two words at least
    } while (cursor != 0);

    const int32_t item = n > 0 ? w[0] : 40001;
    for (const int32_t k : {1, 0, 2, -1}) {
        int32_t position = 0, length = 0;
        if (arFindValue(record, item, k, &position, &length) == 0 && position != 0 &&
            (position < 1 || length < 0 || position + (length + 3) / 4 - 1 > n))
            std::abort();
    }
    int32_t flag = 0;
    arHasItem(record, item, &flag);
    // The CSV rows of the attribute command: every line ends CR LF and no
    // row takes more than its entry's bytes, doubled quotes and all.
    const std::string csv =
        kv::attributes::arCsvText({{record, item, 1}, {record, item, 2}, {-record, item, 3}, {record, 40999, 1}});
    if (csv.rfind("\"NAME\",\"DATA\"\r\n", 0) != 0 || csv.size() < 2 || csv.compare(csv.size() - 2, 2, "\r\n") != 0)
        std::abort();
    if (csv.size() > 16 + 4 * (2 * 4 * size_t(n) + 600)) std::abort();
    // Unanswered, the deletion's question is a Cancel: nothing changes.
    const std::vector<int32_t> kept = dataOf(record);
    ARDKMD(0, 0, record, item, 1);
    if (dataOf(record) != kept) std::abort();

    const std::vector<int32_t> before = dataOf(record);
    if (arpvlp(record, 1, item, 1, "xy", 2) != 0 && dataOf(record) != before) std::abort();
    const std::vector<int32_t> middle = dataOf(record);
    const int32_t seven = 7;
    if (arpvlp(record, 1, 40999, 0, &seven, 4) != 0) {
        if (dataOf(record) != middle) std::abort();
    } else {
        int32_t position = 0, length = 0;
        if (arFindValue(record, 40999, 0, &position, &length) != 0 || length != 4) std::abort();
    }
}

void definition(const std::vector<int32_t>& w, const uint8_t* name, size_t nameLength)
{
    const int32_t record = recordOf(w);
    if (record == 0) return;
    int32_t numbers[3], count = 0, cursor = 0, batches = 0;
    do {
        if (arSubItemNumbers(record, numbers, 3, &count, &cursor) != 0) break;
        if (count < 0 || count > 3) std::abort();
        if (++batches > static_cast<int32_t>(w.size()) + 1) std::abort();
    } while (cursor != 0);
    int32_t number = 0;
    arstgi(record, reinterpret_cast<const char*>(name), static_cast<int32_t>(nameLength), &number);
    int32_t bytes = 0;
    arStructSizes(record, &count, &bytes);
    char buffer[32];
    for (int32_t k = 1; k <= 40; ++k) {
        int32_t length = 0, type = 0, size = 0;
        arstgn(record, k, buffer, sizeof buffer, &length, &type, &size);
        if (length < 0 || length > static_cast<int32_t>(sizeof buffer)) std::abort();
    }
}

void oldestLayout(const std::vector<int32_t>& w)
{
    const int32_t record = recordOf(w);
    if (record == 0) return;
    int32_t key[2];
    std::memcpy(key, "属性項目", 8);
    m_a4pvlp(1, 0, key, 2, &record, 1);
    arLoadAttrItems();
    // The items it gave are found again by their names.
    char name[64];
    for (int32_t id = 40001; id < 40010; ++id) {
        int32_t length = 0, type = 0, again = 0, againType = 0;
        if (arItemName(id, name, sizeof name, &length, &type) != 0 || length <= 0) continue;
        arFindItemByName(name, length, &again, &againType);
    }
}

}  // namespace

// The entry deletion asks and redraws the panel: what fontconfig keeps for
// the fonts it found is not this program's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 40000) return 0;
    fuzzsupport::quietDebugOutput();
    static const bool ready = [] {
        m_adinit();
        return true;
    }();
    (void)ready;
    static Drawing work(folder() + "/work");
    kv::attributes::setKeyFileDatabase(work.id());
    azerr = 0;
    // A new pair of files each time: the kernel keeps closed ones in its tables.
    static int runs = 0;
    // The fuzzer forks its runs from one process and they share its count:
    // the pid keeps a run off the files a run it killed left behind.
    const std::string stem = folder() + "/drawing" + std::to_string(getpid()) + "-" + std::to_string(runs++);
    {
        Drawing drawing(stem);
        std::vector<int32_t> w((size - 1) / 4);
        if (!w.empty()) std::memcpy(w.data(), data + 1, w.size() * 4);
        const uint8_t pick = data[0];
        if (pick == 0 || pick > 2) values(w);
        if (pick == 1 || pick > 2) definition(w, data + 1, std::min<size_t>(size - 1, 40));
        if (pick == 2 || pick > 2) oldestLayout(w);
        arCloseKeyFiles(0);
    }
    std::remove((stem + ".mst").c_str());
    std::remove((stem + ".wrk").c_str());
    return 0;
}
