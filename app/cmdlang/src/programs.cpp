// Program store: compiled from its column source, stored as raw table data.
//
// Invariants
//  - The store in memory is either empty or passed the checks of validStore.
//  - Every file opened here is closed on every path.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwad/worklevel.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "state.h"

namespace kv::cl {
namespace {

ProgramState& P() { return clState().programs; }

static_assert(sizeof(ClProgramStore) == kClProgramStoreBytes, "the store file is the table image");

// The name cut at its first NUL (or length), blanks before that end dropped.
std::string fileName(const char* name, int32_t length)
{
    size_t n = length < 0 ? std::strlen(name) : strnlen(name, static_cast<size_t>(length));
    while (n > 0 && name[n - 1] == ' ') --n;
    return std::string(name, n);
}

bool validStore(const ClProgramStore& s)
{
    if (s.programCount < 0 || s.programCount > kClProgramCapacity) return false;
    if (s.commandCount < 0 || s.commandCount > kClCommandCapacity) return false;
    int32_t previous = 1;
    for (int32_t p = 0; p < s.programCount; ++p) {
        const int32_t first = s.firstCommands[p];
        if (first < previous || first > s.commandCount + 1) return false;
        previous = first;
    }
    return true;
}


}  // namespace
}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

const ClProgramStore* acProgramStore(void) { return &P().store; }

void acProgramCommandRange(int32_t program, int32_t* first, int32_t* last)
{
    *first = 1;
    *last = 0;
    if (program < 1 || program > P().store.programCount) return;
    *first = P().store.firstCommands[program - 1];
    *last = program < P().store.programCount ? P().store.firstCommands[program] - 1 : P().store.commandCount;
}

int32_t acLoadProgramStore(const char* name, int32_t length)
{
    const int32_t given = length < 0 ? static_cast<int32_t>(std::strlen(name)) : length;
    if (given >= 260) return kv::fail(2);
    const std::string path = fileName(name, length);
    m_aiinit();
    kv::NumberedFile file;
    const int32_t saved = azerr;
    if (m_aicopn(path.c_str(), "I", "INTO", &file.number) != 0) {
        file.number = 0;
        azerr = saved;
        return kv::fail(1);
    }
    // One byte more than the image tells a longer file from an exact one.
    char* image = P().image;
    int32_t got = 0;
    const int32_t r = m_aicrd(file.number, image, kClProgramStoreBytes + 1, &got);
    if (r != 0) return kv::fail(r * 1000 + 3);
    azerr = saved;
    ClProgramStore loaded;
    if (got != kClProgramStoreBytes) return kv::fail(4);
    std::memcpy(&loaded, image, kClProgramStoreBytes);
    if (!validStore(loaded)) return kv::fail(4);
    P().store = loaded;
    // The host loop's program number named a position of the store replaced.
    acForgetAcgcmd();
    return 0;
}

int32_t acSaveProgramStore(const char* name, int32_t length)
{
    const int32_t given = length < 0 ? static_cast<int32_t>(std::strlen(name)) : length;
    if (given >= 260) return kv::fail(1);
    const std::string path = fileName(name, length);
    const std::string beside = path + ".new";
    m_aiinit();
    const int32_t saved = azerr;
    int32_t number = 0;
    if (m_aicopn(beside.c_str(), "O", "OVER", &number) != 0) {
        azerr = saved;
        return kv::fail(2);
    }
    const int32_t w = m_aicwr(number, &P().store, kClProgramStoreBytes);
    const int32_t c = m_aiccls(number);
    azerr = saved;
    if (w != 0 || c != 0) {
        std::remove(beside.c_str());
        return kv::fail((w != 0 ? w : c) * 1000 + 3);
    }
    if (m_aifren(beside.c_str(), path.c_str()) != 0) {
        azerr = saved;
        std::remove(beside.c_str());
        return kv::fail(2);
    }
    return 0;
}

int32_t actset(const char* name, int32_t length)
{
    kv::WorkLevel level("actset");
    const int32_t given = length < 0 ? static_cast<int32_t>(std::strlen(name)) : length;
    if (given >= 260) return kv::fail(2);
    const std::string path = fileName(name, length);
    FILE* stream = nullptr;
    const int32_t saved = azerr;
    if (m_aifopn(&stream, path.c_str(), "r") != 0 || stream == nullptr) {
        azerr = saved;
        return kv::fail(1);
    }
    struct Closer {
        FILE* f;
        ~Closer() { m_aifcls(f); }
    } closer{stream};

    ClProgramStore& s = P().store;
    acForgetAcgcmd();
    s.programCount = 0;
    s.commandCount = 0;
    s.programCapacity = kClProgramCapacity;
    s.commandCapacity = kClCommandCapacity;
    char current[8];
    std::memset(current, ' ', 8);
    int32_t status = 0;
    for (;;) {
        // The source is UTF-8; the store holds Shift-JIS, whose double-byte
        // characters take the columns they show in.
        char raw[256] = {};
        int32_t rawLength = 0;
        const int32_t r = m_aifgetsNCR(stream, raw, sizeof raw, &rawLength);
        if (r == 1) break;
        if (r != 0) {
            status = 3;
            break;
        }
        char buffer[81] = {};
        int32_t lineLength = std::clamp<int32_t>(rawLength, 0, 80);
        const std::string_view text(raw, static_cast<size_t>(std::clamp<int32_t>(rawLength, 0, sizeof raw - 1)));
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            const std::string sjis = kv::codepage::utf8ToSjis(text);
            if (sjis.empty()) {
                status = 3;
                break;
            }
            lineLength = static_cast<int32_t>(std::min<size_t>(sjis.size(), 80));
            std::memcpy(buffer, sjis.data(), static_cast<size_t>(lineLength));
        } else {
            std::memcpy(buffer, raw, static_cast<size_t>(lineLength));
        }
        if (s.programCount >= kClProgramCapacity || s.commandCount >= kClCommandCapacity) {
            status = 6;
            break;
        }
        char line[80];
        std::memset(line, ' ', 80);
        std::memcpy(line, buffer, static_cast<size_t>(std::min(lineLength, 80)));
        if (std::memcmp(line, current, 8) != 0) {
            std::memcpy(current, line, 8);
            const int32_t p = s.programCount++;
            std::memcpy(s.programNames[p], line, 8);
            s.firstCommands[p] = s.commandCount + 1;
            int32_t titleLength = 20;
            while (titleLength > 0 && line[24 + titleLength - 1] == ' ') --titleLength;
            std::memset(s.titles[p], ' ', 20);
            std::memcpy(s.titles[p], line + 24, static_cast<size_t>(titleLength));
        }
        int32_t number = 0;
        if (lineLength >= 18) {
            if (line[18] == ' ') {
                status = 4;
                break;
            }
            bool bad = false;
            for (int32_t c = 18; c < 24 && line[c] != ' '; ++c) {
                if (line[c] < '0' || line[c] > '9') {
                    bad = true;
                    break;
                }
                number = number * 10 + (line[c] - '0');
            }
            if (bad) {
                status = 4;
                break;
            }
        }
        const int32_t k = s.commandCount++;
        std::memcpy(s.commandNames[k], line + 9, 8);
        s.commandNumbers[k] = number;
    }
    // Each program's entries sorted by name, so commands are found by halving.
    for (int32_t p = 0; p < s.programCount; ++p) {
        const int32_t first = s.firstCommands[p] - 1;
        const int32_t end = p + 1 < s.programCount ? s.firstCommands[p + 1] - 1 : s.commandCount;
        for (int32_t i = first; i < end - 1; ++i)
            for (int32_t j = i + 1; j < end; ++j)
                if (std::memcmp(s.commandNames[i], s.commandNames[j], 8) > 0) {
                    char t[8];
                    std::memcpy(t, s.commandNames[i], 8);
                    std::memcpy(s.commandNames[i], s.commandNames[j], 8);
                    std::memcpy(s.commandNames[j], t, 8);
                    std::swap(s.commandNumbers[i], s.commandNumbers[j]);
                }
    }
    azerr = saved;
    return status == 0 ? 0 : kv::fail(status);
}

int32_t acLoadPrograms(const char* sourceName, const char* storeName)
{
    const int32_t r = acLoadProgramStore(storeName, -1);
    if (r == 0) return 0;
    if (r != 1) return kv::fail(1);
    if (actset(sourceName, -1) != 0 || acSaveProgramStore(storeName, -1) != 0) return kv::fail(2);
    return 0;
}

KV_END_C
