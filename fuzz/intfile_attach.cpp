// Fuzz entry point: the internal-file store attached to a drawing whose
// directory and stored data are damaged. Input: byte 0 the number of
// directory members (mod 8); then 8 int32 words per member (number, state,
// size, 0, stored position, scratch position as int64s), 2 words of stored
// length (int64) for the "内部file" variable, and the rest written behind
// the master file's pages. The store is attached, every file read, one
// written, and the drawing saved and reopened.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/intfile.h"
#include "db/services.h"
#include "dbkernel_support.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"

namespace {

// The services callback below is a lambda without captures, so it gets the folder of the current
// run through this variable.
std::string gFolder;

struct Drawing {
    int32_t master = 0, work = 0, id = 0;
    std::string masterPath;
    explicit Drawing(const std::string& stem) : masterPath(stem + ".mst")
    {
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        m_aicopn0(masterPath.c_str(), "OI", "INTO", &master);
        m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work);
        m_a2init(&id, master, work);
        open();
        int32_t first = 0;
        m_a4cwk(&first);
    }
    // Runs again after each close: the master and work handles and the id stay valid, only the
    // session is new.
    void open()
    {
        m_a2open(id, "M", 0);
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
    }
    // Only the first letter counts: 'C' cancels, any other saves. The internal-file store is
    // finished while the database is still open and committed once it is closed.
    void close(const char* disposition)
    {
        b4IntFileFinish(disposition);
        m_a4aclr();
        m_a4rtrm();
        m_a2clos(id, disposition[0] == 'C' ? "CANCEL" : "OVER", nullptr, 0, nullptr);
        b4IntFileCommit();
    }
    // exercise() leaves the drawing open after its last reads, so this close pairs with that open.
    ~Drawing()
    {
        close("CANCEL");
        m_a2term(id);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
};

void exercise(const uint8_t* data, size_t size, const std::string& folder)
{
    Drawing d(folder + "/d");
    const int32_t count = data[0] % 8;
    size_t at = 1;
    // Past the end it yields 0 but still advances, so at can exceed size. With 10 bytes and one
    // member, two words are read, the rest are 0, and at ends at 41.
    auto word = [&] {
        int32_t w = 0;
        if (at + 4 <= size) std::memcpy(&w, data + at, 4);
        at += 4;
        return w;
    };
    int32_t set = 0;
    m_a5cs("%&内部file", 10, 10, &set);
    for (int32_t i = 0; i < count && set != 0; ++i) {
        int32_t w[8];
        for (int32_t& x : w) x = word();
        int32_t id = 0;
        if (m_a4ci(set, &id) != 0) break;
        m_a4pdn(id, 1, 8, w);
        const char name[2] = {static_cast<char>('A' + i), 0};
        m_a5pnam(id, name, 1);
    }
    // Braced initialisers are evaluated left to right, so the two length words are taken in input
    // order. count is stored even if the loop stopped early.
    int32_t value[4] = {set, count, word(), word()};
    int32_t key[2];
    std::memcpy(key, "内部file", 8);
    m_a4pvlp(1, 0, key, 2, value, 4);
    m_a4aclr();
    m_a4rtrm();
    m_a2clos(d.id, "OVER", nullptr, 0, nullptr);
    // Written only after the close, so the bytes land behind the pages just saved; the size test
    // also covers an at that ran past the input.
    if (at < size) {
        std::ofstream out(d.masterPath, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(size - at));
    }
    d.open();
    b4IntFileAttach(d.master);
    std::vector<int32_t> buffer(4096);
    int32_t got = 0;
    // Runs past both ends of the at most seven members, so unknown numbers are asked for too.
    for (int32_t n = -1; n <= 9; ++n) b4IntFileRead(n, buffer.data(), static_cast<int32_t>(buffer.size()), &got);
    // Lengths 0, 5, 10 and 15: the first is an empty write.
    for (int32_t n = 0; n <= 3; ++n) b4IntFileWrite(n, buffer.data(), n * 5);
    b4IntFileDel(2);
    d.close("OVER");
    d.open();
    b4IntFileAttach(d.master);
    for (int32_t n = 0; n <= 9; ++n) b4IntFileRead(n, buffer.data(), static_cast<int32_t>(buffer.size()), &got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192) return 0;
    static bool ready = (m_adinit(), fuzzsupport::quietDebugOutput(), true);
    (void)ready;
    const std::string folder = fuzzsupport::scratchFolder("kvfuzz-intfile-XXXXXX");
    gFolder = folder;
    FigureServices s{};
    // Cuts the path to the capacity and adds no terminator; the length carries the result.
    s.systemFilePath = [](const char*, int32_t, char* buffer, int32_t capacity, int32_t* length) {
        *length = static_cast<int32_t>(std::min<size_t>(gFolder.size(), static_cast<size_t>(capacity)));
        std::memcpy(buffer, gFolder.data(), static_cast<size_t>(*length));
        return int32_t{0};
    };
    kv::db::setFigureServices(&s);
    exercise(data, size, folder);
    // Must follow exercise(), whose Drawing still calls the store from its destructor.
    b4IntFileFreeTables();
    // Done before s goes out of scope.
    kv::db::setFigureServices(nullptr);
    std::filesystem::remove_all(folder);
    return 0;
}
