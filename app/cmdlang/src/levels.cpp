// Action levels over ClTextBuffer and ClCodeBuffer, the text driver that
// compiles and runs one statement at a time, and the aside slot of a pending
// command.
//
// Invariants
//  - gCount levels; gTextTop / gCodeTop are twice the number of text / code
//    levels. gLevels[0] is the slot below level 1 (its saved command value).
//  - gTextUsed is the end of the topmost text region (0 when none); text of a
//    level is never moved while the level lives.
//  - gCodeUsed is the end of the highest code region inside the low part of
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

namespace kv::cl {
namespace {

struct Level {
    int32_t kind = 1;
    char owner[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int32_t saved = 0;
    int32_t ifTop = 0;
    int32_t doTop = 0;
};

Level gLevels[kClMaxLevels + 1];
int32_t gCount = 0;
char gText[kClTextBufferBytes];
int32_t gTextUsed = 0;
int32_t gTextRegions[200];
int32_t gTextFirst[100];  // first character of each text region, for GOTO checks
int32_t gTextTop = 0;
int32_t gCodeRegions[200];
int32_t gCodeTop = 0;
int32_t gCodeUsed = 0;
int32_t gValue = 0;

ClPendingCommand gAside{};
int32_t gRecorded = 0;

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

bool ownerLive() { return gCount == 0 || isBlank(gLevels[gCount].owner) || onProgramStack(gLevels[gCount].owner); }

int32_t topTextEnd() { return gTextTop >= 2 ? gTextRegions[gTextTop - 1] : 0; }

// The end of the highest remaining code region inside the low part.
void recomputeCodeUsed()
{
    gCodeUsed = 0;
    for (int32_t i = 0; i < gCodeTop; i += 2)
        if (gCodeRegions[i + 1] <= lowTop()) gCodeUsed = std::max(gCodeUsed, gCodeRegions[i + 1]);
}

bool usedUp()
{
    if (gLevels[gCount].kind == 1) return gTextRegions[gTextTop - 2] > gTextRegions[gTextTop - 1];
    return gCodeRegions[gCodeTop - 2] > gCodeRegions[gCodeTop - 1];
}

void releaseTopRegion()
{
    if (gLevels[gCount].kind == 1) {
        gTextTop -= 2;
        gTextUsed = topTextEnd();
    } else {
        gCodeTop -= 2;
        recomputeCodeUsed();
    }
}

void dropTop()
{
    if (gCount == 0) return;
    releaseTopRegion();
    acSetBlockDepths(gLevels[gCount].ifTop, gLevels[gCount].doTop);
    --gCount;
    gValue = gLevels[gCount].saved;
}

void startLevel(int32_t kind)
{
    Level& l = gLevels[gCount];
    l.kind = kind;
    std::memset(l.owner, ' ', 8);
    l.ifTop = acIfDepth();
    l.doTop = acDoDepth();
    gValue = 0;
}

// A level over the current one, keeping the current value. 1 when every
// level is in use.
int32_t pushLevel()
{
    if (gCount >= kClMaxLevels) return 1;
    gLevels[gCount].saved = gValue;
    ++gCount;
    return 0;
}

// Makes room for a new text level: takes over a used-up current level or
// pushes one. The new region's pair is the top of the text-region stack.
int32_t openForText()
{
    if (gCount == 0) {
        gTextUsed = 0;
        gLevels[0].saved = gValue;
        gCount = 1;
        gTextTop = 2;
        return 0;
    }
    if (gLevels[gCount].kind == 1) {
        if (usedUp()) {
            gTextUsed = gTextTop >= 4 ? gTextRegions[gTextTop - 3] : 0;
            return 0;
        }
        if (gCount >= kClMaxLevels) return 1;
        if (gTextTop >= 200) return 2;
        gLevels[gCount].saved = gValue;
        ++gCount;
        gTextTop += 2;
        return 0;
    }
    if (gTextTop >= 200) return 2;
    if (usedUp()) releaseTopRegion();
    else if (const int32_t rc = pushLevel()) return rc;
    gTextTop += 2;
    return 0;
}

void takeBackText()
{
    gTextTop -= 2;
    --gCount;
    gTextUsed = topTextEnd();
    gValue = gLevels[gCount].saved;
}

void finishText(int32_t first, int32_t last)
{
    gTextRegions[gTextTop - 2] = first;
    gTextRegions[gTextTop - 1] = last;
    gTextFirst[gTextTop / 2 - 1] = first;
    gTextUsed = std::max(last, first - 1);
    startLevel(1);
}

int32_t queueBytes(int32_t length)
{
    // The text already lies at gText + gTextUsed; the level is open.
    char* t = gText + gTextUsed;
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
    finishText(gTextUsed + 1, gTextUsed + n);
    return 0;
}

// Makes room for a new code level (see openForText).
int32_t openForCode()
{
    if (gCount == 0) {
        if (gCodeTop >= 200) return 2;
        gCodeUsed = 0;
        gLevels[0].saved = gValue;
        gCount = 1;
        gCodeTop = 2;
        return 0;
    }
    if (gCodeTop >= 200) return 2;
    if (usedUp()) releaseTopRegion();
    else if (const int32_t rc = pushLevel()) return rc;
    gCodeTop += 2;
    return 0;
}

void takeBackCode()
{
    gCodeTop -= 2;
    --gCount;
    recomputeCodeUsed();
    gValue = gLevels[gCount].saved;
}

void finishCode(int32_t start, int32_t end)
{
    gCodeRegions[gCodeTop - 2] = start;
    gCodeRegions[gCodeTop - 1] = end;
    startLevel(0);
}

void blankName(char* name8) { std::memset(name8, ' ', 8); }

// Runs the current code level. A GOTO leaves it and hands the text position on.
int32_t runCodeLevel(char* name8, int32_t* count, int32_t* slots, int32_t* kinds, int32_t& gotoTarget)
{
    int32_t pos = gCodeRegions[gCodeTop - 2];
    const int32_t end = gCodeRegions[gCodeTop - 1];
    if (pos < 1 || end > kClCodeWords) {
        acLeaveLevel();
        return kv::fail(2);
    }
    const int32_t r = acExecCode(acCodeBuffer(), end, &pos, name8, count, slots, kinds);
    if (r == 0 || r == 1) {
        gCodeRegions[gCodeTop - 2] = pos;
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
    if (static_cast<int64_t>(gTextUsed) + length + 1 > kClTextBufferBytes) {
        takeBackText();
        return kv::fail(3);
    }
    std::memmove(gText + gTextUsed, text, static_cast<size_t>(length));
    return queueBytes(length);
}

int32_t acQueueRecordText(int32_t record, int32_t firstWord, int32_t byteCount)
{
    if (byteCount < 0) byteCount = 0;
    if (const int32_t r = openForText(); r != 0) return kv::fail(r);
    if (static_cast<int64_t>(gTextUsed) + byteCount + 1 > kClTextBufferBytes) {
        takeBackText();
        return kv::fail(3);
    }
    m_a4gdcn(record, firstWord, byteCount, gText + gTextUsed);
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
    const int32_t first = gTextUsed + 1;
    int32_t used = gTextUsed;
    for (;;) {
        if (used + 255 > kClTextBufferBytes) {
            m_aifcls(f);
            takeBackText();
            return kv::fail(3);
        }
        char* line = gText + used;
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
    if (gCount == 0) return kv::fail(1);
    do dropTop();
    while (!ownerLive());
    return 0;
}

int32_t acLevelOwnerLive(void) { return ownerLive() ? 0 : kv::fail(1); }
void acLevelOwnerLiveTo(int32_t* result) { *result = acLevelOwnerLive(); }

void acSetLevelOwner(const char* name)
{
    if (gCount > 0) key8(name, gLevels[gCount].owner);
}

int32_t acRunText(char* name8, int32_t* argumentCount, int32_t* argumentSlots, int32_t* argumentKinds)
{
    blankName(name8);
    *argumentCount = 0;
    int32_t gotoTarget = 0;
    for (;;) {
        if (gCount == 0) return 1;
        acSetBlockMarks(gLevels[gCount].ifTop, gLevels[gCount].doTop);
        if (gLevels[gCount].kind == 0) {
            const int32_t r = runCodeLevel(name8, argumentCount, argumentSlots, argumentKinds, gotoTarget);
            if (r >= 0) return r;
        }
        if (gotoTarget != 0) {
            // The rest of a statement asked for a label of the text below it.
            if (gCount == 0 || gLevels[gCount].kind != 1) return kv::fail(2);
            const int32_t t = gTextTop / 2 - 1;
            if (gotoTarget < gTextFirst[t] || gotoTarget > gTextRegions[gTextTop - 1] + 1) return kv::fail(2);
            gTextRegions[gTextTop - 2] = gotoTarget;
            gotoTarget = 0;
        }
        int32_t start = gCodeUsed + 1;
        for (;;) {
            const int32_t read = gTextRegions[gTextTop - 2], end = gTextRegions[gTextTop - 1];
            if (read > end) return 1;
            int32_t position = read - 1, next = start;
            const int32_t c = acCompileNext(gText, end, &position, acCodeBuffer(), lowTop(), &next);
            gTextRegions[gTextTop - 2] = position + 1;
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
                        gCodeRegions[gCodeTop - 2] = pos;
                        gLevels[gCount].ifTop = ifDepth;
                        gLevels[gCount].doTop = doDepth;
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
                const int32_t t = gTextTop / 2 - 1;
                if (-r < gTextFirst[t] || -r > end + 1) return kv::fail(2);
                gTextRegions[gTextTop - 2] = -r;
                start = gCodeUsed + 1;
                continue;
            }
            return r;
        }
    }
}

int32_t acPushCode(const int32_t* code, int32_t wordCount)
{
    if (const int32_t r = openForCode(); r != 0) return kv::fail(r);
    if (wordCount < 0 || static_cast<int64_t>(gCodeUsed) + wordCount > lowTop()) {
        takeBackCode();
        return kv::fail(3);
    }
    std::memmove(acCodeBuffer() + gCodeUsed, code, sizeof(int32_t) * static_cast<size_t>(wordCount));
    const int32_t start = gCodeUsed + 1;
    gCodeUsed += wordCount;
    finishCode(start, gCodeUsed);
    return 0;
}

int32_t acPushCodeFromRecord(int32_t record, int32_t firstWord, int32_t wordCount)
{
    if (const int32_t r = openForCode(); r != 0) return kv::fail(r);
    if (wordCount < 0 || static_cast<int64_t>(gCodeUsed) + wordCount > lowTop()) {
        takeBackCode();
        return kv::fail(3);
    }
    int32_t got = 0;
    if (wordCount > 0) m_a4gdn(record, firstWord, wordCount, acCodeBuffer() + gCodeUsed, &got);
    got = std::clamp(got, 0, wordCount);
    const int32_t start = gCodeUsed + 1;
    gCodeUsed += got;
    finishCode(start, gCodeUsed);
    return 0;
}

int32_t acPushCodeRange(int32_t start, int32_t end)
{
    if (const int32_t r = openForCode(); r != 0) return kv::fail(r);
    if (end < start || start < 1 || end > kClCodeWords) {
        takeBackCode();
        return kv::fail(4);
    }
    if (start <= lowTop() && end > gCodeUsed) gCodeUsed = end;
    finishCode(start, end);
    return 0;
}

int32_t acOpenTextLevel(void)
{
    if (gCount >= kClMaxLevels) return kv::fail(1);
    if (gTextTop >= 200) return kv::fail(2);
    gLevels[gCount].saved = gValue;
    ++gCount;
    gTextTop += 2;
    finishText(gTextUsed + 2, gTextUsed + 1);
    return 0;
}

int32_t acSwapCommandValue(int32_t value, int32_t* previous)
{
    *previous = gValue;
    gValue = value;
    return value;
}

int32_t acDropLevelsTo(int32_t n)
{
    if (n > gCount) return kv::fail(2);
    while (gCount > n) dropTop();
    while (gCount > 0 && !ownerLive()) dropTop();
    if (n > 0 && gCount == 0) return kv::fail(1);
    return 0;
}

void acDropProgramLevels(const char* name8)
{
    for (int32_t i = 1; i <= gCount; ++i)
        if (std::memcmp(gLevels[i].owner, name8, 8) == 0) {
            acDropLevelsTo(i - 1);
            return;
        }
}

void acDropLevel(void) { dropTop(); }
int32_t acLevelCount(void) { return gCount; }
int32_t acLevelKind(int32_t n) { return n >= 1 && n <= gCount ? gLevels[n].kind : -1; }
const char* acTextBuffer(void) { return gText; }

void acResetLevels(void)
{
    gCount = 0;
    gTextUsed = 0;
    gTextTop = 0;
    gCodeTop = 0;
    gCodeUsed = 0;
    gValue = 0;
    gLevels[0] = Level{};
    gAside = ClPendingCommand{};
    gRecorded = 0;
}

int32_t acSaveCommand(void)
{
    if (gAside.position != 0) return kv::fail(1);
    ClPendingCommand* pending = acPendingCommand();
    if (pending->position == 0) return 0;
    gRecorded = gCount;
    if (acOpenTextLevel() != 0) {
        gRecorded = -1;
        return kv::fail(2);
    }
    gAside = *pending;
    asideCells() = pendingCells();
    *pending = ClPendingCommand{};
    return 0;
}

void acRestoreCommand(void)
{
    if (gAside.position == 0) return;
    *acPendingCommand() = gAside;
    pendingCells() = asideCells();
    gAside = ClPendingCommand{};
    if (gRecorded >= 0)
        while (gCount > gRecorded) dropTop();
    gRecorded = 0;
}

int32_t acRecordedLevelCount(void) { return gRecorded; }

void acDumpBuffers(int32_t reset)
{
    char saved[8];
    std::memset(saved, ' ', 8);
    const ClProgramStore* store = acProgramStore();
    if (gAside.position > 0 && gAside.position <= store->commandCount)
        std::memcpy(saved, store->commandNames[gAside.position - 1], 8);
    else if (gAside.position < 0) {
        const ExternalCommandTable& t = externalCommandTable();
        if (-gAside.position <= static_cast<int32_t>(t.commandNames.size()))
            std::memcpy(saved, t.commandNames[static_cast<size_t>(-gAside.position - 1)].data(), 8);
    }
    m_azcout1("待避コマンド　", saved, 8);
    int32_t text = 0, code = 0;
    for (int32_t i = 1; i <= gCount; ++i) {
        if (gLevels[i].kind == 1 && text + 1 < gTextTop) {
            const int32_t first = gTextRegions[text], last = gTextRegions[text + 1];
            text += 2;
            m_aziout1("コマンドバッファレベルＴＥＸＴ", i - 1);
            m_aziout1("ＴＥＸＴバッファSTART", first);
            m_aziout1("ＴＥＸＴバッファEND  ", last);
            if (first >= 1 && last >= first && last <= kClTextBufferBytes)
                m_azcout1("ＴＥＸＴバッファ", gText + first - 1, last - first + 1);
        } else if (gLevels[i].kind == 0 && code + 1 < gCodeTop) {
            const int32_t first = gCodeRegions[code], last = gCodeRegions[code + 1];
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
