// Fuzz entry point: window layout records as a damaged settings file may
// hold them. A scratch window database holds a fixed window, two resizable
// ones and the main window; the input, taken as 32-bit words, is applied as
// a run of records with a small buffer lent for the records set aside, and
// what was set aside is then applied on its own. A save follows. Nothing may
// stop, fault, hang or read past the words given.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dbkernel_support.h"
#include "forms/defining.h"
#include "forms/install.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "menus/services.h"
#include "menus/winlayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    fuzzsupport::quietDebugOutput();
    m_adinit();
    azerr = 0;
    bnSetMenusServices(nullptr);
    bnResetMenuState();
    bxResetWinLayout();
    bxResetWindowPool();
    kvtest::ScratchDatabases dbs;
    const auto db = dbs.open("window");
    bxSetWindowDatabase(db.id);
    {
        BxWindowDbScope scope;
        if (bxEnsureWindowRoots() != 0) return 0;
        const std::vector<int32_t> none(kBxWindows, 0);
        if (m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()) != 0) return 0;
    }
    bxDefineWindow(10, 1, 2, 30, 40);
    bxSetWindowStyle(10, 2, 0, 1, 0, 0);
    bxDefineWindow(13, 1, 2, 30, 40);
    bxSetWindowStyle(13, 2, 1, 1, 0, 0);
    bxDefineWindow(60, 1, 2, 30, 40);
    bxSetWindowStyle(60, 2, 1, 1, 0, 0);
    bxDefineWindow(151, 0, 0, 800, 600);
    bxSetWindowStyle(151, 2, 1, 1, 0, 0);

    // The words as an exact-size array, so that a read past them faults
    // under the sanitizers.
    const size_t words = size / 4;
    std::vector<int32_t> input(words);
    if (words) std::memcpy(input.data(), data, words * 4);
    std::vector<int32_t> pending(2 * 8, 0);
    bxWinLayoutBuffer(pending.data(), 8);
    bxWinLayoutLoad(input.data(), static_cast<int32_t>(words));
    const int32_t used = bxWinLayoutBufferUsed();
    bxWinLayoutBuffer(nullptr, 0);
    std::vector<int32_t> setAside(pending.begin(), pending.begin() + 2 * used);
    bxWinLayoutLoad(setAside.data(), static_cast<int32_t>(setAside.size()));

    std::vector<int32_t> out(2 * 40, 0);
    int32_t written = 0;
    bxWinLayoutSave(out.data(), 40, &written);

    bxResetWindowPool();
    bxSetWindowDatabase(0);
    bnResetMenuState();
    bxResetWinLayout();
    return 0;
}
