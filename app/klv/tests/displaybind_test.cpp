// Model display bound at start-up: the shell's start-up step and settings
// record, the element-index entries and the display journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "displaybind.h"
#include "hlwaz/latebound.h"
#include "shell/screenblocks.h"
#include "shell/services.h"
#include "solid/services.h"
#include "view/displayhooks.h"
#include "view/keyset.h"
#include "view/memlimits.h"
#include "view/services.h"
#include "view/start.h"

namespace {

// True while a name is still among the entries listed as unbound, so the binding checks expect
// false. An empty list gives false for every name.
template <class List, class Name>
bool onDefault(const List& names, const Name& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ModelDisplayBinding, EntriesLeaveTheirDefaults)
{
    // Both start-up steps run before the lists are taken, because each list shows the tables as
    // they stand at that moment.
    kv::view::start();
    klvstart::bindModelDisplay();
    const auto shell = kv::lateNames(kv::unboundEntries(shellServices()));
    // Each literal is turned into a std::string before the search, so names are compared by their
    // characters and not by pointer.
    for (const char* name :
         {"aoSizeBuffers", "aoDisplaySettingsSave", "aoDisplaySettingsLoad", "aoIdxLookup", "alect3", "aouRec",
          "aoSetStartFlag", "aoIdxPutOver", "aoIdxPutAll", "aoSetWinDisplayValue", "alSubstSave"})
        EXPECT_FALSE(onDefault(shell, std::string(name))) << name;
    const auto view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* name :
         {"displayJournalAppend", "displayJournalSize", "displayJournalRead", "displayJournalWrite", "aoSetNoJournal",
          "addRestoreCallback", "journalElemIndex", "boxCacheDrop", "messageBox", "saveDisplaySettings"})
        EXPECT_FALSE(onDefault(view, std::string(name))) << name;
    const auto solid = kv::lateNames(kv::unboundEntries(*a8GetSolidServices()));
    for (const char* name : {"alesst", "aoIdxListAll"}) EXPECT_FALSE(onDefault(solid, std::string(name))) << name;

    // The settings record goes out and comes back through the shell's entries.
    fitHidePlanIn3D = 5;
    // Room for two 64-bit units, which the record fills exactly: the save reports 2 written.
    int64_t units[2] = {};
    int32_t written = 0;
    ASSERT_EQ(shellServices().aoDisplaySettingsSave(units, 2, &written), 0);
    EXPECT_EQ(written, 2);
    // Zeroed between save and load, so the 5 checked afterwards can only come from the record.
    fitHidePlanIn3D = 0;
    shellServices().aoDisplaySettingsLoad(units, 2);
    EXPECT_EQ(fitHidePlanIn3D, 5);
    fitHidePlanIn3D = 0;

    // Registration through the shell is read back by the view core.
    kvview::keySetResetAll();
    // Five words to an entry with the key first: keys 40 and 41 sit at words 0 and 5. The counts
    // passed and returned are entries, not words, so 2 here means ten words.
    const int32_t entries[10] = {40, 0, 3, 0, 0, 41, 0, 3, 0, 0};
    ASSERT_EQ(shellServices().alect3(7, entries, 2), 0);
    int32_t back[10] = {}, count = 0;
    EXPECT_EQ(kv::view::displayListHooks().readElemIndex(7, back, 2, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(back[0], 40);
    EXPECT_EQ(back[5], 41);
    // Two entries are held but there is room for one, so the read returns 1 instead of 0.
    EXPECT_EQ(kv::view::displayListHooks().readElemIndex(7, back, 1, &count), 1);

    // A window's saved contents carry its entries and their members, which
    // the shell's member put brings back.
    shellServices().aoSetWinDisplayValue(7, 12);
    // Of the eleven words only 0 (the element, 900) and 7 (0x80) are set; they come back below as
    // the pair {900, 0x80}.
    int32_t member[11] = {900};
    member[7] = 0x80;
    // The entry pointer stands at key 40, so the member goes under that entry and 41 stays without
    // elements.
    ASSERT_EQ(shellServices().aoIdxPutOver(7, entries, member, 1), 0);
    WinContents contents;
    ASSERT_EQ(klvstart::shellWinContents(7, &contents), 0);
    EXPECT_EQ(contents.value, 12);
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[0].words[0], 40);
    EXPECT_EQ(contents.entries[0].elements, (std::vector<std::pair<int32_t, int32_t>>{{900, 0x80}}));
    EXPECT_TRUE(contents.entries[1].elements.empty());
    // Putting the same member under the same entry a second time is accepted, not reported as an
    // error.
    EXPECT_EQ(shellServices().aoIdxPutOver(7, back, member, 1), 0) << "entry 40 again";
    // Key 55 was not registered for window 7, so the put returns 1.
    const int32_t absent[5] = {55, 0, 0, 0, 0};
    EXPECT_EQ(shellServices().aoIdxPutOver(7, absent, member, 1), 1);
    kvview::keySetResetAll();

    setShellServices(nullptr);
    awSetViewServices(nullptr);
    a8SetSolidServices(nullptr);
}

}  // namespace
