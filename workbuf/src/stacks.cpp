// Set-up of the two work-buffer stacks, their levels, and the list of open
// levels.
//
// State: not reserved -> m_adinit -> ready -> m_adterm -> not reserved; levels
// open and close in strict nesting, independently on the two stacks, while
// ready.
#include "hlwad/stacks.h"

#include "stack.h"

namespace kv::workbuf {

WordStack words(40'960'000, 1024, 97531,
                {"adowbn", "adcwbn", "zmbufd(getbuf(adgetc-1))", "zmbufd(zmbufc)", "zmbufc"});
ByteStack bytes(3'145'728, 4096, '@', {"adobnc", "adcbnc", "adzmbf(adgetb(adgtcc))", "adzmbf(adzmbc)", "adzmbc"});

namespace {

bool initialised = false;
constexpr char kUnnamed[] = "xxxxxx";

[[noreturn]] void stopUnreserved(int64_t bytesWanted) {
    reportText("adinit", "ワークバッファのアドレス空間を予約できません。");
    reportValue("size", clampToInt32(bytesWanted));
    stopProcess();
}

// Appends the name slots of one stack, innermost first.
template <typename Unit>
void listLevels(const Stack<Unit>& stack, char* buffer, int32_t length, int32_t& used) {
    for (int32_t level = stack.count() - 1; level >= 0; --level) {
        if (int64_t{used} + kNameSlot + 1 >= length) continue;
        std::memcpy(buffer + used, stack.levelName(level), kNameSlot);
        buffer[used + kNameSlot] = ' ';
        used += kNameSlot + 1;
    }
}

}  // namespace
}  // namespace kv::workbuf

using kv::workbuf::bytes;
using kv::workbuf::words;

KV_BEGIN_C

void m_adinit(void) {
    using namespace kv::workbuf;
    if (initialised) return;
    // Without its ranges the program cannot run at all, and carrying on would
    // only fail later at a confusing place.
    if (!words.reserve()) stopUnreserved(words.reservedBytes());
    if (!bytes.reserve()) {
        words.release();
        stopUnreserved(bytes.reservedBytes());
    }
    initialised = true;
}

void m_adterm(void) {
    using namespace kv::workbuf;
    if (!initialised) return;
    words.release();
    bytes.release();
    initialised = false;
}

int32_t m_adowbn(const char* name) {
    words.open(name);
    return 0;
}

void m_adcwbn(const char* name) { words.close(name); }

int32_t m_adowb(void) { return m_adowbn(kv::workbuf::kUnnamed); }

void m_adcwb(void) { m_adcwbn(kv::workbuf::kUnnamed); }

int32_t m_adobnc(const char* name) {
    bytes.open(name);
    return 0;
}

void m_adcbnc(const char* name) { bytes.close(name); }

int32_t m_adowbc(void) { return m_adobnc(kv::workbuf::kUnnamed); }

void m_adcwbc(void) { m_adcbnc(kv::workbuf::kUnnamed); }

int32_t m_adchek(char* buffer, int32_t length, int32_t* used) {
    int32_t written = 0;
    kv::workbuf::listLevels(words, buffer, length, written);
    kv::workbuf::listLevels(bytes, buffer, length, written);
    *used = written;
    return written;
}

KV_END_C
