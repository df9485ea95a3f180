// The list's registration flows: new part names and content, new classes,
// and the import of a picked database part.
//
// Invariants
//  - A flow that opens an undo step ends it only when it completes; every
//    other way out rolls it back, so an abandoned new part disappears.
//  - Names are kept as the name index keeps them: Shift-JIS, at most 24
//    bytes, cut at whole characters.
#include "parts/listflows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "edit/notice.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/content.h"
#include "parts/copy.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/panels.h"
#include "parts/register.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/inputbox.h"
#include "shell/undo.h"
#include "window/events.h"

namespace {

constexpr const char* kRoutine = "ABMHYO";
constexpr int32_t kNameBytes = 24, kGuideBytes = 160;
constexpr int32_t kClassList = 6;
constexpr int32_t kMaxKeys = 300000;

bool blankStart(const char* name, int32_t length)
{
    if (length <= 0) return true;
    if (name[0] == ' ') return true;
    // The full-width blank "　" in Shift-JIS.
    return length >= 2 && static_cast<unsigned char>(name[0]) == 0x81 && static_cast<unsigned char>(name[1]) == 0x40;
}

int32_t trimmedLength(const char* name, int32_t length)
{
    int32_t n = std::clamp(length, 0, kNameBytes);
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
    return n;
}

void guideWithName(const char* name, int32_t length, int32_t number)
{
    std::string line(name, static_cast<size_t>(std::clamp(length, 0, kNameBytes)));
    char text[kGuideBytes] = {};
    int32_t n = 0;
    if (azmsrd2(number, text, 80, &n) == 0 && n > 0 && int32_t(line.size()) + n < 128)
        line.append(text, static_cast<size_t>(n));
    azmGuideText(line.c_str());
}

// The undo step of a flow; rolled back unless ended.
class Step {
public:
    explicit Step(const char* caption) : caption_(caption) { open_ = undo_begin(caption) == 0; }
    ~Step()
    {
        if (open_) undo_abort();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    void end()
    {
        if (open_) undo_end(caption_);
        open_ = false;
    }

private:
    const char* caption_;
    bool open_ = false;
};

}  // namespace

namespace kv::parts {

int32_t checkNewPartName(const char* name, int32_t length)
{
    const int32_t n = trimmedLength(name, length);
    int32_t existing = 0;
    const int32_t saved = azerr;
    const bool taken = n > 0 && abFindName(name, n, &existing) == 0 && existing != 0;
    azerr = saved;
    if (n == 0 || blankStart(name, length) || taken) {
        b1Report(kRoutine, 3704, 0);
        return 3704;
    }
    return 0;
}

int32_t newListClass(const char* name, int32_t length, int32_t* klass)
{
    *klass = 0;
    const int32_t n = trimmedLength(name, length);
    if (n == 0 || blankStart(name, length) || abIsReservedClass(name, n) != 0) {
        b1Report(kRoutine, 17, 0);
        return 17;
    }
    char padded[kNameBytes];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, name, static_cast<size_t>(n));
    const int32_t slot = abGetDbSlot();
    int32_t found = 0;
    const int32_t saved = azerr;
    abFindInList(padded, kNameBytes, slot, &found);
    azerr = saved;
    if (found != 0) {
        *klass = found;
        return 0;
    }
    Step step("分類生成");
    if (const int32_t r = abFindOrAddClass(padded, kNameBytes, slot, &found); r != 0 || found == 0)
        return kv::fail(r != 0 ? r : 2);
    step.end();
    *klass = found;
    return 0;
}

int32_t importPickedPart(int32_t dbPart, int32_t* internal)
{
    *internal = 0;
    const int32_t part = dbPart < 0 ? -dbPart : dbPart;
    if (part == 0) return 0;
    char name[kNameBytes] = {};
    int32_t length = 0;
    abGetItemName(part, name, kNameBytes, &length);
    length = trimmedLength(name, length);
    guideWithName(name, length, 810);
    const int32_t slot = abGetDbSlot();
    int32_t result = 0;
    const PartsDirCache* c = dirCache(1, slot);
    // The copy is an internal part: it is read, selected and sized in the
    // drawing's database, whichever the list shows.
    const DbScope internalDb(c != nullptr ? c->database : 0);
    {
        Step step("汎用部品取込");
        if (const int32_t st = abImportOnePart(part, &result); st != 0) {
            b1Report(kRoutine, 10002, st);
            return kv::fail(st);
        }
        step.end();
    }
    guideWithName(name, length, result < 0 ? 811 : 818);
    const int32_t kept = result < 0 ? -result : result;
    if (const int32_t st = abSelectPart(kept); st != 0) return st;
    abCurrentPart = kept;
    abSetPartSize(kept);
    *internal = kept;
    return 0;
}

int32_t newPartContent(int32_t part, bool existing)
{
    (void)existing;
    kv::WorkLevel level("abmhyoContent");
    int32_t* keys = nullptr;
    if (m_adgwbi(kMaxKeys, &keys) != 0) return 38;
    int32_t n = 0;
    for (;;) {
        azmGuideSet(769);
        const int32_t r = abSelectParts(1, keys, kMaxKeys, &n);
        azmGuideClear();
        if (r == 1 || r == 2) return r;
        if (r != 0) return r * 1000 + 32;
        int32_t kept = 0;
        abFilterSelection(keys, n, &kept);
        n = kept;
        if (n > 0) break;
    }
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t window = 0, event = 0;
    double point[3] = {};
    if (const int32_t r = abPickBaseFrame(frame, &window, &event, point); r != 0) return r * 1000 + 34;
    if (event == 999) return 1;
    if (event == kEvRightDown) return 2;
    azmGuideSetShow(776);
    if (const int32_t r = abycrz(part, kEachElement, keys, n, frame); r != 0) return r * 1000 + 35;
    if (existing) {
        if (const int32_t r = abRedisplayPart(part); r != 0) return r * 1000 + 36;
    }
    double values[kPlacementValueCount];
    std::copy(frame, frame + 12, values);
    values[12] = values[13] = values[14] = 1.0;
    int32_t element = 0;
    if (const int32_t r = abShowPlacement(values, &element); r != 0) return r * 1000 + 35;
    abSetPartSize(part);
    return 0;
}

int32_t typeNewPartName(int32_t x, int32_t y, int32_t* result)
{
    if (abGetPartsKind() == 2) {
        b1Report(kRoutine, 3, 0);
        return 0;
    }
    for (;;) {
        char name[kNameBytes + 1] = {};
        int32_t length = 0;
        if (b1InputTextBoxMsg(x - 20, y - 10, 700, ">", "", 0, name, kNameBytes, &length) != 0) return 0;
        length = std::clamp(length, 0, kNameBytes);
        length = kv::sjis::wholeCharacters(std::string_view(name, static_cast<size_t>(length)), length);
        if (trimmedLength(name, length) == 0) return 0;
        if (checkNewPartName(name, length) != 0) continue;
        if (abListKind == 1) {
            *result = 1;
            abCurrentPart = 1;
            std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
            std::memcpy(abCurrentPartName, name,
                        static_cast<size_t>(std::min<int32_t>(length, sizeof abCurrentPartName)));
            return 0;
        }
        Step step("部品登録");
        int32_t part = 0;
        const int32_t r = abRegisterName(name, trimmedLength(name, length), &part);
        if (r == 2) {
            b1Report(kRoutine, 10119, 1);
            continue;
        }
        if (r != 0 || part == 0) return (r != 0 ? r : 1) * 1000 + 22;
        *result = part;
        abSelectPart(part);
        abCurrentPart = part;
        const int32_t content = newPartContent(part, false);
        if (content == 1) return 1;
        if (content != 0) return content;
        step.end();
        return 0;
    }
}

int32_t typeNewClassName(int32_t row, int32_t column, int32_t* result)
{
    if (abGetPartsKind() == 2) {
        b1Report(kRoutine, 3, 0);
        return 0;
    }
    for (;;) {
        char name[kNameBytes + 1] = {};
        int32_t length = 0, outN = 0, outCode = 0;
        if (bxKeyInCell(kClassList, 1, 1, row, column, "", 0, name, kNameBytes, &length, &outN, &outCode) != 0)
            return 0;
        if (trimmedLength(name, length) == 0) {
            if (abListKind != 4) bxCloseWindow(kClassList);
            return 0;
        }
        int32_t klass = 0;
        const int32_t r = newListClass(name, length, &klass);
        if (r == 17) continue;
        if (r != 0) return r;
        *result = klass;
        if (abListKind != 4) bxCloseWindow(kClassList);
        else ABBDSP();
        return abShowPartsList(-3, abListKind);
    }
}

}  // namespace kv::parts
