// External-command table builders (ADDCOM definition files, user command
// files, the compiled external-command file) and the dispatch of external
// calls.
//
// Invariants
//  - The table is filled at most once per run: a builder refuses with 9 once
//    commands exist. Store-program group marks left by a failed build stay.
//  - ExternalCallMode changes only on a successful build or load.
//  - Nothing read from a compiled file is used before the whole file has
//    been checked against its counts, offsets and value ranges.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include "cmdlang/exttable.h"
#include "cmdlang/external.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "kvsys/dynlib.h"
#include "kvsys/path.h"
#include "kvsys/prompt.h"
#include "state.h"
#include <ffi.h>

namespace kv::cl {
namespace {

constexpr int32_t kMaxGroups = 200;
constexpr int32_t kLineBytes = 1024;

Name8 pad8(std::string_view s)
{
    Name8 n;
    n.fill(' ');
    std::memcpy(n.data(), s.data(), std::min<size_t>(8, s.size()));
    return n;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A definition line as it counts: up to its first LF or NUL (and a CR before
// the LF), every single-byte "{" read as ";". Empty for a "//" comment.
std::string prepareLine(const char* raw, bool& comment)
{
    std::string line(raw, strnlen(raw, kLineBytes));
    comment = line.size() >= 2 && line[0] == '/' && line[1] == '/';
    if (comment) return {};
    if (size_t lf = line.find('\n'); lf != std::string::npos) line.resize(lf);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (isLead(c)) ++i;
        else if (c == '{') line[i] = ';';
    }
    return line;
}

// Sorts entries first..last (1-based) of the command lists by name.
void sortGroup(ExternalCommandTable& t, int32_t first, int32_t last)
{
    if (first < 1 || last <= first) return;
    std::vector<std::pair<Name8, int32_t>> entries;
    for (int32_t i = first; i <= last; ++i)
        entries.emplace_back(t.commandNames[static_cast<size_t>(i - 1)], t.commandValues[static_cast<size_t>(i - 1)]);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::memcmp(a.first.data(), b.first.data(), 8) < 0;  // memcmp compares unsigned bytes
    });
    for (int32_t i = first; i <= last; ++i) {
        t.commandNames[static_cast<size_t>(i - 1)] = entries[static_cast<size_t>(i - first)].first;
        t.commandValues[static_cast<size_t>(i - 1)] = entries[static_cast<size_t>(i - first)].second;
    }
}

void sortGroups(ExternalCommandTable& t)
{
    for (int32_t g = 1; g <= t.groupCount; ++g) {
        int32_t first, last;
        t.groupRange(g, first, last);
        sortGroup(t, first, last);
    }
}

void sortOutside(ExternalCommandTable& t)
{
    std::vector<std::pair<Name8, int32_t>> entries;
    for (size_t i = 0; i < t.outsideNames.size(); ++i) entries.emplace_back(t.outsideNames[i], t.outsideGroups[i]);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return std::memcmp(a.first.data(), b.first.data(), 8) < 0; });
    for (size_t i = 0; i < entries.size(); ++i) {
        t.outsideNames[i] = entries[i].first;
        t.outsideGroups[i] = entries[i].second;
    }
}

// The group of an outside program by halving over the sorted names; 0 when
// absent or not unique.
int32_t outsideGroup(const ExternalCommandTable& t, const Name8& name)
{
    if (t.outsideNames.empty()) return 0;
    const int32_t saved = azerr;
    int32_t position = 0;
    const int32_t r = acFindName(t.outsideNames.data()->data(), 8, 1, static_cast<int32_t>(t.outsideNames.size()),
                                 name.data(), 8, &position);
    azerr = saved;
    return r == 0 ? t.outsideGroups[static_cast<size_t>(position - 1)] : 0;
}

// The store position of a program, 0 when the store does not hold it.
int32_t storeProgram(const Name8& name)
{
    const ClProgramStore* s = acProgramStore();
    for (int32_t p = 1; p <= s->programCount; ++p)
        if (std::memcmp(s->programNames[p - 1], name.data(), 8) == 0) return p;
    return 0;
}

// Starts a new group for program (first pass). 0, or a status.
int32_t startGroup(ExternalCommandTable& t, const Name8& program)
{
    if (t.groupCount >= kMaxGroups) return 6;
    const int32_t store = storeProgram(program);
    if (store > 0) {
        if (t.storeProgramGroup[store - 1] != 0) return 10;
        t.storeProgramGroup[store - 1] = ++t.groupCount;
        return 0;
    }
    t.outsideNames.push_back(program);
    t.outsideGroups.push_back(++t.groupCount);
    return 0;
}

// Marks where a program's commands begin in its group (second pass): first
// is the number of commands before them plus one. 0, or 12 when the program
// has no group.
int32_t markGroupStart(ExternalCommandTable& t, const Name8& program, int32_t first)
{
    const int32_t store = storeProgram(program);
    const int32_t g = store > 0 ? t.storeProgramGroup[store - 1] : outsideGroup(t, program);
    if (g < 1 || g > t.groupCount) return 12;
    t.groupFirst[g - 1] = first;
    return 0;
}

// Follows the program of successive lines: a line's commands belong to the
// group of the line before when their programs are the same.
class ProgramRun {
public:
    bool changesTo(const Name8& program)
    {
        if (any_ && program == previous_) return false;
        any_ = true;
        previous_ = program;
        return true;
    }

private:
    bool any_ = false;
    Name8 previous_{};
};

// ---- user libraries ----

ExternalState& X() { return clState().external; }

// ---- ADDCOM statements ----

struct Definition {
    Name8 program;
    Name8 command;
    std::string library, function;
    bool hasNumber = false;
    int32_t number = 0;
};

// Checks a statement delivered by acRunText. 0, 5 or 8.
int32_t readDefinition(const char* name8, int32_t count, const int32_t* slots, const int32_t* kinds, Definition& d)
{
    if (count < 4 || count > 5) return 5;
    for (int i = 0; i < 4; ++i)
        if (kinds[i] >= 0) return 5;
    if (count == 5 && kinds[4] != 1) return 5;
    if (std::memcmp(name8, "ADDCOM", 6) != 0) return 8;
    auto text = [&](int i) { return std::string_view(acTextArea() + slots[i] - 1, static_cast<size_t>(-kinds[i])); };
    const std::string_view program = trimRight(text(2));
    if (program.size() > 8) return 5;
    d.program = program.empty() ? pad8("KLVMAIN") : pad8(program);
    d.library = std::string(trimRight(text(0)));
    d.function = std::string(trimRight(text(1)));
    d.command = pad8(trimRight(text(3)));
    d.hasNumber = count == 5;
    d.number = count == 5 ? acNumericArea()[slots[4] - 1] : 0;
    return 0;
}

class DirectoryGuard {
public:
    DirectoryGuard()
    {
        std::error_code ec;
        saved_ = std::filesystem::current_path(ec);
        const std::string folder = kvsys::programFolder();
        if (!folder.empty()) std::filesystem::current_path(folder, ec);
    }
    ~DirectoryGuard()
    {
        std::error_code ec;
        if (!saved_.empty()) std::filesystem::current_path(saved_, ec);
    }

private:
    std::filesystem::path saved_;
};

// Runs every statement of one definition line through the interpreter.
// onStatement(definition) gives 0 to go on or a status. firstOnly stops after
// the first statement.
template <typename F>
int32_t eachStatement(const std::string& line, bool firstOnly, F&& onStatement)
{
    const int32_t base = acLevelCount();
    int32_t before = acLevelCount();
    if (acQueueCommandText(line.data(), static_cast<int32_t>(line.size())) != 0) return 5;
    if (acLevelCount() == before) return 0;  // nothing to run on this line
    int32_t previous = 0;
    acSwapCommandValue(1, &previous);
    int32_t status = 0;
    for (;;) {
        char name[8];
        int32_t count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
        const int32_t r = acRunText(name, &count, slots, kinds);
        if (r == 1) break;
        if (r != 0) {
            status = 5;
            break;
        }
        Definition d;
        status = readDefinition(name, count, slots, kinds, d);
        if (status == 0) status = onStatement(d);
        if (status != 0 || firstOnly) break;
    }
    // The line's level goes; the table is what remains of it.
    while (acLevelCount() > base) acDropLevel();
    before = 0;
    acSwapCommandValue(0, &before);
    return status;
}

// Hands every line of a file but its comments, prepared, to onLine until it
// gives a status. 4 when the file cannot be opened or read.
template <typename F>
int32_t eachFileLine(const std::string& file, F&& onLine)
{
    FILE* f = nullptr;
    if (m_aifopn(&f, file.c_str(), "r") != 0 || f == nullptr) return 4;
    char raw[kLineBytes];
    int32_t status = 0;
    for (;;) {
        const int32_t r = m_aifgets(f, raw, kLineBytes);
        if (r == 1) break;
        if (r != 0) {
            status = 4;
            break;
        }
        bool comment = false;
        const std::string line = prepareLine(raw, comment);
        if (comment) continue;
        status = onLine(line);
        if (status != 0) break;
    }
    m_aifcls(f);
    return status;
}

// Runs the statements of every line of a definition file, as eachStatement
// does for one line.
template <typename F>
int32_t eachDefinitionLine(const std::string& file, bool firstOnly, F&& onStatement)
{
    return eachFileLine(file, [&](const std::string& line) { return eachStatement(line, firstOnly, onStatement); });
}

int32_t addFrom(const std::string& file)
{
    ExternalCommandTable& t = externalCommandTable();
    if (!t.commandNames.empty()) return 9;
    // Pass one: groups and outside programs.
    int32_t definitions = 0;
    {
        ProgramRun run;
        const int32_t status = eachDefinitionLine(file, true, [&](const Definition& d) -> int32_t {
            ++definitions;
            return run.changesTo(d.program) ? startGroup(t, d.program) : 0;
        });
        if (status != 0) return status;
    }
    sortOutside(t);
    // Pass two: the commands.
    const size_t capacity = static_cast<size_t>(definitions) + 50;
    std::vector<Name8> names;
    std::vector<int32_t> values;
    ProgramRun run;
    const int32_t status = eachDefinitionLine(file, false, [&](const Definition& d) -> int32_t {
        if (run.changesTo(d.program)) {
            if (const int32_t rc = markGroupStart(t, d.program, static_cast<int32_t>(names.size()) + 1)) return rc;
        }
        int32_t value = 0;
        if (storeProgram(d.program) > 0) {
            int32_t number = 0;
            const int32_t saved = azerr;
            if (ccRegisterFunction(d.library.data(), static_cast<int32_t>(d.library.size()), d.function.data(),
                                   static_cast<int32_t>(d.function.size()), &number) != 0) {
                azerr = saved;
                return 0;  // a library that cannot be named skips its definition
            }
            value = -number;
        } else {
            if (!d.hasNumber) return 5;
            value = d.number;
        }
        if (names.size() >= capacity) return 6;
        names.push_back(d.command);
        values.push_back(value);
        return 0;
    });
    if (status != 0) return status;
    t.commandNames = std::move(names);
    t.commandValues = std::move(values);
    sortGroups(t);
    t.callMode = 1;
    return 0;
}

std::string nameOf(const char* name, int32_t length)
{
    return std::string(trimRight(std::string_view(name, static_cast<size_t>(std::max(length, 0)))));
}

// ---- compiled file ----

void put32(std::string& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
    out.append(b, 4);
}

struct Reader {
    const std::string& data;
    size_t at = 0;
    bool ok = true;
    int32_t i32()
    {
        if (at + 4 > data.size()) {
            ok = false;
            return 0;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
        at += 4;
        return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    std::string_view bytes(size_t n)
    {
        if (at + n > data.size()) {
            ok = false;
            return {};
        }
        std::string_view s(data.data() + at, n);
        at += n;
        return s;
    }
};

// Splits a pool of NUL-terminated names; false unless it holds exactly count.
bool splitPool(std::string_view pool, int32_t count, std::vector<std::string>& out)
{
    out.clear();
    size_t start = 0;
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i] == '\0') {
            out.emplace_back(pool.substr(start, i - start));
            start = i + 1;
        }
    return start == pool.size() && static_cast<int32_t>(out.size()) == count;
}

int32_t loadCompiled(const std::string& data)
{
    Reader r{data};
    const int32_t G = r.i32(), C = r.i32(), N = r.i32(), L = r.i32(), F = r.i32(), libBytes = r.i32(),
                  funBytes = r.i32();
    if (!r.ok || G < 0 || G > kMaxGroups || C < 0 || N < 0 || L < 0 || F < 0 || libBytes < 0 || funBytes < 0)
        return 4;
    const uint64_t expected = 4ull * (7 + 200 + G) + 12ull * C + 12ull * N + static_cast<uint64_t>(libBytes) +
                              4ull * F + static_cast<uint64_t>(funBytes);
    if (expected != data.size()) return 4;
    ExternalCommandTable t;
    t.groupCount = G;
    for (int32_t& g : t.storeProgramGroup) {
        g = r.i32();
        if (g < 0 || g > G) return 4;
    }
    for (int32_t g = 0; g < G; ++g) {
        t.groupFirst[g] = r.i32();
        if (t.groupFirst[g] < 1 || t.groupFirst[g] > C + 1 || (g > 0 && t.groupFirst[g] < t.groupFirst[g - 1]))
            return 4;
    }
    t.commandNames.resize(static_cast<size_t>(C));
    t.commandValues.resize(static_cast<size_t>(C));
    for (auto& n : t.commandNames) std::memcpy(n.data(), r.bytes(8).data(), 8);
    for (auto& v : t.commandValues) v = r.i32();
    t.outsideNames.resize(static_cast<size_t>(N));
    t.outsideGroups.resize(static_cast<size_t>(N));
    for (auto& n : t.outsideNames) std::memcpy(n.data(), r.bytes(8).data(), 8);
    for (auto& g : t.outsideGroups) {
        g = r.i32();
        if (g < 1 || g > G) return 4;
    }
    for (size_t i = 1; i < t.outsideNames.size(); ++i)
        if (std::memcmp(t.outsideNames[i - 1].data(), t.outsideNames[i].data(), 8) > 0) return 4;
    ExternalState::UserLibraries libs;
    if (!splitPool(r.bytes(static_cast<size_t>(libBytes)), L, libs.paths)) return 4;
    libs.library.resize(static_cast<size_t>(F));
    for (auto& l : libs.library) {
        l = r.i32();
        if (l < 0 || l >= L) return 4;
    }
    if (!splitPool(r.bytes(static_cast<size_t>(funBytes)), F, libs.names)) return 4;
    if (!r.ok || r.at != data.size()) return 4;
    libs.handles.assign(static_cast<size_t>(L), nullptr);
    libs.entries.assign(static_cast<size_t>(F), nullptr);
    ExternalCommandTable& table = externalCommandTable();
    t.callMode = table.callMode;
    table = std::move(t);
    table.callMode = 1;
    X().libs = std::move(libs);
    return 0;
}

std::string encodeCompiled()
{
    const ExternalCommandTable& t = externalCommandTable();
    std::string libPool, funPool, out;
    for (const auto& p : X().libs.paths) libPool.append(p).push_back('\0');
    for (const auto& n : X().libs.names) funPool.append(n).push_back('\0');
    put32(out, t.groupCount);
    put32(out, static_cast<int32_t>(t.commandNames.size()));
    put32(out, static_cast<int32_t>(t.outsideNames.size()));
    put32(out, static_cast<int32_t>(X().libs.paths.size()));
    put32(out, static_cast<int32_t>(X().libs.names.size()));
    put32(out, static_cast<int32_t>(libPool.size()));
    put32(out, static_cast<int32_t>(funPool.size()));
    for (int32_t g : t.storeProgramGroup) put32(out, g);
    for (int32_t g = 0; g < t.groupCount; ++g) put32(out, t.groupFirst[g]);
    for (const auto& n : t.commandNames) out.append(n.data(), 8);
    for (int32_t v : t.commandValues) put32(out, v);
    for (const auto& n : t.outsideNames) out.append(n.data(), 8);
    for (int32_t g : t.outsideGroups) put32(out, g);
    out += libPool;
    for (int32_t l : X().libs.library) put32(out, l);
    out += funPool;
    return out;
}

// ---- user command files ----

struct UserLine {
    Name8 program;
    std::string command;
    std::string rest;  // everything after the second comma
    bool five = false;
    std::string texts[3];
};

// Splits a prepared line at its commas. false for a bad line.
bool splitUserLine(const std::string& line, UserLine& u)
{
    size_t commas[4];
    int k = 0;
    size_t i = 0;
    bool endsAfterComma = false;
    while (k < 4) {
        const size_t c = line.find(',', i);
        if (c == std::string::npos) break;
        commas[k++] = c;
        i = c + 1;
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) {
            endsAfterComma = true;
            break;
        }
    }
    if (endsAfterComma) {
        if (k != 2 && k != 3) return false;
    } else if (k != 2 && k != 4) {
        return false;
    }
    const std::string_view s(line);
    auto field = [&](size_t from, size_t to) {
        while (from < to && s[from] == ' ') ++from;
        return std::string(trimRight(s.substr(from, to - from)));
    };
    const std::string program = field(0, commas[0]);
    if (program.size() > 8) return false;
    u.program = program.empty() ? pad8("KLVMAIN") : pad8(program);
    u.command = field(commas[0] + 1, commas[1]);
    u.rest = std::string(s.substr(commas[1] + 1));
    u.five = k == 4 && !endsAfterComma;
    if (u.five) {
        u.texts[0] = field(commas[1] + 1, commas[2]);
        u.texts[1] = field(commas[2] + 1, commas[3]);
        u.texts[2] = field(commas[3] + 1, line.size());
    }
    return true;
}

int32_t loadUserCommands(const std::string& file)
{
    ExternalCommandTable& t = externalCommandTable();
    if (!t.commandNames.empty()) return 9;
    auto eachLine = [&](auto&& onLine) -> int32_t {
        int32_t number = 0;
        return eachFileLine(file, [&](const std::string& line) -> int32_t {
            ++number;
            UserLine u;
            if (!splitUserLine(line, u)) return 5;
            return onLine(u, number);
        });
    };
    int32_t lines = 0;
    ProgramRun firstRun;
    if (const int32_t s = eachLine([&](const UserLine& u, int32_t number) -> int32_t {
            lines = number;
            return firstRun.changesTo(u.program) ? startGroup(t, u.program) : 0;
        });
        s != 0)
        return s;
    sortOutside(t);
    const size_t capacity = static_cast<size_t>(lines) + 50;
    std::vector<std::string> texts[3];
    for (auto& v : texts) v.resize(capacity);
    std::vector<bool> present(capacity, false);
    std::vector<Name8> names;
    std::vector<int32_t> values;
    ProgramRun run;
    if (const int32_t s = eachLine([&](const UserLine& u, int32_t number) -> int32_t {
            if (run.changesTo(u.program)) {
                if (const int32_t rc = markGroupStart(t, u.program, static_cast<int32_t>(names.size()) + 1))
                    return rc;
            }
            int32_t value = -number;
            if (storeProgram(u.program) == 0) {
                const int32_t saved = azerr;
                const int32_t r = m_aaatoi(u.rest.data(), static_cast<int32_t>(u.rest.size()), &value);
                azerr = saved;
                if (r != 0) return 5;
            }
            if (u.command.size() > 8) return 5;
            if (names.size() >= capacity) return 6;
            names.push_back(pad8(u.command));
            values.push_back(value);
            if (u.five && static_cast<size_t>(number - 1) < capacity) {
                for (int k = 0; k < 3; ++k) texts[k][static_cast<size_t>(number - 1)] = u.texts[k];
                present[static_cast<size_t>(number - 1)] = true;
            }
            return 0;
        });
        s != 0)
        return s;
    t.commandNames = std::move(names);
    t.commandValues = std::move(values);
    sortGroups(t);
    std::vector<char*> refs[3];
    for (int k = 0; k < 3; ++k) {
        refs[k].assign(capacity, nullptr);
        for (size_t i = 0; i < capacity; ++i)
            if (present[i]) refs[k][i] = texts[k][i].data();
    }
    if (ccHostInit(refs[0].data(), refs[1].data(), refs[2].data(), lines) != 0) return 7;
    t.callMode = 2;
    return 0;
}

}  // namespace
}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t acAddExternalCommands(const char* name, int32_t length)
{
    const std::string file = nameOf(name, length);
    DirectoryGuard directory;
    if (acDeclareLocal() != 0) return kv::fail(1);
    if (acOpenLocalLevel() != 0) {
        acDeclareCommon();
        return kv::fail(2);
    }
    const int32_t saved = azerr;
    const int32_t status = addFrom(file);
    acCloseLocalLevel();
    acDeclareCommon();
    int32_t previous = 0;
    acSwapCommandValue(0, &previous);
    azerr = saved;
    return status == 0 ? 0 : kv::fail(status);
}

int32_t acDefineExternalCommands(const char* definitionName, int32_t definitionLength, const char* compiledName,
                                 int32_t compiledLength)
{
    const std::string compiled = nameOf(compiledName, compiledLength);
    if (compiled.empty() || compiled.size() > 255) return kv::fail(2);
    if (m_aicacc(compiled.c_str(), 0) == 0) {
        // A compiled file older than its definition file is rebuilt.
        namespace fs = std::filesystem;
        std::error_code e1, e2;
        fs::path definition = nameOf(definitionName, definitionLength);
        if (definition.is_relative() && !kvsys::programFolder().empty())
            definition = fs::path(kvsys::programFolder()) / definition;
        const auto defTime = fs::last_write_time(definition, e1);
        const auto compTime = fs::last_write_time(compiled, e2);
        const bool stale = !e1 && !e2 && defTime > compTime;
        if (!stale || !externalCommandTable().commandNames.empty()) return acactfi(compiled.data(), compiledLength);
    }
    if (const int32_t r = acAddExternalCommands(definitionName, definitionLength); r != 0) return r;
    return acactfo(compiled.data(), static_cast<int32_t>(compiled.size()));
}

int32_t acactfi(const char* name, int32_t length)
{
    if (!X().libs.paths.empty() || !X().libs.names.empty()) return kv::fail(9);
    const std::string file = nameOf(name, length);
    if (file.size() >= 256) return kv::fail(2);
    FILE* f = nullptr;
    const int32_t saved = azerr;
    if (m_aifopn(&f, file.c_str(), "rb") != 0 || f == nullptr) {
        azerr = saved;
        return kv::fail(1);
    }
    std::string data;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        data.append(buffer, got);
        if (data.size() > (64u << 20)) break;  // far beyond any table that can be built
    }
    const bool failed = std::ferror(f) != 0;
    m_aifcls(f);
    azerr = saved;
    if (failed) return kv::fail(1003);
    const int32_t r = loadCompiled(data);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t acactfo(const char* name, int32_t length)
{
    const std::string file = nameOf(name, length);
    if (file.size() >= 256) return kv::fail(1);
    const std::string data = encodeCompiled();
    const std::string temp = file + ".new";
    FILE* f = nullptr;
    const int32_t saved = azerr;
    if (m_aifopn(&f, temp.c_str(), "wb") != 0 || f == nullptr) {
        azerr = saved;
        return kv::fail(2);
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    const bool closed = m_aifcls(f) == 0;
    azerr = saved;
    if (!written || !closed || m_aifren(temp.c_str(), file.c_str()) != 0) {
        azerr = saved;
        std::remove(temp.c_str());
        return kv::fail(1003);
    }
    return 0;
}

int32_t acCallExternal(int32_t number, int32_t count, void** addresses, const int32_t* kinds)
{
    switch (externalCommandTable().callMode) {
    case 1: return ccFunc(number, count, addresses, kinds);
    case 2: return count == 0 ? ccHostRun(number) : ccHostRunx(number, addresses, count, kinds);
    default: return kv::fail(-1);
    }
}

void acFreeExternalTables(void)
{
    ExternalCommandTable& t = externalCommandTable();
    const int32_t mode = t.callMode;
    t = ExternalCommandTable{};
    t.callMode = mode;
}

int32_t acExternalCallMode(void) { return externalCommandTable().callMode; }

int32_t acLoadUserCommands(const char* name, int32_t length)
{
    const int32_t saved = azerr;
    const int32_t r = loadUserCommands(nameOf(name, length));
    azerr = saved;
    return r == 0 ? 0 : kv::fail(r);
}

KV_END_C


namespace kv::cl {
namespace {

// Loads a library by its full path: the folder becomes the library folder
// for this one lookup, so the file is opened by absolute path.
void* loadByPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return kvsys::loadLibrary(path);
    std::string previous = kvsys::setLibraryFolder(path.substr(0, slash == 0 ? 1 : slash));
    void* module = kvsys::loadLibrary(std::string_view(path).substr(slash + 1));
    kvsys::setLibraryFolder(std::move(previous));
    return module;
}

// The message buffer holds 300 bytes. A name too long for it keeps its end,
// which tells the file or function apart, and is cut between characters.
void systemError(const char* label, const std::string& name)
{
    constexpr size_t kMost = 299;
    constexpr std::string_view kCut = "...";
    std::string text = label;
    if (text.size() + name.size() <= kMost) {
        text += name;
    } else {
        size_t start = name.size() - (kMost - text.size() - kCut.size());
        if (m_aaachkn(name.data(), static_cast<int32_t>(name.size()), static_cast<int32_t>(start) + 1) == 4) ++start;
        text += kCut;
        text.append(name, start);
    }
    kvsys::prompt(text, "システムエラー", kvsys::kMbOk);
}

int32_t callWithPointers(void* entry, int32_t count, void** arguments)
{
    ffi_cif cif;
    ffi_type* types[55];
    void* values[55];
    for (int32_t i = 0; i < count; ++i) {
        types[i] = &ffi_type_pointer;
        values[i] = &arguments[i];
    }
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), &ffi_type_sint32, types) != FFI_OK)
        return -1;
    ffi_arg result = 0;
    ffi_call(&cif, reinterpret_cast<void (*)()>(entry), &result, values);
    return static_cast<int32_t>(result);
}

}  // namespace
}  // namespace kv::cl

KV_BEGIN_C

int32_t ccRegisterFunction(const char* library, int32_t libraryLength, const char* function,
                           int32_t functionLength, int32_t* number)
{
    *number = 0;
    char full[512];
    int32_t fullLength = 0;
    const int32_t saved = azerr;
    if (libraryLength < 0 || libraryLength > 259 ||
        m_aifull(library, libraryLength, full, static_cast<int32_t>(sizeof full), &fullLength) != 0) {
        azerr = saved;
        return kv::fail(1);
    }
    const std::string path(full, static_cast<size_t>(fullLength));
    auto it = std::find(X().libs.paths.begin(), X().libs.paths.end(), path);
    int32_t index = static_cast<int32_t>(it - X().libs.paths.begin());
    if (it == X().libs.paths.end()) {
        X().libs.paths.push_back(path);
        X().libs.handles.push_back(nullptr);
    }
    X().libs.names.emplace_back(function, static_cast<size_t>(std::max(functionLength, 0)));
    X().libs.library.push_back(index);
    X().libs.entries.push_back(nullptr);
    *number = static_cast<int32_t>(X().libs.names.size());
    return 0;
}

int32_t ccFunc(int32_t number, int32_t count, void** addresses, const int32_t* kinds)
{
    const int64_t n = -static_cast<int64_t>(number);
    if (n < 1 || n > static_cast<int64_t>(X().libs.names.size())) return kv::fail(-1);
    const size_t f = static_cast<size_t>(n - 1);
    if (X().libs.entries[f] == nullptr) {
        const size_t l = static_cast<size_t>(X().libs.library[f]);
        if (X().libs.handles[l] == nullptr) {
            X().libs.handles[l] = loadByPath(X().libs.paths[l]);
            if (X().libs.handles[l] == nullptr) {
                systemError("指定されたライブラリーがありません。名前 = ", X().libs.paths[l]);
                return kv::fail(-98);
            }
        }
        X().libs.entries[f] = kvsys::librarySymbol(X().libs.handles[l], X().libs.names[f].c_str());
        if (X().libs.entries[f] == nullptr) {
            systemError("指定された関数名がありません。名前 = ", X().libs.names[f]);
            return kv::fail(-99);
        }
    }
    if (count < 0 || count > 55) return kv::fail(-1);
    // Texts go as NUL-terminated copies; numbers by their own address.
    std::vector<std::string> copies(static_cast<size_t>(count));
    void* arguments[55];
    for (int32_t i = count - 1; i >= 0; --i) {
        if (kinds[i] < 0) {
            copies[static_cast<size_t>(i)].assign(static_cast<const char*>(addresses[i]),
                                                  static_cast<size_t>(-static_cast<int64_t>(kinds[i])));
            arguments[i] = copies[static_cast<size_t>(i)].data();
        } else {
            arguments[i] = addresses[i];
        }
    }
    const int32_t result = callWithPointers(X().libs.entries[f], count, arguments);
    return result == 0 ? 0 : kv::fail(result);
}

void ccReleaseLibraries(void)
{
    for (void* h : X().libs.handles)
        if (h != nullptr) kvsys::unloadLibrary(h);
    X().libs = ExternalState::UserLibraries{};
}

int32_t ccLibraryCount(void) { return static_cast<int32_t>(X().libs.paths.size()); }
int32_t ccFunctionCount(void) { return static_cast<int32_t>(X().libs.names.size()); }

int32_t ccLoadHost(void)
{
    if (X().host.module != nullptr) kvsys::unloadLibrary(X().host.module);
    X().host = ExternalState::Host{};
    X().host.module = kvsys::loadLibrary("HLW_UComCLR.dll");
    if (X().host.module == nullptr) return 1;
    X().host.init = kvsys::librarySymbol(X().host.module, "Init");
    X().host.term = kvsys::librarySymbol(X().host.module, "Term");
    X().host.run = kvsys::librarySymbol(X().host.module, "Run");
    X().host.runx = kvsys::librarySymbol(X().host.module, "Runx");
    return 0;
}

int32_t ccHostInit(char** texts1, char** texts2, char** texts3, int32_t lines)
{
    ccLoadHost();
    if (X().host.module == nullptr || X().host.init == nullptr) return 1;
    using Init = int32_t (*)(char**, char**, char**, int32_t);
    return reinterpret_cast<Init>(X().host.init)(texts1, texts2, texts3, lines);
}

int32_t ccHostRun(int32_t number)
{
    if (X().host.module == nullptr || X().host.run == nullptr) return 1;
    using Run = int32_t (*)(int32_t);
    return reinterpret_cast<Run>(X().host.run)(-number);
}

int32_t ccHostRunx(int32_t number, void** addresses, int32_t count, const int32_t* kinds)
{
    if (X().host.module == nullptr || X().host.runx == nullptr) return 1;
    using Runx = int32_t (*)(int32_t, void**, int32_t, const int32_t*);
    return reinterpret_cast<Runx>(X().host.runx)(-number, addresses, count, kinds);
}

KV_END_C
