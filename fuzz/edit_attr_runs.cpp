// Fuzz entry point: attribute runs, view and sheet target lists and
// stored streams of the edit commands over damaged records. The input's
// int32 words become the data words of a record, of a property record
// linked through relation 6 (entries from data word 8), and of a stream;
// then every reader of them runs: arGetAttrValue(At) for several items and
// occurrences, b0GetViewClip, b0SheetTargets (which may convert an older
// layout), b0PutViewClip, b0AttrColorMode and b0TextureRefs.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"
#include "edit/attrs.h"
#include "edit/cells.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"

namespace {

struct Database {
    std::string dir;
    int32_t id = 0;
    explicit Database(const std::string& folder) : dir(folder)
    {
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t master = 0, work = 0;
        m_aicopn0((dir + "/d.mst").c_str(), "OI", "INTO", &master);
        m_aicopn0((dir + "/d.wrk").c_str(), "OI", "INTO", &work);
        m_a2init(&id, master, work);
        m_a2open(id, "M", 0);
        int32_t previous = 0, first = 0;
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
    }
    ~Database()
    {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
        m_a4rtrm();
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        std::filesystem::remove_all(dir);
    }
};

void run(const std::vector<int32_t>& input)
{
    int32_t record = 0, prop = 0;
    m_a4ck(&record);
    m_a4cd(&prop);
    if (record <= 0 || prop <= 0) return;
    m_a4l(record, 6, prop, 0);
    const size_t half = input.size() / 2;
    if (half > 0) m_a4pdn(prop, 1, static_cast<int32_t>(half), input.data());
    if (input.size() > half) m_a4pdn(record, 1, static_cast<int32_t>(input.size() - half), input.data() + half);

    std::vector<unsigned char> buffer(256);
    int32_t length = 0;
    for (int32_t item : {49008, 49011, 7, input.empty() ? 1 : input[0]})
        for (int32_t occurrence : {0, 1, 3}) {
            arGetAttrValue(record, item, occurrence, buffer.data(), 256, &length);
            arGetAttrValueAt(prop, 8, item, occurrence, buffer.data(), 256, &length);
        }
    int32_t kind = 0;
    double box[4] = {};
    b0GetViewClip(record, &kind, box);
    int32_t list[64] = {}, count = 0;
    b0SheetTargets(record, list, 64, &count);
    b0SheetTargets(record, list, 64, &count);
    const double corners[4] = {1, 2, 3, 4};
    b0PutViewClip(0, record, 1, corners);

    std::vector<int32_t> stream(input);
    b0AttrColorMode(1, stream.data(), static_cast<int32_t>(stream.size()));
    std::vector<double> words(input.size() / 2);
    if (!words.empty()) std::memcpy(words.data(), input.data(), words.size() * 8);
    std::vector<int32_t> ids(words.size() + 1);
    int32_t n = 0;
    b0TextureRefs(words.data(), static_cast<int32_t>(words.size()), ids.data(), static_cast<int32_t>(ids.size()), &n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    std::vector<int32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    std::string pattern = kvfuzz::workPath("kvfuzz-edit-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return 0;
    {
        Database db(pattern);
        run(words);
        m_k4init();
    }
    return 0;
}
