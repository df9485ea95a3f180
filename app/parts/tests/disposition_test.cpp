// Closing a slot whose file was changed: which disposition writes it back,
// which questions are asked on the way, and a failed write that leaves the
// file whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cmdlang/varstore.h"
#include "kvsys/filefault.h"
#include "kvtest/tempdir.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"
#include "shell/config.h"

namespace {

// The question sink is a plain function, so the numbers asked and the answer to give are kept in
// globals. SetUp clears the list; a test that expects a question sets the answer first.
std::vector<int32_t> gAsked;
int32_t gAnswer = 2;
int32_t answer(int32_t number)
{
    gAsked.push_back(number);
    return gAnswer;
}

// Reads the file in binary, so two results are equal when the files match byte for byte. A file
// that cannot be opened reads as empty.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Disposition : public partstest::Drawing {
protected:
    kvtest::TempDir dir;
    std::string file;
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        partstest::useTemporaryFolder(dir);
        file = dir.file("F.klv3");
        // F holds one class.
        ASSERT_EQ(open(3), 0);
        ASSERT_EQ(added("家具"), 0);
        // Writes the file to disk, so each test starts from a closed slot and a file holding 家具.
        // The question sink is put in afterwards.
        ASSERT_EQ(abCloseDbSlot(1, "OVER"), 0);
        gAsked.clear();
        kv::parts::setQuestionSink(&answer);
    }
    int32_t open(int32_t access) { return abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), access); }
    static int32_t added(const char* name)
    {
        int32_t id = 0;
        return abFindOrAddLibraryClass(name, -1, 1, &id);
    }
    static void lockOpen()
    {
        int32_t d = 0;
        acDeclareNumber("PASSW", 5, 1, &d);
        // The descriptor holds a position counted from 1, so 1 is taken off to index the numeric
        // area: position 5 is element 4.
        acNumericArea()[acDescriptorArea()[d] - 1] = acPartsLockValue();
    }
    // The variable keeps its value from one case to the next, so the loop calls this at the end of
    // each.
    static void lockClosed()
    {
        int32_t d = 0;
        acDeclareNumber("PASSW", 5, 1, &d);
        acNumericArea()[acDescriptorArea()[d] - 1] = 0;
    }
    // Opens the file afresh from disk, so it sees what was written and not what a session still
    // holds. The slot must be closed before the call; it is closed again on return.
    bool hasClass(const char* name)
    {
        EXPECT_EQ(open(1), 0);
        int32_t id = 0;
        const bool found = abFindClassIn(2, 1, name, -1, &id) == 0 && id != 0;
        EXPECT_EQ(abCloseDbSlot(1, "CANCEL"), 0);
        return found;
    }
};

TEST_F(Disposition, AChangeIsWrittenOnlyWhenTheDispositionOrTheUserSaysSo)
{
    struct Case {
        const char* disposition;
        bool lock;
        int32_t answer;
        bool written;
        std::vector<int32_t> asked;
    };
    // With the lock closed, a blank or CANCEL disposition asks 815 and drops the change, even when
    // the answer is 1. With it open, the answer decides: 1 writes, 2 does not, and a blank asks
    // 814 instead. CANCELabc counts as CANCEL; TOabc, XYZ and OVER write without asking.
    const Case cases[] = {
        {" ", false, 2, false, {815}},         {" ", true, 1, true, {814}},      {" ", true, 2, false, {814}},
        {"CANCELabc", false, 1, false, {815}}, {"CANCEL", true, 1, true, {815}}, {"CANCEL", true, 2, false, {815}},
        {"TOabc", false, 2, true, {}},         {"XYZ", false, 2, true, {}},      {"OVER", false, 2, true, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disposition) + (c.lock ? " lock open" : ""));
        if (c.lock) lockOpen();
        // A new name for each case, because classes written by earlier ones stay in the file and
        // would be found again.
        const std::string name = "分類" + std::to_string(++n);
        const std::string before = bytesOf(file);
        ASSERT_EQ(open(2), 0);
        ASSERT_EQ(added(name.c_str()), 0);
        gAsked.clear();
        gAnswer = c.answer;
        EXPECT_EQ(abCloseDbSlot(1, c.disposition), 0);
        EXPECT_EQ(gAsked, c.asked);
        EXPECT_EQ(abGetDbSlotDb(1), 0);
        // The temporary folder must be empty after the close, whether the change was written or
        // dropped.
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("TMP")));
        EXPECT_EQ(hasClass(name.c_str()), c.written);
        if (!c.written) {
            // Stronger than the missing class: a dropped change must not alter a single byte.
            EXPECT_EQ(bytesOf(file), before);
        }
        EXPECT_TRUE(hasClass("家具"));
        lockClosed();
    }
}

// The blank disposition would bring a question after a change; here the slot was just searched, so
// none may come.
TEST_F(Disposition, AReadOnlyLookIsClosedUnasked)
{
    ASSERT_EQ(open(1), 0);
    int32_t id = 0;
    ASSERT_EQ(abFindClassIn(2, 1, "家具", -1, &id), 0);
    EXPECT_EQ(abCloseDbSlot(1, " "), 0);
    EXPECT_TRUE(gAsked.empty());
}

TEST_F(Disposition, AFailedWriteLeavesTheFileWholeAndTheSlotOpen)
{
    const std::string before = bytesOf(file);
    ASSERT_EQ(open(2), 0);
    ASSERT_EQ(added("机"), 0);
    {
        kvsys::FileFault fault;
        // Writing, syncing and renaming all fail inside the test's folder. The fault ends with the
        // block, so the later close can succeed.
        fault.operations = kvsys::kFileWrite | kvsys::kFileSync | kvsys::kFileRename;
        fault.folder = dir.path().string();
        kvsys::ScopedFileFault failing(fault);
        // The remainder keeps the last three digits, so 2 and a code such as 1002 both pass.
        EXPECT_EQ(abCloseDbSlot(1, "OVER") % 1000, 2);
    }
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_NE(abGetDbSlotDb(1), 0);
    // Still usable, and written once the disk takes it.
    int32_t id = 0;
    // The class added before the failed close is still in the open slot, so the user's work is not
    // lost and the second close can write it.
    EXPECT_EQ(abFindClassIn(2, 1, "机", -1, &id), 0);
    EXPECT_EQ(abCloseDbSlot(1, "OVER"), 0);
    EXPECT_TRUE(hasClass("机"));
}

}  // namespace
