// The shell's seams: whatever a test leaves in one goes with the shell's
// one reset, which both the library's reset and the test fixture call.
#include "kvtest/fresh.h"
#include "shell/menusettingshooks.h"
#include "shell/recenthooks.h"
#include "shell/screenrecordhooks.h"
#include "shell/versionhooks.h"
#include "shell_fixture.h"

namespace kvshell_shellhooks_test {

using namespace kv::shell;

// One entry of each seam: what it holds now, and a double put in its place.
struct Seam {
    const char* name;
    // The address is handed out as a plain pointer because the hooks have different signatures;
    // that lets one table hold them all and the test compare them.
    const void* (*held)();
    void (*putDouble)();
};

// Each row watches a single entry of its seam as a sample, so a seam added to the shell is covered
// only once it gets a row here.
const Seam kSeams[] = {
    {"file menu", [] { return reinterpret_cast<const void*>(shellFileMenuHooks().addRecent); },
     [] {
         // Empty braces null the entries the double does not name, so the seam holds just the one
         // function while the double is in.
         ShellFileMenuHooks h{};
         h.addRecent = [](const char*, int32_t) {};
         setShellFileMenuHooks(&h);
     }},
    {"undo menu", [] { return reinterpret_cast<const void*>(shellUndoMenuHooks().findPicture); },
     [] {
         ShellUndoMenuHooks h{};
         h.findPicture = [](const char*, int32_t) { return int32_t{7}; };
         setShellUndoMenuHooks(&h);
     }},
    {"start windows", [] { return reinterpret_cast<const void*>(shellStartWindowHooks().openGuidance); },
     [] {
         ShellStartWindowHooks h{};
         h.openGuidance = [] {};
         setShellStartWindowHooks(&h);
     }},
    {"settings dialog", [] { return reinterpret_cast<const void*>(shellSetDialogHooks().markListSwitch); },
     [] {
         ShellSetDialogHooks h{};
         h.markListSwitch = [] { return int32_t{-1}; };
         setShellSetDialogHooks(&h);
     }},
    {"image paste", [] { return reinterpret_cast<const void*>(shellImagePasteHooks().pasteClipboard); },
     [] {
         ShellImagePasteHooks h{};
         h.pasteClipboard = [] { return int32_t{0}; };
         setShellImagePasteHooks(&h);
     }},
    {"recent menu", [] { return reinterpret_cast<const void*>(recentHooks().bnDeleteWinItem); },
     [] {
         ShellRecentHooks h{};
         h.bnDeleteWinItem = [](int32_t, int32_t) {};
         setRecentHooks(&h);
     }},
    {"menu settings", [] { return reinterpret_cast<const void*>(menuSettingsHooks().bnssav); },
     [] {
         ShellMenuSettingsHooks h{};
         h.bnssav = [](int64_t*, int32_t, int32_t*) { return int32_t{0}; };
         setMenuSettingsHooks(&h);
     }},
    {"versions", [] { return reinterpret_cast<const void*>(versionHooks().b1CellPlace); },
     [] {
         ShellVersionHooks h{};
         h.b1CellPlace = [](int32_t) { return int32_t{0}; };
         setVersionHooks(&h);
     }},
    {"screen records", [] { return reinterpret_cast<const void*>(screenRecordHooks().b1DeleteScreenInfo); },
     [] {
         ShellScreenRecordHooks h{};
         h.b1DeleteScreenInfo = [] { return int32_t{0}; };
         setScreenRecordHooks(&h);
     }},
};

// The fixture's set-up has already called resetShellHooks, so the test starts from the hooks as
// that reset leaves them.
class ShellHooks : public kvshell_test::ShellTest {};

TEST_F(ShellHooks, EverySeamGoesBackWithTheShellsResetAndTheLibrarys)
{
    // Both resets run over the full table, so a seam put back by one but forgotten by the other
    // fails in that reset's round.
    for (void (*putBack)() : {&resetShellHooks, &kvtest::resetAll}) {
        for (const Seam& seam : kSeams) {
            // The entry is read before the double goes in, so the test needs no knowledge of the
            // default: whatever was there must come back.
            const void* real = seam.held();
            seam.putDouble();
            // Without this check a setter that did nothing would pass: the entry would still equal
            // the remembered one after the reset.
            EXPECT_NE(seam.held(), real) << seam.name << ": the double is in";
            putBack();
            EXPECT_EQ(seam.held(), real) << seam.name;
        }
    }
}

}  // namespace kvshell_shellhooks_test
