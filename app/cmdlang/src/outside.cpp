// Operations for outside callers: program-stack test, descriptor and local
// name copies, and numbers or number lists given as text.
//
// Invariants
//  - A number list is evaluated by the interpreter itself, as the arguments
//    of one command statement, so its kinds follow the language's rules.
//  - Nothing is written beyond the capacities the caller gives.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "cmdlang/compiler.h"
#include "cmdlang/exttable.h"
#include "cmdlang/external.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/outside.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "hlwaz/status.h"

namespace kv::cl {
namespace {

constexpr int32_t kListCodeWords = 996;
constexpr int32_t kListArguments = 200;

struct ListReader {
    const char* t;
    int32_t n;
    int32_t p = 0;

    void blanks()
    {
        while (p < n && (t[p] == ' ' || t[p] == '\t')) ++p;
    }
    bool at(char c)
    {
        blanks();
        return p < n && t[p] == c;
    }
    bool end()
    {
        blanks();
        return p >= n;
    }
};

// A number of the list: digits [. digits] [E [sign] digits]; INT without a
// point or exponent. 0; 2 unreadable (no digits, more than 80 in a run, an
// exponent without digits, an INT beyond 32 bits).
int32_t listNumber(ListReader& r, int32_t& kind, double& value)
{
    r.blanks();
    auto run = [&] {
        int32_t k = 0;
        while (r.p < r.n && r.t[r.p] >= '0' && r.t[r.p] <= '9') ++r.p, ++k;
        return k;
    };
    const int32_t start = r.p;
    const int32_t whole = run();
    int32_t fraction = 0;
    kind = 1;
    if (r.p < r.n && r.t[r.p] == '.') {
        kind = 3;
        ++r.p;
        fraction = run();
    }
    if (whole + fraction == 0 || whole > 80 || fraction > 80) return 2;
    std::string number(r.t + start, static_cast<size_t>(r.p - start));
    value = std::strtod(number.c_str(), nullptr);
    if (r.p < r.n && (r.t[r.p] == 'E' || r.t[r.p] == 'e')) {
        kind = 3;
        ++r.p;
        int sign = 1;
        if (r.p < r.n && (r.t[r.p] == '+' || r.t[r.p] == '-')) sign = r.t[r.p++] == '-' ? -1 : 1;
        const int32_t from = r.p;
        const int32_t digits = run();
        if (digits == 0 || digits > 80) return 2;
        const int exponent = digits > 5 ? 99999 : std::atoi(std::string(r.t + from, static_cast<size_t>(digits)).c_str());
        value *= std::pow(10.0, sign * exponent);
    }
    if (kind == 1 && value > INT32_MAX) return 2;
    return 0;
}

// One item: [signs] (number | "(" item ")"); its postfix block into block.
int32_t listItem(ListReader& r, std::vector<int32_t>& block, int depth)
{
    if (depth > 50) return 3;
    int negations = 0;
    while (r.at('-') || r.at('+')) {
        if (r.t[r.p] == '-') ++negations;
        ++r.p;
    }
    if (r.at('(')) {
        ++r.p;
        if (const int32_t s = listItem(r, block, depth + 1); s != 0) return s;
        if (!r.at(')')) return 3;
        ++r.p;
    } else {
        int32_t kind = 1;
        double value = 0;
        if (const int32_t s = listNumber(r, kind, value); s != 0) return s;
        unsigned char cell[8] = {};
        if (kind == 1) {
            const int32_t i = static_cast<int32_t>(value);
            std::memcpy(cell, &i, 4);
        } else {
            std::memcpy(cell, &value, 8);
        }
        int32_t d = 0;
        const int32_t saved = azerr;
        if (acDeclareNumberConstant(cell, kind, &d) > 1) {  // 1: the constant exists already
            azerr = saved;
            return 1;
        }
        block.push_back(kind == 1 ? 121 : 123);
        block.push_back(acDescriptorArea()[d]);
    }
    for (int i = 0; i < negations; ++i) block.push_back(113);
    return 0;
}

}  // namespace
}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t acProgramStackTest(const char* name)
{
    size_t n = strnlen(name, 9);
    while (n > 0 && name[n - 1] == ' ') --n;
    if (n > 8) return 2;
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, name, n);
    const ClProgramStore* store = acProgramStore();
    const ExternalCommandTable& t = externalCommandTable();
    for (int32_t level = acProgramStackDepth(); level >= 1; --level) {
        const int32_t index = acProgramStackEntry(level);
        const char* entry = nullptr;
        if (index > 0 && index <= store->programCount) entry = store->programNames[index - 1];
        else if (index < 0 && -index <= static_cast<int32_t>(t.outsideNames.size()))
            entry = t.outsideNames[static_cast<size_t>(-index - 1)].data();
        if (entry != nullptr && std::memcmp(entry, key, 8) == 0)
            return level - 1 >= acPendingCommand()->level ? 1 : 0;
    }
    return 2;
}

int32_t acCopyDescriptor(const char* name, int32_t* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    const size_t n = strnlen(name, 13);
    if (n > 12) return kv::fail(1);
    int32_t d = 0;
    const int32_t saved = azerr;
    if (acFindVariable(name, static_cast<int32_t>(n), &d) != 0 || d == 0) {
        azerr = saved;
        return kv::fail(1);
    }
    const int32_t* words = acDescriptorArea() + d - 1;
    int32_t length = 0;
    switch (words[0]) {
    case 4: length = 3; break;
    case 6: case 7: case 8: length = words[2] + 3; break;
    case 9: length = words[3] + 4; break;
    case 1: case 2: case 3: case 5: case 11: case 12: case 13: case 14: length = 2; break;
    default: return kv::fail(3);
    }
    if (length > capacity || d - 1 + length > kClDescriptorWords) return kv::fail(3);
    std::copy(words, words + length, out);
    *count = length;
    return 0;
}

int32_t acLocalNames(char* out, int32_t capacity, int32_t* count)
{
    int32_t extent[8] = {};
    acLocalLevelExtent(extent);
    const int32_t first = extent[0], names = extent[1];
    if (names <= 0 || first < 1) {
        *count = 0;
        return 0;
    }
    if (static_cast<int64_t>(names) * kClNameWidth > capacity) {
        *count = -names;
        return 0;
    }
    std::memcpy(out, acNameTable() + static_cast<size_t>(first - 1) * kClNameWidth,
                static_cast<size_t>(names) * kClNameWidth);
    *count = names;
    return 0;
}

int32_t acTextToDouble(const char* text, int32_t length, double* value)
{
    *value = 0;
    int32_t position = 0;
    bool negative = false;
    if (length > 0 && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        position = 1;
    }
    int32_t kind = 0;
    unsigned char cell[8] = {};
    char delimiter = ' ';
    const int32_t r = acScanNumber(text, length, &position, &kind, cell, &delimiter);
    if (r != 0) return r;
    if (kind == 1) {
        int32_t i = 0;
        std::memcpy(&i, cell, 4);
        *value = i;
    } else {
        std::memcpy(value, cell, 8);
    }
    if (negative) *value = -*value;
    return 0;
}

int32_t acTextToInt(const char* text, int32_t length, int32_t* value)
{
    if (!text || length <= 0) return kv::fail(2);
    int32_t position = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        position = 1;
    }
    const int32_t digitsFrom = position;
    int32_t kind = 0;
    unsigned char cell[8] = {};
    char delimiter = ' ';
    if (const int32_t r = acScanNumber(text, length, &position, &kind, cell, &delimiter); r != 0) return r;
    // The scanner leaves the position on the last character of a literal
    // that runs to the end; anything after it is not part of the number.
    if (kind != 1 || position != length - 1) return kv::fail(2);
    // The scanner's INT value wraps; the range is checked on the digits.
    int64_t magnitude = 0;
    for (int32_t i = digitsFrom; i < length; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9') return kv::fail(2);  // a hexadecimal literal is not a plain integer
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > int64_t{1} << 31) return kv::fail(2);
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX || v < INT32_MIN) return kv::fail(2);
    *value = static_cast<int32_t>(v);
    return 0;
}

int32_t acCompilerReset(void)
{
    acResetLevels();
    acResetProgramStack();
    acResetVariables();
    acPendingCommand()->position = 0;
    return 0;
}

int32_t acCompilerFree(void)
{
    acTermVariables();
    acFreeExternalTables();
    return 0;
}

int32_t acDefineVariable(const char* name, int32_t length, int32_t kind, int32_t* descriptor)
{
    return acDeclareNumber(name, length, kind, descriptor);
}

int32_t acCompileList(const char* text, int32_t length, int32_t* items, int32_t* code, int32_t capacity,
                      int32_t* codeLength)
{
    *items = 0;
    *codeLength = 0;
    ListReader r{text, std::max(length, 0)};
    if (r.end()) return 0;
    std::vector<int32_t> out;
    for (;;) {
        std::vector<int32_t> block;
        if (r.at(',') || r.end()) {
            // An empty item is the INT constant 0.
            const int32_t zero = 0;
            int32_t d = 0;
            const int32_t saved = azerr;
            if (acDeclareNumberConstant(&zero, 1, &d) > 1) {
                azerr = saved;
                return kv::fail(1);
            }
            block = {121, acDescriptorArea()[d]};
        } else if (const int32_t s = listItem(r, block, 0); s != 0) {
            return kv::fail(s);
        }
        if (block.size() == 2) {
            out.push_back(block[0] + 10);
            out.push_back(block[1]);
        } else {
            out.insert(out.end(), {150, 0, 0, 141, static_cast<int32_t>(block.size())});
            out.insert(out.end(), block.begin(), block.end());
        }
        ++*items;
        if (r.end()) break;
        if (!r.at(',')) return kv::fail(3);
        ++r.p;
    }
    if (static_cast<int64_t>(out.size()) > capacity) return kv::fail(3);
    std::copy(out.begin(), out.end(), code);
    *codeLength = static_cast<int32_t>(out.size());
    return 0;
}

int32_t acEvaluateList(const char* text, int32_t length, int32_t* kind, void* values, int32_t* count)
{
    const int32_t room = *count;
    *count = 0;
    *kind = 4;
    int32_t code[4 + kListCodeWords];
    int32_t items = 0, n = 0;
    const int32_t saved = azerr;
    if (acCompileList(text, length, &items, code + 4, kListCodeWords, &n) != 0 || items == 0 ||
        items > kListArguments) {
        azerr = saved;
        return 0;
    }
    code[0] = 151;
    std::memcpy(code + 1, "LIST    ", 8);
    code[3] = items;
    int32_t position = 1, argumentCount = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
    char name[8];
    if (acExecCode(code, 4 + n, &position, name, &argumentCount, slots, kinds) != 0 || argumentCount != items) {
        azerr = saved;
        return 0;
    }
    int32_t largest = 1;
    for (int32_t i = 0; i < items; ++i) largest = std::max(largest, kinds[i]);
    const int32_t words = largest == 1 ? items : 2 * items;
    if (largest > 3 || words > room) return 0;
    const int32_t* num = acNumericArea();
    for (int32_t i = 0; i < items; ++i) {
        if (largest == 1) {
            static_cast<int32_t*>(values)[i] = num[slots[i] - 1];
            continue;
        }
        double v = 0;
        if (kinds[i] == 1) v = num[slots[i] - 1];
        else if (kinds[i] == 2) {
            float f;
            std::memcpy(&f, num + slots[i] - 1, 4);
            v = f;
        } else {
            std::memcpy(&v, num + 2 * (slots[i] - 1), 8);
        }
        std::memcpy(static_cast<char*>(values) + 8 * i, &v, 8);
    }
    *kind = largest;
    *count = words;
    return 0;
}

int32_t acAddExternalCommand(const char* definitionName, int32_t definitionLength, const char* compiledName,
                             int32_t compiledLength)
{
    return acDefineExternalCommands(definitionName, definitionLength, compiledName, compiledLength);
}

KV_END_C
