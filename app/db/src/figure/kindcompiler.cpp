// Compiler of the element-kind table source: each line is queued as command
// text for program "A7TSET" and run on the command-language host loop; the
// host commands it delivers fill a fresh copy of the tables, which becomes
// live only when the whole source compiled and the copy passes the checks.
//
// Invariants
//  - On every way out the source is closed, the action levels queued here
//    are dropped, the command value found at the first line is put back, the
//    program is pulled and the local variable level opened here is closed.
//  - A statement that is not one of A7TSET's (unknown, or a word of a program
//    lower on the stack) fails the compile; it is never run for another host.
//  - Names are cut at a Shift-JIS character boundary, never inside a
//    double-byte character.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/diag.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "kindtables_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxLineBytes = 78;

enum : int32_t { kDone = -1 };

// Bytes of a name that fit `room` characters without splitting a double-byte
// character.
int32_t cutAtCharacter(const char* text, int32_t length, int32_t room)
{
    if (length <= room) return length;
    // Byte room + 1 (1-based) starting a character means bytes 1..room are whole.
    int32_t n = room;
    if (m_aaachkn(text, length, room) == 3) n = room - 1;
    return n;
}

void copyName(char* field, int32_t size, const char* text, int32_t length)
{
    std::memset(field, 0, static_cast<size_t>(size));
    const int32_t n = cutAtCharacter(text, length, size - 1);
    std::memcpy(field, text, static_cast<size_t>(n));
}

// True when queueing the line would queue nothing (blank, or only a
// trailing comment), mirroring what the action levels drop.
bool queuesNothing(const std::string& line)
{
    int32_t n = static_cast<int32_t>(line.size());
    auto trim = [&] {
        while (n > 0 && line[static_cast<size_t>(n - 1)] == ' ') --n;
    };
    trim();
    while (n >= 2 && line[static_cast<size_t>(n - 2)] == '*' && line[static_cast<size_t>(n - 1)] == '/') {
        int32_t i = n - 3;
        while (i >= 0 && !(line[static_cast<size_t>(i)] == '/' && line[static_cast<size_t>(i + 1)] == '*')) --i;
        if (i < 0) return true;
        n = i;
        trim();
    }
    return n == 0;
}

// Reads one line (LF or CR LF) of at most kMaxLineBytes bytes. 1 a line;
// 0 the end; -1 the line is longer.
int32_t readLine(FILE* f, std::string& line)
{
    line.clear();
    int c = std::getc(f);
    if (c == EOF) return 0;
    bool tooLong = false;
    while (c != EOF && c != '\n') {
        if (line.size() > static_cast<size_t>(kMaxLineBytes)) tooLong = true;
        else line.push_back(static_cast<char>(c));
        c = std::getc(f);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (tooLong || line.size() > static_cast<size_t>(kMaxLineBytes)) return -1;
    return 1;
}

class Compiler {
public:
    Compiler() : t_(std::make_unique<ElementKindTables>()) {}

    // One host command: 0 carried out, kDone end of the tables, else a status.
    int32_t run(int32_t number, int32_t count, void* const* at, const int32_t* kinds)
    {
        args_ = at;
        kinds_ = kinds;
        count_ = count;
        ElementKindTables& t = *t_;
        switch (number) {
        case 1: return kDone;
        case 2: return startKind();
        case 4: return current([&](int32_t s) { t.fieldRange[s][0] = fields_ + 1; });
        case 5: return appendField();
        case 6: return current([&](int32_t s) { t.realRange[s][0] = positions_ + 1; });
        case 7: return appendReals(t.realPosition, positions_);
        case 8: return appendReals(t.realType, types_);
        case 9: return current([&](int32_t s) { t.layoutRange[s][0] = items_ + 1; });
        case 10: return currentWith(1, [&](int32_t s) { t.headForm[s] = intArg(0); });
        case 14: return currentWith(1, [&](int32_t s) { t.reverseRule[s] = intArg(0); });
        case 15: return currentWith(2, [&](int32_t s) {
            t.reversePair[s][0] = intArg(0);
            t.reversePair[s][1] = intArg(1);
        });
        case 16: return current([&](int32_t s) { endKind(s); });
        case 17: t.n3 = highest3d_; return 0;
        case 18: t.top2d = highest2d_; return 0;
        case 19:
            t.thirdBase = highest2d_;
            third_ = true;
            return 0;
        case 20: return smallCode();
        case 22: return appendItem();
        default: return 0;  // 3, 11, 12, 13, 21 and numbers A7TSET does not use
        }
    }

    ElementKindTables& tables() { return *t_; }

private:
    bool isInt(int32_t i) const { return i < count_ && kinds_[i] == 1 && args_[i] != nullptr; }
    bool isText(int32_t i) const { return i < count_ && kinds_[i] < 0 && args_[i] != nullptr; }
    int32_t intArg(int32_t i) const { return *static_cast<const int32_t*>(args_[i]); }
    bool ints(int32_t from, int32_t n) const
    {
        for (int32_t i = from; i < from + n; ++i)
            if (!isInt(i)) return false;
        return true;
    }

    template <class F>
    int32_t current(F f)
    {
        if (slot_ == 0) return 1;
        f(slot_ - 1);
        return 0;
    }
    template <class F>
    int32_t currentWith(int32_t n, F f)
    {
        if (!ints(0, n)) return 1;
        return current(f);
    }

    int32_t startKind()
    {
        // A kind without a name gives its code alone.
        if (!isInt(0) || (count_ > 1 && !isText(1))) return 1;
        const int32_t code = intArg(0);
        ElementKindTables& t = *t_;
        int32_t slot;
        if (third_) {
            slot = t.thirdBase + code;
        } else if (code > EC::Plane2D) {
            slot = t.n3 + code - EC::Plane2D;
            if (slot >= 1 && slot <= kA7Slots) highest2d_ = std::max(highest2d_, slot);
        } else {
            slot = code;
            if (slot >= 1 && slot <= kA7Slots) highest3d_ = std::max(highest3d_, code);
        }
        if (slot < 1 || slot > kA7Slots) return 3;
        slot_ = slot;
        code_ = code;
        if (count_ > 1) copyName(t.kindNames[slot - 1], kA7KindNameBytes, static_cast<const char*>(args_[1]), -kinds_[1]);
        else copyName(t.kindNames[slot - 1], kA7KindNameBytes, "", 0);
        return 0;
    }

    int32_t appendField()
    {
        if (!ints(0, 7)) return 1;
        if (fields_ >= kA7Fields) return 3;
        ElementKindTables& t = *t_;
        const int32_t i = fields_++;
        t.fieldPosition[i] = intArg(0);
        t.fieldPartner[i] = intArg(1);
        t.fieldKind[i] = intArg(2);
        t.fieldDeleteFollow[i] = intArg(3);
        t.fieldOwned[i] = intArg(4);
        t.fieldCopyFollow[i] = intArg(5);
        t.fieldCopyLink[i] = intArg(6);
        return 0;
    }

    int32_t appendReals(int32_t* list, int32_t& used)
    {
        const int32_t n = std::min(count_, 8);
        if (!ints(0, n)) return 1;
        for (int32_t i = 0; i < n; ++i) {
            if (used >= kA7RealFields) return 3;
            list[used++] = intArg(i);
        }
        return 0;
    }

    void endKind(int32_t s)
    {
        ElementKindTables& t = *t_;
        auto close = [](int32_t range[2], int32_t used) { range[1] = used >= range[0] && range[0] > 0 ? used : 0; };
        if (!third_) {
            close(t.fieldRange[s], fields_);
            close(t.realRange[s], positions_);
        }
        close(t.layoutRange[s], items_);
    }

    int32_t smallCode()
    {
        if (!isInt(0)) return 1;
        if (slot_ == 0) return 1;
        if (code_ < 1 || code_ > kA7SmallCodes) return 3;
        t_->smallCodes[code_ - 1] = intArg(0);
        return 0;
    }

    int32_t appendItem()
    {
        if (!ints(0, 2) || !isText(2)) return 1;
        if (items_ >= kA7LayoutItems) return 3;
        ElementKindTables& t = *t_;
        const int32_t i = items_++;
        t.layoutOffset[i] = intArg(0);
        t.layoutType[i] = intArg(1);
        copyName(t.layoutNames[i], kA7ItemNameBytes, static_cast<const char*>(args_[2]), -kinds_[2]);
        return 0;
    }

    std::unique_ptr<ElementKindTables> t_;
    void* const* args_ = nullptr;
    const int32_t* kinds_ = nullptr;
    int32_t count_ = 0;
    int32_t slot_ = 0, code_ = 0;
    int32_t fields_ = 0, positions_ = 0, types_ = 0, items_ = 0;
    int32_t highest3d_ = 0, highest2d_ = 0;
    bool third_ = false;
};

// Everything the compile changed outside the tables, put back on every exit.
class HostState {
public:
    explicit HostState(int32_t program) : levels_(acLevelCount())
    {
        pushed_ = pushProgram(program) == 0;
        localMode_ = acLocalMode();
        if (acOpenLocalLevel() == 0) {
            localLevel_ = true;
            acDeclareLocal();
        }
    }
    ~HostState()
    {
        const int32_t saved = azerr;
        while (acLevelCount() > levels_) acDropLevel();
        if (swapped_) {
            int32_t ignored = 0;
            acSwapCommandValue(remembered_, &ignored);
        }
        if (localLevel_) {
            acCloseLocalLevel();
            if (localMode_ == 0) acDeclareCommon();
            else acDeclareLocal();
        }
        if (pushed_) pullProgram();
        azerr = saved;
    }
    bool pushed() const { return pushed_; }
    // The new level's command value becomes 1; the first value found is kept.
    void markLine()
    {
        int32_t previous = 0;
        acSwapCommandValue(1, &previous);
        if (!swapped_) {
            remembered_ = previous;
            swapped_ = true;
        }
    }

private:
    int32_t levels_;
    bool pushed_ = false, swapped_ = false, localLevel_ = false;
    int32_t remembered_ = 0, localMode_ = 0;
};

struct SourceFile {
    FILE* f = nullptr;
    ~SourceFile()
    {
        if (f) m_aifcls(f);
    }
};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t A7TSET(const char* name, int32_t length)
{
    int32_t program = 0;
    if (const int32_t r = findProgram("A7TSET", &program); r != 0) return kv::fail(r);
    HostState host(program);
    if (!host.pushed()) return kv::fail(1);

    const int32_t given = length < 0 ? static_cast<int32_t>(std::strlen(name)) : length;
    if (given >= 256) return kv::fail(4);
    const std::string path = fileNameOf(name, length);
    SourceFile source;
    const int32_t saved = azerr;
    if (m_aifopn(&source.f, path.c_str(), "rb") != 0 || source.f == nullptr) {
        source.f = nullptr;
        azerr = saved;
        return kv::fail(4);
    }

    Compiler compiler;
    std::string line;
    int32_t lineNumber = 0;
    for (;;) {
        const int32_t r = readLine(source.f, line);
        if (r == 0) break;  // the end of the source ends the tables too
        ++lineNumber;
        if (r < 0) {
            m_aziout1("A7TSET LINE TOO LONG", lineNumber);
            return kv::fail(1);
        }
        if (queuesNothing(line)) continue;
        if (acQueueCommandText(line.data(), static_cast<int32_t>(line.size())) != 0) return kv::fail(1);
        host.markLine();
        bool done = false;
        for (;;) {
            int32_t number = 0, count = 0, kinds[kClMaxArguments] = {};
            void* at[kClMaxArguments] = {};
            const int32_t s = nextCommand(&number, &count, at, kinds);
            if (s == 0) {
                const int32_t c = compiler.run(number, std::clamp(count, 0, int32_t{kClMaxArguments}), at, kinds);
                if (c == kDone) {
                    done = true;
                    break;
                }
                if (c != 0) {
                    m_aziout1("A7TSET LINE", lineNumber);
                    return kv::fail(c);
                }
                continue;
            }
            if (s == 3 || s == 5) {
                if (s == 3) break;
                continue;
            }
            // 1: a word of a program lower on the stack; 2: no program knows
            // it; 4: an error. None of them belongs in the tables.
            *acPendingCommand() = ClPendingCommand{};
            m_aziout1("A7TSET LINE", lineNumber);
            return kv::fail(1);
        }
        if (done) break;
    }
    if (!validTables(compiler.tables())) return kv::fail(3);
    liveTables() = compiler.tables();
    return 0;
}

KV_END_C
