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
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/delete.h"
#include "edit/notice.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/sjis.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "parts/content.h"
#include "parts/copy.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/pictures.h"
#include "parts/command.h"
#include "parts/panels.h"
#include "parts/register.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/inputbox.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "window/events.h"

namespace {

constexpr const char* kRoutine = "ABMHYO";
constexpr int32_t kNameBytes = 24, kGuideBytes = 160;
constexpr int32_t kClassList = 6;
constexpr int32_t kMaxKeys = 300000;

bool blankStart(const char* name, int32_t length)
{
    // The length is tested before name[0] is read, so an empty name counts as blank. The
    // full-width test below goes through unsigned char because a plain char may be signed, and
    // 0x81 would then compare as a negative number.
    if (length <= 0) return true;
    if (name[0] == ' ') return true;
    // The full-width blank "　" in Shift-JIS.
    return length >= 2 && static_cast<unsigned char>(name[0]) == 0x81 && static_cast<unsigned char>(name[1]) == 0x40;
}

// A name of the list's input field, of at most its bytes.
int32_t fieldNameLength(const char* name, int32_t length)
{
    return kv::parts::trimmedLength(name, std::clamp(length, 0, kNameBytes));
}

void guideWithName(const char* name, int32_t length, int32_t number)
{
    std::string line(name, static_cast<size_t>(std::clamp(length, 0, kNameBytes)));
    char text[kGuideBytes] = {};
    int32_t n = 0;
    // The message text joins the name only when it was read and the whole line stays under 128
    // bytes: after a full 24-byte name it may have at most 103 bytes. Otherwise the name is shown
    // alone.
    if (azmsrd2(number, text, 80, &n) == 0 && n > 0 && int32_t(line.size()) + n < 128)
        line.append(text, static_cast<size_t>(n));
    azmGuideText(line.c_str());
}

// The undo step of a flow; rolled back unless ended.
class Step {
public:
    // open_ notes whether undo_begin succeeded. After a failed begin neither end() nor the
    // destructor calls the undo functions, so a step opened by somebody else is not closed here.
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
    // The pointer is kept, not the text, so a caption must outlive its Step; the flows here pass
    // string literals.
    const char* caption_;
    bool open_ = false;
};

int32_t realTextBox(int32_t x, int32_t y, char* name, int32_t capacity, int32_t* length)
{
    return b1InputTextBoxMsg(x, y, 700, ">", "", 0, name, capacity, length);
}

int32_t realSelect(int32_t* keys, int32_t capacity, int32_t* count) { return abSelectParts(1, keys, capacity, count); }

int32_t realFrame(double* frame, int32_t* window, int32_t* event)
{
    double point[3] = {};
    return abPickBaseFrame(frame, window, event, point);
}

const kv::parts::ListFlowHooks kRealHooks{&realTextBox, &realSelect, &realFrame};
kv::parts::ListFlowHooks gHooks = kRealHooks;
void resetHooks() { gHooks = kRealHooks; }

// The part's picture is not rebuilt from half-changed content while the
// user picks for it.
class HiddenPart {
public:
    // The part number is stored negated while the scope lives. The destructor writes 1 and not the
    // earlier value, so two of these scopes must not be nested; newPartContent ends the first
    // before it opens the second.
    explicit HiddenPart(int32_t part) { abHiddenPart = -part; }
    ~HiddenPart() { abHiddenPart = 1; }
    HiddenPart(const HiddenPart&) = delete;
    HiddenPart& operator=(const HiddenPart&) = delete;
};

// New content replaces the part's picture, menu records and stored box.
constexpr int32_t kOldContent[] = {40, 32, 13};

int32_t deleteOldContent(int32_t part)
{
    for (const int32_t relation : kOldContent) {
        for (const int32_t r : kv::parts::relatedAll(part, relation)) {
            // The first failure stops the work with some relations possibly deleted already.
            // Callers therefore need an open undo step to roll back, as newContentOf provides for
            // newPartContent.
            if (b4DeleteTree(&r, 1) != 0) return kv::fail(31);
        }
    }
    return 0;
}

// Whether a picked element places the part, directly or through nested
// placements: *refusal 10017. The list grows while it fills; 38 when it
// cannot.
int32_t placesItself(int32_t part, const int32_t* keys, int32_t count, int32_t* refusal)
{
    std::vector<int32_t> list;
    for (size_t capacity = kMaxKeys;; capacity += kMaxKeys) {
        try {
            list.resize(capacity);
        } catch (const std::bad_alloc&) {
            return 38;
        }
        bool full = false;
        for (int32_t i = 0; i < count && !full; ++i) {
            int32_t n = 0;
            // A list that is too small is an expected result that leads to another round, so the
            // error it may leave in azerr is undone.
            const int32_t saved = azerr;
            full = abCollectLinked(keys[i], int32_t(capacity), list.data(), &n) != 0;
            azerr = saved;
            if (!full && std::find(list.begin(), list.begin() + n, part) != list.begin() + n) {
                *refusal = 10017;
                return 0;
            }
        }
        if (!full) return 0;
        // abCollectLinked takes the capacity as int32_t, so the loop gives up before the next step
        // of 300000 would pass INT32_MAX.
        if (capacity > size_t(INT32_MAX) - kMaxKeys) return 38;
    }
}

}  // namespace

KV_LIBRARY_RESET(kvparts_listflows, 10, resetHooks)

namespace kv::parts {

// An empty name, one starting with a blank and one already in the index all get 3704. The message
// is shown here, so a caller such as typeNewPartName only has to ask again.
int32_t checkNewPartName(const char* name, int32_t length)
{
    const int32_t n = fieldNameLength(name, length);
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
    const int32_t n = fieldNameLength(name, length);
    if (n == 0 || blankStart(name, length) || abIsReservedClass(name, n) != 0) {
        b1Report(kRoutine, 17, 0);
        return 17;
    }
    // The class lookup and the registration both get a fixed 24-byte field: a 5-byte name is
    // followed by 19 blanks, with no terminating zero.
    char padded[kNameBytes];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, name, static_cast<size_t>(n));
    const int32_t slot = abGetDbSlot();
    int32_t found = 0;
    const int32_t saved = azerr;
    // An existing class is looked for first and simply returned, so typing a known name opens no
    // undo step.
    abFindInList(padded, kNameBytes, slot, &found);
    azerr = saved;
    if (found != 0) {
        *klass = found;
        return 0;
    }
    Step step("分類生成");
    // A status of 0 without a class number also counts as failure and is given code 2. Either way
    // the return leaves the step open for its destructor to roll back.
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
    abGetLibraryItemName(part, name, kNameBytes, &length);
    length = fieldNameLength(name, length);
    guideWithName(name, length, 810);
    const int32_t slot = abGetDbSlot();
    int32_t result = 0;
    const PartsDirCache* c = dirCache(1, slot);
    // The copy is an internal part: it is read, selected and sized in the
    // drawing's database, whichever the list shows.
    const DbScope internalDb(c != nullptr ? c->database : 0);
    {
        const PartsDirCache* file = dirCache(2, slot);
        // The class number is copied now because the import may change the cache entry; it is
        // compared with the value read again afterwards.
        const int32_t fileClass = file != nullptr ? file->openItem : 0;
        Step step("汎用部品取込");
        const int32_t st = abImportOnePart(part, &result);
        // The copy may open another class of the file: the picked part stays current there.
        file = dirCache(2, slot);
        if (file != nullptr && file->openItem != fileClass) {
            const DbScope fileDb(file->database);
            abSelectPart(-part);
        }
        if (st != 0) {
            b1Report(kRoutine, 10002, st);
            return kv::fail(st);
        }
        step.end();
    }
    guideWithName(name, length, result < 0 ? 811 : 818);
    // The sign of the result only chooses the message: -57 shows 811, 57 shows 818, and part 57 is
    // used from here on.
    const int32_t kept = result < 0 ? -result : result;
    if (const int32_t st = abSelectPart(kept); st != 0) return st;
    abCurrentPart = kept;
    abSetPartSize(kept);
    *internal = kept;
    return 0;
}

// Returns 0 when the content is in place, and 1 or 2 when the user left or the content was
// refused. A failing step is coded as status x 1000 plus its number, so status 5 from the
// selection gives 5032. The function opens no undo step itself; callers must have one open and
// abort it on a nonzero return.
int32_t newPartContent(int32_t part, bool existing)
{
    kv::WorkLevel level("abmhyoContent");
    int32_t* keys = nullptr;
    if (m_adgwbi(kMaxKeys, &keys) != 0) return 38;
    if (existing) {
        // The old content goes before anything is picked. If the user then cancels, only the
        // caller's rollback brings it back.
        if (deleteOldContent(part) != 0) return (azerr != 0 ? azerr : 1) * 1000 + 31;
    }
    int32_t n = 0;
    for (;;) {
        azmGuideSet(769);
        const HiddenPart hidden(part);
        const int32_t r = gHooks.select(keys, kMaxKeys, &n);
        azmGuideClear();
        if (r == 1 || r == 2) return r;
        if (r != 0) return r * 1000 + 32;
        int32_t kept = 0;
        abFilterSelection(keys, n, &kept);
        n = kept;
        if (n > 0) break;
    }
    if (existing) {
        int32_t refusal = 0, value = 0;
        if (const int32_t r = placesItself(part, keys, n, &refusal); r != 0) return r;
        // For a part that is in use, new content must be a single element for which apcpts gives
        // 0. Three elements report value 0; one element with 4 reports 4.
        if (refusal == 0 && abIsPartUsed(part, 0) == 1) {
            const int32_t points = kv::materials::api().apcpts(keys[0], 0);
            if (points != 0 || n > 1) refusal = 21017, value = n > 1 ? 0 : points;
        }
        if (refusal != 0) {
            b1Report(kRoutine, refusal, refusal == 10017 ? 1 : value);
            return 2;
        }
    }
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t window = 0, event = 0;
    {
        const HiddenPart hidden(part);
        if (const int32_t r = gHooks.baseFrame(frame, &window, &event); r != 0) return r * 1000 + 34;
    }
    if (event == 999) return 1;
    if (event == kEvRightDown) return 2;
    azmGuideSetShow(776);
    if (const int32_t r = abycrz(part, kEachElement, keys, n, frame); r != 0) return r * 1000 + 35;
    if (existing) {
        if (const int32_t r = abRedisplayPart(part); r != 0) return r * 1000 + 36;
        awRedrawAllA();
    }
    double values[kPlacementValueCount];
    std::copy(frame, frame + 12, values);
    values[12] = values[13] = values[14] = 1.0;
    int32_t element = 0;
    if (const int32_t r = abShowPlacement(values, &element); r != 0) return r * 1000 + 35;
    abSetPartSize(part);
    return 0;
}

// The table is copied, so the caller's need not outlive the call; null brings the real dialogs
// back.
void setListFlowHooks(const ListFlowHooks* hooks) { gHooks = hooks != nullptr ? *hooks : kRealHooks; }

int32_t typeNewPartName(int32_t x, int32_t y, int32_t* result)
{
    if (abGetPartsKind() == 2) {
        b1Report(kRoutine, 3, 0);
        return 0;
    }
    for (;;) {
        char name[kNameBytes + 1] = {};
        int32_t length = 0;
        if (const int32_t r = gHooks.textBox(x - 20, y - 10, name, kNameBytes, &length); r != 0)
            return r == -1 ? 0 : r * 1000 + 10;
        length = std::clamp(length, 0, kNameBytes);
        // A limit of 24 bytes can fall inside a two-byte character, so the length is taken back to
        // a whole one before the name is checked or stored.
        length = kv::sjis::wholeCharacters(std::string_view(name, static_cast<size_t>(length)), length);
        if (fieldNameLength(name, length) == 0) return 0;
        if (checkNewPartName(name, length) != 0) continue;
        // List kind 1 only collects the name: nothing is registered, and result and abCurrentPart
        // are both set to 1 while the name goes to abCurrentPartName.
        if (abListKind == 1) {
            *result = 1;
            abCurrentPart = 1;
            std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
            std::memcpy(abCurrentPartName, name,
                        static_cast<size_t>(std::min<int32_t>(length, sizeof abCurrentPartName)));
            return 0;
        }
        // The step lives inside one round of the loop, so continue and each return before end()
        // roll the registration back.
        Step step("部品登録");
        int32_t part = 0;
        const int32_t r = abRegisterName(name, fieldNameLength(name, length), &part);
        if (r == 2) {
            b1Report(kRoutine, 10119, 1);
            continue;
        }
        if (r != 0 || part == 0) return (r != 0 ? r : 1) * 1000 + 22;
        *result = part;
        abSelectPart(part);
        abCurrentPart = part;
        // Cancelled or refused: the rolled-back step takes the new name along.
        const int32_t content = newPartContent(part, false);
        if (content == 2) return 0;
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
        if (fieldNameLength(name, length) == 0) {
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
        // The minus sign makes abShowPartsList keep the current part; a positive window number
        // would clear it.
        return abShowPartsList(-3, abListKind);
    }
}

}  // namespace kv::parts
