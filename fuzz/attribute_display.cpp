// Fuzz entry point: what attribute values show, over records made
// elsewhere. The first byte picks the input's use: 0 the words of an
// element's attribute record, shown item by item (numbers, texts, dates,
// structure sub-items, links, computed and measured items) with packed
// words and occurrences from the input; 1 the data words of the drawing's
// substitution-text set, loaded, saved and loaded again; else both. Each
// input gets a fresh drawing with one item of each kind. Nothing may stop,
// fault or hang, no result may claim more bytes than its buffer, and a
// refusal writes nothing.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/display.h"
#include "attributes/items.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "dbkernel_support.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "scratch_drawing.h"
#include "view/subst.h"

namespace {

const std::string& folder()
{
    static const std::string f = fuzzsupport::scratchFolder("kvfuzz-attrdisplay-XXXXXX");
    return f;
}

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

// One item of every kind ARGIDAT tells apart; the structure has a number,
// a text and a double.
std::vector<int32_t> defineItems()
{
    std::vector<int32_t> items;
    const struct {
        const char* name;
        int32_t type;
    } kinds[] = {{"l", 1},    {"f", 2},     {"d", 3},     {"t", 4},  {"p", 5},     {"b", 6},
                 {"k", 12},   {"面積", 15}, {"体積", 15}, {"x", 15}, {"date", 16}, {"file", 17},
                 {"len", 18}, {"area", 19}, {"vol", 20},  {"s", 21}, {"n", 22},    {"hi", 30}};
    for (const auto& k : kinds) {
        int32_t id = 0;
        if (artpvl(k.name, static_cast<int32_t>(std::strlen(k.name)), k.type, &id) == 0 && id > 0) items.push_back(id);
    }
    int32_t number = 0;
    if (!items.empty()) {
        const int32_t s = items[items.size() - 3];
        arstpv(s, "a", 1, 1, 4, &number);
        arstpv(s, "b", 1, 4, 8, &number);
        arstpv(s, "c", 1, 3, 8, &number);
    }
    return items;
}

void shown(const std::vector<int32_t>& w, const std::vector<int32_t>& items, uint32_t extra)
{
    int32_t element = 0, record = 0;
    if (m_a4ck(&element) != 0 || arGetOrMakeAttrRecord(element, &record) != 0 || record == 0) return;
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
    if (!w.empty()) m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
    std::vector<int32_t> packed;
    for (const int32_t item : items)
        for (const int32_t sub : {0, 1, 2, 3, 7}) packed.push_back(kv::attributes::packItem(item, sub));
    packed.push_back(static_cast<int32_t>(extra));
    if (!w.empty()) packed.push_back(w[0]);
    std::vector<unsigned char> buffer(20001);
    for (const int32_t p : packed)
        for (const int32_t occurrence : {1, 0, 2})
            for (const int32_t bytes : {0, 3, 13, 14, 64, 20000}) {
                for (const int32_t first : {record, element}) {
                    std::fill(buffer.begin(), buffer.end(), 0xa5);
                    int32_t length = -1;
                    const int32_t st = ARGIDAT(first, p, occurrence, buffer.data(), bytes, &length);
                    if (length < 0 || length > bytes) std::abort();
                    if (st != 0 && length != 0) std::abort();
                    if (buffer[size_t(bytes)] != 0xa5) std::abort();  // nothing past the buffer
                    if (st == 1 &&
                        std::any_of(buffer.begin(), buffer.begin() + bytes, [](unsigned char c) { return c != 0xa5; }))
                        std::abort();
                }
            }
    for (const int32_t item : items) {
        double value = 0;
        int32_t length = -1;
        if (arComputedValue(record, item, &value, 8, &length) == 0 && length != 8) std::abort();
    }
}

void substitutions(const std::vector<int32_t>& w)
{
    int32_t set = 0;
    m_a5cs("%&置換文字", -1, 2, &set);
    if (set == 0) return;
    m_a4pdsz(set, static_cast<int32_t>(w.size()));
    if (!w.empty()) m_a4pdn(set, 1, static_cast<int32_t>(w.size()), w.data());
    kvview::substReset();
    const int32_t st = alSubstLoad();
    if (st != 0 && st != 2 && st != 98) std::abort();
    if (st != 0) return;
    const int32_t count = kvview::substCount();
    if (count < 0 || count > static_cast<int32_t>(w.size())) std::abort();
    char out[64];
    int32_t n = 0;
    alSubstValue("A", 1, out, sizeof out, &n);
    if (alSubstSave(1) != 0) std::abort();
    // What was written reads back.
    kvview::substReset();
    if (alSubstLoad() != 0) std::abort();
    if (kvview::substCount() > count) std::abort();
    alSubstSave(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 40000) return 0;
    fuzzsupport::quietDebugOutput();
    static const bool ready = [] {
        m_adinit();
        kv::attributes::start();
        return true;
    }();
    (void)ready;
    static Drawing work(folder() + "/work");
    kv::attributes::setKeyFileDatabase(work.id());
    azerr = 0;
    static int runs = 0;
    // The fuzzer forks its runs from one process and they share its count:
    // the pid keeps a run off the files a run it killed left behind.
    const std::string stem = folder() + "/drawing" + std::to_string(getpid()) + "-" + std::to_string(runs++);
    {
        Drawing drawing(stem);
        std::vector<int32_t> w((size - 1) / 4);
        if (!w.empty()) std::memcpy(w.data(), data + 1, w.size() * 4);
        const uint8_t pick = data[0];
        uint32_t extra = 0;
        std::memcpy(&extra, data + 1, std::min<size_t>(size - 1, 4));
        if (pick == 0 || pick > 1) shown(w, defineItems(), extra);
        if (pick == 1 || pick > 1) substitutions(w);
        kvview::substReset();
        arCloseKeyFiles(0);
    }
    std::remove((stem + ".mst").c_str());
    std::remove((stem + ".wrk").c_str());
    return 0;
}
