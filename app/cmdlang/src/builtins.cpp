// Built-in statements: PRINT, MOV, RUN, ACDEC, ACCXMD, AZEMSG, ACLVLC, PRINTX.
//
// Invariants
//  - A built-in reads and writes only the argument cells it was given and
//    the variable PRINT names; an argument of the wrong kind is reported on
//    the diagnostic channel and skipped, never read as another kind.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include "cmdlang/builtins.h"
#include "cmdlang/host.h"
#include "cmdlang/levels.h"
#include "cmdlang/varstore.h"
#include "hlwaz/diag.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "store_internal.h"
#include "state.h"

namespace kv::cl {
namespace {

// Each entry with the subsystem that fills it.
#define KV_HOST_ENTRIES(X) \
    X(showError, 10)       \
    X(guideSetTag, 10)

// A view of one statement's arguments: slots and kinds run side by side over count entries. Kinds
// 1 to 3 are numbers whose slot counts units of the numeric area; a negative kind is a text of
// -kind bytes whose slot is its first byte in the text area. Kind -5 with slot 11 is thus bytes 11
// to 15.
struct Args {
    int32_t count;
    const int32_t* slots;
    const int32_t* kinds;
    // Both tests include the bound on count, so a missing argument fails like one of the wrong
    // kind. intValue, text and textLength check nothing and rely on one of these tests having
    // passed.
    bool isInt(int32_t i) const { return i < count && kinds[i] == 1; }
    bool isText(int32_t i) const { return i < count && kinds[i] < 0; }
    int32_t intValue(int32_t i) const { return acNumericArea()[slots[i] - 1]; }
    const char* text(int32_t i) const { return acTextArea() + (slots[i] - 1); }
    int32_t textLength(int32_t i) const { return -kinds[i]; }
};

// A text argument without its trailing blanks, at most max bytes.
std::string trimmed(const Args& a, int32_t i, size_t max)
{
    std::string s(a.text(i), static_cast<size_t>(a.textLength(i)));
    // The cut comes before the blanks are stripped, so a blank that the cut leaves last goes too:
    // "ABCDEFGHIJK LM" becomes 12 bytes and then 11.
    if (s.size() > max) s.resize(max);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void unusable(const char* builtin) { m_azcout(builtin, "ARGUMENT ERROR"); }
void unavailable(const char* builtin) { m_azcout(builtin, "NOT AVAILABLE"); }

void print(const Args& a)
{
    if (!a.isText(0)) return unusable("PRINT");
    const std::string name = trimmed(a, 0, 12);
    int32_t d = 0;
    // A miss stores its code in azerr; putting the old value back keeps a PRINT of an unknown name
    // from looking like a failed statement.
    const int32_t saved = azerr;
    if (acFindVariable(name.data(), static_cast<int32_t>(name.size()), &d) != 0) {
        azerr = saved;
        m_azcout("変数は存在しません", name.c_str());
        return;
    }
    const int32_t* desc = acDescriptorArea() + (d - 1);
    const int32_t kind = desc[0];
    const int32_t* num = acNumericArea();
    const char* text = acTextArea();
    const char* label = name.c_str();
    // Labels and function names hold their value in word 2 itself, so it is printed directly and
    // must not be used as a slot.
    if (kind == 5 || kind >= 11) {
        m_aziout1(label, desc[1]);
        return;
    }
    const bool array = kind >= 6 && kind <= 9;
    const int32_t base = array ? kind - 5 : kind;
    const int32_t slot = desc[1];
    // Without both range arguments an array prints as its first element, because its slot is the
    // slot of element 1.
    if (!array || a.count < 3) {
        switch (base) {
        case 1: m_aziout1(label, num[slot - 1]); break;
        case 2: m_azrout1(label, loadReal4(num, slot)); break;
        case 3: m_azdout1(label, loadReal8(num, slot)); break;
        default: m_azcout1(label, slot > 0 ? text + slot - 1 : "", kind == 9 ? desc[2] : desc[2]); break;
        }
        return;
    }
    if (!a.isInt(1) || !a.isInt(2)) return unusable("PRINT");
    // A CHAR array keeps its element length in word 3, which moves n and the extents one word
    // further back than in a numeric array.
    const int32_t n = kind == 9 ? desc[3] : desc[2];
    const int32_t* dims = desc + (kind == 9 ? 4 : 3);
    int64_t elements = 1;
    for (int32_t i = 0; i < n; ++i) elements *= dims[i];
    // The range is clipped to the array, not refused: with extents 3 and 2 there are 6 elements,
    // so 0 to 9 prints 1 to 6, and 7 to 9 prints nothing.
    const int64_t first = std::max<int64_t>(a.intValue(1), 1);
    const int64_t last = std::min<int64_t>(a.intValue(2), elements);
    if (first > last) return;
    const auto count = static_cast<int32_t>(last - first + 1);
    // Reals are unpacked and printed 64 at a time.
    auto realsInPieces = [&](auto* values, auto load, auto print) {
        // 130 values go out as 64, 64 and 2. The same slot sum serves both real kinds because a
        // REAL8 slot counts 8-byte units, not words.
        for (int32_t done = 0; done < count; done += 64) {
            const int32_t k = std::min(64, count - done);
            for (int32_t i = 0; i < k; ++i) values[i] = load(num, slot + static_cast<int32_t>(first - 1) + done + i);
            print(label, values, k);
        }
    };
    switch (base) {
    case 1: m_aziout(label, num + slot - 1 + (first - 1), count); break;
    case 2: {
        float values[64];
        realsInPieces(values, loadReal4, m_azrout);
        break;
    }
    case 3: {
        double values[64];
        realsInPieces(values, loadReal8, m_azdout);
        break;
    }
    default: {
        const int32_t length = desc[2];
        m_azcout("name", label);
        for (int64_t e = first; e <= last; ++e)
            m_azcout1(label, text + slot - 1 + (e - 1) * length, length);
        break;
    }
    }
}

// Assigns argument 2 to argument 1. Texts go only to texts and numbers only to numbers; any other
// pairing, or fewer than two arguments, gives 4 with nothing written.
int32_t move(const Args& a)
{
    if (a.count < 2) return kv::fail(4);
    int32_t* num = acNumericArea();
    char* text = acTextArea();
    const int32_t tk = a.kinds[0], sk = a.kinds[1];
    const int32_t ts = a.slots[0], ss = a.slots[1];
    if (tk < 0) {
        if (sk >= 0) return kv::fail(4);
        const int32_t tl = -tk, sl = -sk, n = std::min(tl, sl);
        // Source and target may overlap in the text area, hence memmove. A longer source is cut; a
        // shorter one is blank-filled, so 3 bytes into a 5-byte target leave 2 blanks.
        std::memmove(text + ts - 1, text + ss - 1, static_cast<size_t>(n));
        std::memset(text + ts - 1 + n, ' ', static_cast<size_t>(tl - n));
        return 0;
    }
    if (tk < 1 || tk > 3 || sk < 1 || sk > 3) return kv::fail(4);
    double real = 0;
    int32_t integer = 0;
    switch (sk) {
    case 1: integer = num[ss - 1]; real = integer; break;
    case 2: real = loadReal4(num, ss); break;
    case 3: real = loadReal8(num, ss); break;
    }
    auto truncated = [](double v) {
        // Written as a negated test so that NaN also ends in INT32_MIN. The lower bound is open at
        // -2147483649 because -2147483648.5 still truncates to a value that fits.
        if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
        return static_cast<int32_t>(std::trunc(v));
    };
    switch (tk) {
    case 1: num[ts - 1] = sk == 1 ? integer : truncated(real); break;
    case 2: storeReal4(num, ts, sk == 1 ? static_cast<float>(integer) : static_cast<float>(real)); break;
    case 3: storeReal8(num, ts, sk == 1 ? static_cast<double>(integer) : real); break;
    }
    return 0;
}

void printx(const Args& a)
{
    const int32_t* num = acNumericArea();
    for (int32_t i = 0; i < a.count; ++i) {
        const int32_t k = a.kinds[i], s = a.slots[i];
        if (k == 1) m_aziout1("PRINTX", num[s - 1]);
        else if (k == 2) m_azrout1("PRINTX", loadReal4(num, s));
        else if (k == 3) m_azdout1("PRINTX", loadReal8(num, s));
        else if (k < 0) m_azcout1("PRINTX", acTextArea() + s - 1, -k);
    }
}

// The order is tied to the case numbers in acRunBuiltin; a new name needs the same index there and
// a larger bound in builtinIndex.
constexpr const char* kNames[] = {"PRINT   ", "MOV     ", "RUN     ", "ACDEC   ",
                                  "ACCXMD  ", "AZEMSG  ", "ACLVLC  ", "PRINTX  "};

// All 8 bytes are compared, so the caller must pass the name padded with blanks; a NUL-ended short
// name does not match.
int builtinIndex(const char* name8)
{
    for (int i = 0; i < 8; ++i)
        if (std::memcmp(name8, kNames[i], 8) == 0) return i;
    return -1;
}

}  // namespace
}  // namespace kv::cl

using namespace kv::cl;

// Every entry starts null: the built-ins answer a missing one themselves.
KV_LATE_TABLE(ClHostServices, 8, KV_HOST_ENTRIES, ClHostServices{});

extern "C" {

void acSetHostServices(const ClHostServices* services) { kv::lateTable<ClHostServices>().install(services); }
const ClHostServices* acHostServices(void) { return &kv::lateTable<ClHostServices>().get(); }

int32_t acIsBuiltin(const char* name8) { return builtinIndex(name8) >= 0 ? 1 : 0; }

// An unknown name sets *handled to 0 and returns 0, so the caller has to look at *handled first.
// Only MOV passes a failure back as the result; RUN and ACDEC print theirs and return 0.
int32_t acRunBuiltin(const char* name8, int32_t count, const int32_t* slots, const int32_t* kinds,
                     int32_t* handled)
{
    const int index = builtinIndex(name8);
    *handled = index >= 0 ? 1 : 0;
    const Args a{count, slots, kinds};
    switch (index) {
    case 0: print(a); return 0;
    case 1: return move(a);
    case 2: {
        if (!a.isText(0)) {
            unusable("RUN");
            return 0;
        }
        const int32_t r = acRunCommandFile(a.text(0), a.textLength(0));
        if (r != 0) m_aziout1("ERROR", r);
        return 0;
    }
    case 3: {
        const int32_t r = acLeaveLevel();
        if (r != 0) m_aziout1("ACDEC ERROR STAT = ", r);
        return 0;
    }
    case 4: {
        if (!a.isInt(0) || !a.isInt(1)) {
            unusable("ACCXMD");
            return 0;
        }
        int32_t previous = 0;
        acSwapCommandValue(a.intValue(0), &previous);
        // The swap reports through a local, and argument 1 was read before the call, so both
        // arguments may name the same cell.
        acNumericArea()[slots[1] - 1] = previous;
        return 0;
    }
    case 5: {
        if (!a.isText(0) || !a.isInt(1) || !a.isInt(2)) {
            unusable("AZEMSG");
            return 0;
        }
        if (!acHostServices()->showError) {
            unavailable("AZEMSG");
            return 0;
        }
        // Texts in the text area have no closing NUL; the copy supplies the one that the C string
        // parameter needs.
        const std::string routine(a.text(0), static_cast<size_t>(a.textLength(0)));
        acHostServices()->showError(routine.c_str(), a.intValue(1), a.intValue(2));
        return 0;
    }
    case 6: {
        if (!a.isText(0)) {
            unusable("ACLVLC");
            return 0;
        }
        char owner[8];
        std::memset(owner, ' ', 8);
        std::memcpy(owner, a.text(0), static_cast<size_t>(std::min(8, a.textLength(0))));
        acSetLevelOwner(owner);
        return 0;
    }
    case 7: printx(a); return 0;
    default: return 0;
    }
}

}
