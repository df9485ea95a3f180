// Fuzz entry point: a view window's property item as a saved layout brings
// it back (word 1 the list end, then the keyed list), put back and read
// whole, key by key, and in the layout form again. The input is int32 words
// in a buffer of exactly their size, so a read past the item is caught by
// the sanitizers. An item that is taken must read back as it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "view/props.h"
#include "view/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    static bool ready = false;
    if (!ready) {
        m_adinit();
        ready = true;
    }
    kv::view::resetAll();
    ViewWinDesc desc;
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    if (awRegisterWin(1, &desc) != 0) __builtin_trap();
    std::vector<int32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    const auto n = static_cast<int32_t>(words.size());
    if (awSetWinPropItem(1, words.data(), n) != 0) return 0;
    std::vector<char> text(40000);
    int32_t length = 0;
    awGetWinProps(1, text.data(), static_cast<int32_t>(text.size()), &length);
    for (const char* key : {"KINO", "SCAL"}) awgvlp(1, key, text.data(), static_cast<int32_t>(text.size()), &length);
    std::vector<int32_t> back(words.size() + 1);
    int32_t count = 0;
    if (awGetWinPropItem(1, back.data(), static_cast<int32_t>(back.size()), &count) != 0) __builtin_trap();
    if (count != words[0] + 1 || std::memcmp(back.data(), words.data(), static_cast<size_t>(count) * 4) != 0)
        __builtin_trap();
    // Writing over what was read must keep the item sound.
    const char value[] = "平面 0";
    awPutWinProp(1, "KINO", value, static_cast<int32_t>(sizeof value - 1));
    awGetWinProps(1, text.data(), static_cast<int32_t>(text.size()), &length);
    return 0;
}
