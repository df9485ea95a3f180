// Action levels over ClTextBuffer and ClCodeBuffer, the text driver that
// compiles and runs one statement at a time, and the aside slot of a pending
// command.
//
// Invariants
//  - L().count levels; L().textTop / L().codeTop are twice the number of text / code
//    levels. L().levels[0] is the slot below level 1 (its saved command value).
//  - L().textUsed is the end of the topmost text region (0 when none); text of a
//    level is never moved while the level lives.
//  - L().codeUsed is the end of the highest code region inside the low part of
//    ClCodeBuffer; temporary statement code is compiled above it and survives
//    only when it becomes a code level.
//  - A GOTO into the text may only land inside the region of the innermost
//    text level; anything else is refused as malformed code.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "cmdlang/compiler.h"
#include "cmdlang/exttable.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/record.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "argcells_internal.h"
#include "state.h"

namespace kv::cl {
namespace {

LevelState& L() { return clState().levels; }

int32_t lowTop() { return acCodeWork()[1] - 1; }

bool isBlank(const char owner[8])
{
    for (int i = 0; i < 8; ++i)
        if (owner[i] != ' ') return false;
    return true;
}

void key8(const char* name, char out[8])
{
    size_t n = strnlen(name, 8);
    while (n > 0 && name[n - 1] == ' ') --n;
    std::memset(out, ' ', 8);
    std::memcpy(out, name, n);
}

// The 8-byte name of a program on the stack.
const char* stackName(int32_t index)
{
    if (index > 0 && index <= acProgramStore()->programCount) return acProgramStore()->programNames[index - 1];
    const ExternalCommandTable& t = externalCommandTable();
    if (index < 0 && -index <= static_cast<int32_t>(t.outsideNames.size()))
        return t.outsideNames[static_cast<size_t>(-index - 1)].data();
    return nullptr;
}

bool onProgramStack(const char owner[8])
{
    for (int32_t level = 1; level <= acProgramStackDepth(); ++level) {
        const char* name = stackName(acProgramStackEntry(level));
        if (name != nullptr && std::memcmp(name, owner, 8) == 0) return true;
    }
    return false;
}

bool ownerLive() { return L().count == 0 || isBlank(L().levels[L().count].owner) || onProgramStack(L().levels[L().count].owner); }

int32_t topTextEnd() { return L().textTop >= 2 ? L().textRegions[L().textTop - 1] : 0; }

// The end of the highest remaining code region inside the low part.
void recomputeCodeUsed()
{
    L().codeUsed = 0;
    for (int32_t i = 0; i < L().codeTop; i += 2)
        if (L().codeRegions[i + 1] <= lowTop()) L().codeUsed = std::max(L().codeUsed, L().codeRegions[i + 1]);
}

bool usedUp()
{
    if (L().levels[L().count].kind == 1) return L().textRegions[L().textTop - 2] > L().textRegions[L().textTop - 1];
    return L().codeRegions[L().codeTop - 2] > L().codeRegions[L().codeTop - 1];
}

void releaseTopRegion()
{
    if (L().levels[L().count].kind == 1) {
        L().textTop -= 2;
        L().textUsed = topTextEnd();
    } else {
        L().codeTop -= 2;
        recomputeCodeUsed();
    }
}

void dropTop()
{
    if (L().count == 0) return;
    releaseTopRegion();
    acSetBlockDepths(L().levels[L().count].ifTop, L().levels[L().count].doTop);
    --L().count;
    L().value = L().levels[L().count].saved;
}

void startLevel(int32_t kind)
{
    LevelState::Level& l = L().levels[L().count];
    l.kind = kind;
    std::memset(l.owner, ' ', 8);
    l.ifTop = acIfDepth();
    l.doTop = acDoDepth();
    L().value = 0;
}

// A level over the current one, keeping the current value. 1 when every
// level is in use.
int32_t pushLevel()
{
    if (L().count >= kClMaxLevels) return 1;
    L().levels[L().count].saved = L().value;
    ++L().count;
    return 0;
}

// Makes room for a new text level: takes over a used-up current level or
// pushes one. The new region's pair is the top of the text-region stack.
int32_t openForText()
{
    if (L().count == 0) {
        L().textUsed = 0;
        L().levels[0].saved = L().value;
        L().count = 1;
        L().textTop = 2;
        return 0;
    }
    if (L().levels[L().count].kind == 1) {
        if (usedUp()) {
            L().textUsed = L().textTop >= 4 ? L().textRegions[L().textTop - 3] : 0;
            return 0;
        }
        if (L().count >= kClMaxLevels) return 1;
        if (L().textTop >= 200) return 2;
        L().levels[L().count].saved = L().value;
        ++L().count;
        L().textTop += 2;
        return 0;
    }
    if (L().textTop >= 200) return 2;
    if (usedUp()) releaseTopRegion();
    else if (const int32_t rc = pushLevel()) return rc;
    L().textTop += 2;
    return 0;
}

void takeBackText()
{
    L().textTop -= 2;
    --L().count;
    L().textUsed = topTextEnd();
    L().value = L().levels[L().count].saved;
}

void finishText(int32_t first, int32_t last)
{
    L().textRegions[L().textTop - 2] = first;
    L().textRegions[L().textTop - 1] = last;
    L().textFirst[L().textTop / 2 - 1] = first;
    L().textUsed = std::max(last, first - 1);
    startLevel(1);
}

int32_t queueBytes(int32_t length)
{
    // The text already lies at L().text + L().textUsed; the level is open.
    char* t = L().text + L().textUsed;
    int32_t n = length;
    auto trim = [&] {
        while (n > 0 && t[n - 1] == ' ') --n;
    };
    trim();
    while (n >= 2 && t[n - 2] == '*' && t[n - 1] == '/') {
        int32_t i = n - 3;
        while (i >= 0 && !(t[i] == '/' && t[i + 1] == '*')) --i;
        if (i < 0) {
            n = 0;
            break;
        }
        n = i;
        trim();
    }
    if (n == 0) {
        takeBackText();
        return 0;
    }
    if (t[n - 1] != ';') t[n++] = ';';
    finishText(L().textUsed + 1, L().textUsed + n);
    return 0;
}

// Makes room for a new code level (see openForText).
int32_t openForCode()
{
    if (L().count == 0) {
        if (L().codeTop >= 200) return 2;
        L().codeUsed = 0;
        L().levels[0].saved = L().value;
        L().count = 1;
        L().codeTop = 2;
        return 0;
    }
    if (L().codeTop >= 200) return 2;
    if (usedUp()) releaseTopRegion();
    else if (const int32_t rc = pushLevel()) return rc;
    L().codeTop += 2;
    return 0;
}

void takeBackCode()
{
    L().codeTop -= 2;
    --L().count;
    recomputeCodeUsed();
    L().value = L().levels[L().count].saved;
}

void finishCode(int32_t start, int32_t end)
{
    L().codeRegions[L().codeTop - 2] = start;
    L().codeRegions[L().codeTop - 1] = end;
    startLevel(0);
}

void blankName(char* name8) { std::memset(name8, ' ', 8); }

// Runs the current code level. A GOTO leaves it and hands the text position on.
int32_t runCodeLevel(char* name8, int32_t* count, int32_t* slots, int32_t* kinds, int32_t& gotoTarget)
{
    int32_t pos = L().codeRegions[L().codeTop - 2];
    const int32_t end = L().codeRegions[L().codeTop - 1];
    if (pos < 1 || end > kClCodeWords) {
        acLeaveLevel();
        return kv::fail(2);
    }
    const int32_t r = acExecCode(acCodeBuffer(), end, &pos, name8, count, slots, kinds);
    if (r == 0 || r == 1) {
        L().codeRegions[L().codeTop - 2] = pos;
        return r;
    }
    acLeaveLevel();
    if (r < 0) gotoTarget = -r;
    return r;
}

}  // namespace
}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t acQueueCommandText(const char* text, int32_t length)
{
    if (length < 0) length = 0;
    if (const int32_t r = openForText(); r != 0) return kv::fail(r);
    if (static_cast<int64_t>(L().textUsed) + length + 1 > kClTextBufferBytes) {
        takeBackText();
        return kv::fail(3);
    }
    std::memmove(L().text + L().textUsed, text, static_cast<size_t>(length));
    return queueBytes(length);
}

int32_t acQueueRecordText(int32_t record, int32_t firstWord, int32_t byteCount)
{
    if (byteCount < 0) byteCount = 0;
    if (const int32_t r = openForText(); r != 0) return kv::fail(r);
    if (static_cast<int64_t>(L().textUsed) + byteCount + 1 > kClTextBufferBytes) {
        takeBackText();
        return kv::fail(3);
    }
    m_a4gdcn(record, firstWord, byteCount, L().text + L().textUsed);
    return queueBytes(byteCount);
}

int32_t acRunCommandFile(const char* name, int32_t length)
{
    if (const int32_t r = openForText(); r != 0) return kv::fail(r);
    int32_t n = std::max(length, 0);
    while (n > 0 && name[n - 1] == ' ') --n;
    if (n >= 256) {
        takeBackText();
        return kv::fail(5);
    }
    char path[256];
    std::memcpy(path, name, static_cast<size_t>(n));
    path[n] = '\0';
    FILE* f = nullptr;
    const int32_t saved = azerr;
    if (m_aifopn(&f, path, "r") != 0 || f == nullptr) {
        azerr = saved;
        takeBackText();
        return kv::fail(5);
    }
    const int32_t first = L().textUsed + 1;
    int32_t used = L().textUsed;
    for (;;) {
        if (used + 255 > kClTextBufferBytes) {
            m_aifcls(f);
            takeBackText();
            return kv::fail(3);
        }
        char* line = L().text + used;
        const int32_t r = m_aifgets(f, line, 255);
        if (r == 1) break;
        if (r != 0) {
            m_aifcls(f);
            takeBackText();
            return kv::fail(r * 1000 + 5);
        }
        int32_t k = static_cast<int32_t>(strnlen(line, 254));
        if (k > 0 && line[k - 1] == '\n') --k;
        if (k > 0 && line[k - 1] == '\r') --k;
        while (k > 0 && line[k - 1] == ' ') --k;
        if (k > 0 && line[k - 1] != ';') line[k++] = ';';
        used += k;
    }
    m_aifcls(f);
    azerr = saved;
    finishText(first, used);
    return 0;
}

int32_t acLeaveLevel(void)
{
    if (L().count == 0) return kv::fail(1);
    do dropTop();
    while (!ownerLive());
    return 0;
}

int32_t acLevelOwnerLive(void) { return ownerLive() ? 0 : kv::fail(1); }
void acLevelOwnerLiveTo(int32_t* result) { *result = acLevelOwnerLive(); }

void acSetLevelOwner(const char* name)
{
    if (L().count > 0) key8(name, L().levels[L().count].owner);
}

int32_t acRunText(char* name8, int32_t* argumentCount, int32_t* argumentSlots, int32_t* argumentKinds)
{
    blankName(name8);
    *argumentCount = 0;
    int32_t gotoTarget = 0;
    for (;;) {
        if (L().count == 0) return 1;
        acSetBlockMarks(L().levels[L().count].ifTop, L().levels[L().count].doTop);
        if (L().levels[L().count].kind == 0) {
            const int32_t r = runCodeLevel(name8, argumentCount, argumentSlots, argumentKinds, gotoTarget);
            if (r >= 0) return r;
        }
        if (gotoTarget != 0) {
            // The rest of a statement asked for a label of the text below it.
            if (L().count == 0 || L().levels[L().count].kind != 1) return kv::fail(2);
            const int32_t t = L().textTop / 2 - 1;
            if (gotoTarget < L().textFirst[t] || gotoTarget > L().textRegions[L().textTop - 1] + 1) return kv::fail(2);
            L().textRegions[L().textTop - 2] = gotoTarget;
            gotoTarget = 0;
        }
        int32_t start = L().codeUsed + 1;
        for (;;) {
            const int32_t read = L().textRegions[L().textTop - 2], end = L().textRegions[L().textTop - 1];
            if (read > end) return 1;
            int32_t position = read - 1, next = start;
            const int32_t c = acCompileNext(L().text, end, &position, acCodeBuffer(), lowTop(), &next);
            L().textRegions[L().textTop - 2] = position + 1;
            if (c == 5) continue;
            if (c == 1) return 1;
            if (c != 0) {
                acLeaveLevel();
                return kv::fail(c);
            }
            const int32_t last = next - 1;
            const int32_t ifDepth = acIfDepth(), doDepth = acDoDepth();
            int32_t pos = start;
            const int32_t r = acExecCode(acCodeBuffer(), last, &pos, name8, argumentCount, argumentSlots,
                                         argumentKinds);
            if (r == 0) {
                if (pos <= last) {
                    const int32_t saved = azerr;
                    if (acPushCodeRange(start, last) == 0) {
                        L().codeRegions[L().codeTop - 2] = pos;
                        L().levels[L().count].ifTop = ifDepth;
                        L().levels[L().count].doTop = doDepth;
                    } else {
                        // The command still goes out; the rest of its statement cannot be kept.
                        m_aziout1("ACRUNTEXT REST DROPPED", azerr);
                        azerr = saved;
                    }
                }
                return 0;
            }
            if (r == 1) {
                start = next;
                continue;
            }
            if (r < 0) {
                const int32_t t = L().textTop / 2 - 1;
                if (-r < L().textFirst[t] || -r > end + 1) return kv::fail(2);
                L().textRegions[L().textTop - 2] = -r;
                start = L().codeUsed + 1;
                continue;
            }
            return r;
        }
    }
}

int32_t acPushCode(const int32_t* code, int32_t wordCount)
{
    if (const int32_t r = openForCode(); r != 0) return kv::fail(r);
    if (wordCount < 0 || static_cast<int64_t>(L().codeUsed) + wordCount > lowTop()) {
        takeBackCode();
        return kv::fail(3);
    }
    std::memmove(acCodeBuffer() + L().codeUsed, code, sizeof(int32_t) * static_cast<size_t>(wordCount));
    const int32_t start = L().codeUsed + 1;
    L().codeUsed += wordCount;
    finishCode(start, L().codeUsed);
    return 0;
}

int32_t acQueueCommandCode(const int32_t* code, int32_t wordCount) { return acPushCode(code, wordCount); }

int32_t acCurrentLevelText(int32_t* kind, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    *kind = 1;
    if (L().count == 0) return 0;
    const int32_t k = L().levels[L().count].kind;
    const char* from = nullptr;
    int64_t bytes = 0;
    if (k == 1) {
        // The level's text from its first character, not from where reading stands.
        const int32_t first = L().textFirst[L().textTop / 2 - 1];
        const int32_t last = L().textRegions[L().textTop - 1];
        if (first < 1 || last > kClTextBufferBytes) return 0;
        from = L().text + first - 1;
        bytes = std::max<int64_t>(0, int64_t{last} - first + 1);
    } else {
        const int32_t start = L().codeRegions[L().codeTop - 2];
        const int32_t end = L().codeRegions[L().codeTop - 1];
        if (start < 1 || end < start - 1 || end > kClCodeWords) return 0;
        from = reinterpret_cast<const char*>(acCodeBuffer() + start - 1);
        bytes = 4 * (int64_t{end} - start + 1);
    }
    if (bytes > capacity) return kv::fail(1);
    std::memcpy(buffer, from, static_cast<size_t>(bytes));
    *kind = k;
    *length = static_cast<int32_t>(bytes);
    return 0;
}

int32_t acPushCodeFromRecord(int32_t record, int32_t firstWord, int32_t wordCount)
{
    if (const int32_t r = openForCode(); r != 0) return kv::fail(r);
    if (wordCount < 0 || static_cast<int64_t>(L().codeUsed) + wordCount > lowTop()) {
        takeBackCode();
        return kv::fail(3);
    }
    int32_t got = 0;
    if (wordCount > 0) m_a4gdn(record, firstWord, wordCount, acCodeBuffer() + L().codeUsed, &got);
    got = std::clamp(got, 0, wordCount);
    const int32_t start = L().codeUsed + 1;
    L().codeUsed += got;
    finishCode(start, L().codeUsed);
    return 0;
}

int32_t acPushCodeRange(int32_t start, int32_t end)
{
    if (const int32_t r = openForCode(); r != 0) return kv::fail(r);
    if (end < start || start < 1 || end > kClCodeWords) {
        takeBackCode();
        return kv::fail(4);
    }
    if (start <= lowTop() && end > L().codeUsed) L().codeUsed = end;
    finishCode(start, end);
    return 0;
}

int32_t acOpenTextLevel(void)
{
    if (L().count >= kClMaxLevels) return kv::fail(1);
    if (L().textTop >= 200) return kv::fail(2);
    L().levels[L().count].saved = L().value;
    ++L().count;
    L().textTop += 2;
    finishText(L().textUsed + 2, L().textUsed + 1);
    return 0;
}

int32_t acSwapCommandValue(int32_t value, int32_t* previous)
{
    *previous = L().value;
    L().value = value;
    return value;
}

int32_t acDropLevelsTo(int32_t n)
{
    if (n > L().count) return kv::fail(2);
    while (L().count > n) dropTop();
    while (L().count > 0 && !ownerLive()) dropTop();
    if (n > 0 && L().count == 0) return kv::fail(1);
    return 0;
}

void acDropProgramLevels(const char* name8)
{
    for (int32_t i = 1; i <= L().count; ++i)
        if (std::memcmp(L().levels[i].owner, name8, 8) == 0) {
            acDropLevelsTo(i - 1);
            return;
        }
}

void acDropLevel(void) { dropTop(); }
int32_t acLevelCount(void) { return L().count; }
int32_t acLevelKind(int32_t n) { return n >= 1 && n <= L().count ? L().levels[n].kind : -1; }
const char* acTextBuffer(void) { return L().text; }

void acResetLevels(void)
{
    L().count = 0;
    L().textUsed = 0;
    L().textTop = 0;
    L().codeTop = 0;
    L().codeUsed = 0;
    L().value = 0;
    L().levels[0] = LevelState::Level{};
    L().aside = ClPendingCommand{};
    L().recorded = 0;
}

int32_t acSaveCommand(void)
{
    if (L().aside.position != 0) return kv::fail(1);
    ClPendingCommand* pending = acPendingCommand();
    if (pending->position == 0) return 0;
    L().recorded = L().count;
    if (acOpenTextLevel() != 0) {
        L().recorded = -1;
        return kv::fail(2);
    }
    L().aside = *pending;
    asideCells() = pendingCells();
    *pending = ClPendingCommand{};
    return 0;
}

void acRestoreCommand(void)
{
    if (L().aside.position == 0) return;
    *acPendingCommand() = L().aside;
    pendingCells() = asideCells();
    L().aside = ClPendingCommand{};
    if (L().recorded >= 0)
        while (L().count > L().recorded) dropTop();
    L().recorded = 0;
}

int32_t acRecordedLevelCount(void) { return L().recorded; }

void acDumpBuffers(int32_t reset)
{
    char saved[8];
    std::memset(saved, ' ', 8);
    const ClProgramStore* store = acProgramStore();
    if (L().aside.position > 0 && L().aside.position <= store->commandCount)
        std::memcpy(saved, store->commandNames[L().aside.position - 1], 8);
    else if (L().aside.position < 0) {
        const ExternalCommandTable& t = externalCommandTable();
        if (-L().aside.position <= static_cast<int32_t>(t.commandNames.size()))
            std::memcpy(saved, t.commandNames[static_cast<size_t>(-L().aside.position - 1)].data(), 8);
    }
    m_azcout1("待避コマンド　", saved, 8);
    int32_t text = 0, code = 0;
    for (int32_t i = 1; i <= L().count; ++i) {
        if (L().levels[i].kind == 1 && text + 1 < L().textTop) {
            const int32_t first = L().textRegions[text], last = L().textRegions[text + 1];
            text += 2;
            m_aziout1("コマンドバッファレベルＴＥＸＴ", i - 1);
            m_aziout1("ＴＥＸＴバッファSTART", first);
            m_aziout1("ＴＥＸＴバッファEND  ", last);
            if (first >= 1 && last >= first && last <= kClTextBufferBytes)
                m_azcout1("ＴＥＸＴバッファ", L().text + first - 1, last - first + 1);
        } else if (L().levels[i].kind == 0 && code + 1 < L().codeTop) {
            const int32_t first = L().codeRegions[code], last = L().codeRegions[code + 1];
            code += 2;
            m_aziout1("コマンドバッファレベル中間言語", i - 1);
            m_aziout1("中間言語バッファSTART", first);
            m_aziout1("中間言語バッファEND  ", last);
            if (first >= 1 && last >= first && last <= kClCodeWords)
                m_aziout("中間言語バッファ", acCodeBuffer() + first - 1, last - first + 1);
        }
    }
    m_aziout1("動作系統カレントレベル", acProgramStackDepth());
    for (int32_t level = 1; level <= acProgramStackDepth(); ++level) {
        const char* name = stackName(acProgramStackEntry(level));
        m_azcout1("サブルーチン名", name ? name : "        ", 8);
        m_aziout1("メニュースタック　", 0);
    }
    for (int32_t p = 1; p <= store->programCount; ++p) {
        m_azcout1("親コマンド名", store->programNames[p - 1], 8);
        int32_t first, last;
        acProgramCommandRange(p, &first, &last);
        for (int32_t c = first; c <= last; ++c) m_azcout1("子コマンド", store->commandNames[c - 1], 8);
    }
    if (reset != 0) {
        acResetLevels();
        acResetProgramStack();
    }
}

int32_t acNoOperation(const char*, const int32_t*, const int32_t*, int32_t*) { return 0; }

KV_END_C
