// The drawing registry on a scratch drawing: the root and key file made on
// first use, found again after a close, names looked up, a damaged control
// block refused, and the layer model finding registered drawings through
// the same root.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "db/modelinit.h"
#include "drawgen/registry.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/slots.h"

namespace {

// The tests run the drawing registry against a scratch database made anew for each test. Opening
// the registry fills a shared state with the root record, the key file, the slot and the database,
// and the tests read it back through bzRegistryState. The root is reached through a database
// variable and the key file through a control block related to the root, which is how both are
// found again after a close. The helpers read the stored records directly, so a test can compare
// what the registry reports with what the database holds.
class Registry : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        azerr = 0;
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
    }
    void TearDown() override
    {
        // The registry is closed while the database still exists, because its state refers to a
        // key file and a root inside it.
        bzRegistryClose();
        db_.reset();
        kvtest::Fresh::TearDown();
    }
    static int32_t rootVariable()
    {
        int32_t key[2], value = 0, length = 0;
        // The variable's key is eight bytes in two words, so the name is padded with blanks to
        // fill them.
        std::memcpy(key, "ZUMEN   ", 8);
        // A missing variable and one of the wrong length both give 0, which the tests read as "no
        // root made".
        return m_a4gvlp(1, 0, key, 2, &value, 1, &length) == 0 && length == 1 ? value : 0;
    }
    static std::string nameOf(int32_t record)
    {
        char name[64] = {};
        int32_t length = 0;
        m_a5gnamx(record, 1, name, 63, &length);
        return std::string(name, static_cast<size_t>(std::max(length, 0)));
    }
    static int32_t entries()
    {
        int32_t count = 0;
        m_k4qrn(bzRegistryState().keyFile, &count);
        return count;
    }
    // A drawing record registered as the drawing generation files it.
    static int32_t registerDrawing(const char* name)
    {
        int32_t drawing = 0;
        EXPECT_EQ(m_a4ck(&drawing), 0);
        m_a5pnam(drawing, name, static_cast<int32_t>(std::strlen(name)));
        m_a4l(bzRegistryState().root, 8, drawing, 7);
        int32_t entry[11];
        // Ten words hold the name, padded with blanks to 40 bytes, and the eleventh holds the
        // record number. The name must not be longer than 40 bytes, or it would run into that last
        // word.
        std::memset(entry, ' ', 40);
        std::memcpy(entry, name, std::strlen(name));
        entry[10] = drawing;
        // The same array is passed as key and as entry, since an entry begins with its key.
        EXPECT_EQ(m_k4fput(bzRegistryState().keyFile, entry, 10, entry, "TO"), 0);
        return drawing;
    }

    // Declared before the database so that it is destroyed after it: the directory has to outlast
    // the file in it.
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

// The state is copied after the first open and compared after the second, which must find the same
// records and make none.
TEST_F(Registry, TheFirstOpenMakesTheRootAndAnEmptyKeyFileOnce)
{
    ASSERT_EQ(bzRegistryOpen(), 0);
    const BzRegistryState s = bzRegistryState();
    ASSERT_GT(s.root, 0);
    EXPECT_EQ(rootVariable(), s.root);
    EXPECT_EQ(m_a4gcc(s.root), 2);
    EXPECT_EQ(nameOf(s.root), "図面ルート");
    // Lengths count bytes: five characters at two bytes each. A UTF-8 literal would have 15.
    EXPECT_EQ(nameOf(s.root).size(), 10u);
    const int32_t control = m_a4sf1(s.root, 6);
    ASSERT_GT(control, 0);
    EXPECT_EQ(m_a4gcc(control), 8);
    EXPECT_EQ(m_a4sf1(control, 0), s.root) << "linked back through relation 0";
    EXPECT_GT(s.keyFile, 0);
    EXPECT_EQ(s.database, db_->id());
    EXPECT_EQ(entries(), 0);
    int32_t keyWords = 0, keyType = 0, entryWords = 0;
    m_k4qsiz(s.keyFile, &keyWords, &keyType, &entryWords);
    // Ten words are the 40 bytes of a name; the entry adds one word for the drawing's record
    // number.
    EXPECT_EQ(keyWords, 10);
    EXPECT_EQ(keyType, 1);
    EXPECT_EQ(entryWords, 11);

    ASSERT_EQ(bzRegistryOpen(), 0);
    const BzRegistryState again = bzRegistryState();
    EXPECT_EQ(again.root, s.root);
    EXPECT_EQ(again.keyFile, s.keyFile);
    int32_t related[4] = {}, n = 0, cursor = 0;
    // There is room for four records, so a second control block would show up as a count of 2.
    m_a4sf(s.root, 6, related, 4, &n, &cursor);
    EXPECT_EQ(n, 1) << "no second control block";
}

TEST_F(Registry, AfterACloseTheSameRootAndKeyFileAreFoundWithTheirEntries)
{
    ASSERT_EQ(bzRegistryOpen(), 0);
    const int32_t root = bzRegistryState().root, control = m_a4sf1(root, 6);
    const int32_t drawing = registerDrawing("ZUMEN1");
    bzRegistryClose();
    EXPECT_EQ(bzRegistryState().keyFile, 0);
    EXPECT_EQ(bzRegistryState().root, 0);
    // The values start at 7, so the 0 expected below has to be written by the refused call.
    int32_t keyFile = 7, database = 7;
    EXPECT_EQ(bzRegistryKeyFile(&keyFile, &database), 1);
    EXPECT_EQ(keyFile, 0);

    ASSERT_EQ(bzRegistryOpen(), 0);
    EXPECT_EQ(bzRegistryState().root, root);
    EXPECT_EQ(m_a4sf1(root, 6), control);
    EXPECT_EQ(entries(), 1);
    ASSERT_EQ(bzRegistryKeyFile(&keyFile, &database), 0);
    EXPECT_EQ(keyFile, bzRegistryState().keyFile);
    EXPECT_EQ(database, db_->id());

    int32_t found = -1;
    EXPECT_EQ(bzFindDrawing("ZUMEN1", 6, &found), 0);
    EXPECT_EQ(found, drawing);
    // The name is 46 bytes long, but its first 40 equal the blank-padded key that was stored, so
    // the cut name still matches.
    const std::string padded = std::string("ZUMEN1") + std::string(40, ' ');
    EXPECT_EQ(bzFindDrawing(padded.data(), static_cast<int32_t>(padded.size()), &found), 0);
    EXPECT_EQ(found, drawing) << "a name longer than 40 bytes is cut";
    // An unknown name is no error: the status stays 0 and the record number is 0.
    EXPECT_EQ(bzFindDrawing("ZUMEN2", 6, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(bzFindDrawing("ZUMEN", 5, &found), 0);
    EXPECT_EQ(found, 0) << "a prefix of a registered name is another name";
}

// Opening a drawing or looking a name up in it makes no registry: a drawing
// opened and saved unchanged keeps its file. Once one is made, a find opens it.
TEST_F(Registry, ADrawingWithoutARegistryIsLeftAsItIsAndAFindOpensAMadeOne)
{
    // Finding nothing to open also counts as success, so callers have to look at the key file
    // number to tell whether a registry is open.
    ASSERT_EQ(bzRegistryOpenExisting(), 0);
    EXPECT_EQ(bzRegistryState().keyFile, 0);
    int32_t found = -1;
    EXPECT_EQ(bzFindDrawing("ZUMEN1", 6, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(bzRegistryState().keyFile, 0);
    EXPECT_EQ(rootVariable(), 0);
    ASSERT_EQ(bzRegistryOpen(), 0);
    const int32_t root = bzRegistryState().root;
    bzRegistryClose();
    ASSERT_EQ(bzRegistryOpenExisting(), 0);
    EXPECT_GT(bzRegistryState().keyFile, 0);
    EXPECT_EQ(bzRegistryState().root, root);
    bzRegistryClose();
    // The registry is closed here and the name is unknown, so the result is 0 as before; the key
    // file number below shows that the find opened the registry.
    EXPECT_EQ(bzFindDrawing("ZUMEN1", 6, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_GT(bzRegistryState().keyFile, 0);
}

TEST_F(Registry, ARefusedKeyFileGivesTwoAndLeavesTheRegistryClosed)
{
    ASSERT_EQ(bzRegistryOpen(), 0);
    const int32_t control = m_a4sf1(bzRegistryState().root, 6);
    bzRegistryClose();
    // The stored control block damaged: the kernel refuses to re-open it.
    for (int32_t k = 1; k <= 16; ++k) m_a4pd(control, k, -7);
    azerr = 0;
    EXPECT_EQ(bzRegistryOpen(), 2);
    EXPECT_EQ(azerr, 2);
    // The root had been found by then, yet it is cleared with the rest: after a failure no
    // half-open state remains.
    const BzRegistryState s = bzRegistryState();
    EXPECT_EQ(s.keyFile, 0);
    EXPECT_EQ(s.root, 0);
    EXPECT_EQ(s.slot, 0);
    EXPECT_EQ(s.database, 0);
    int32_t found = -1;
    // Unlike a drawing that has no registry, where a find gives 0, a registry that cannot be
    // opened gives status 1.
    EXPECT_EQ(bzFindDrawing("ZUMEN1", 6, &found), 1);
    EXPECT_EQ(found, 0);
}

TEST_F(Registry, ARegisteredDrawingIsOneOfTheLayerModelsDrawings)
{
    B0INIT();
    ASSERT_EQ(bzRegistryOpen(), 0);
    const int32_t drawing = registerDrawing("ZUMEN1");
    ASSERT_EQ(B0INITTwin(), 0);
    int32_t g = 0;
    // The layer model gets only the name, so an equal record number means that it reached the
    // record filed under the registry's root.
    b0ggni(2, "ZUMEN1", 6, &g);
    EXPECT_EQ(g, drawing) << "the layer model's drawing kind reads the registry's root";
}

TEST_F(Registry, EachOpenTakesTheDatabaseFromTheDrawingSlot)
{
    int32_t slot = 0, previous = 0;
    ASSERT_EQ(b1AllocSlot(&slot), 0);
    ASSERT_EQ(b1SetSlotDb(slot, db_->id()), 0);
    b1SwitchSlot(slot, &previous);
    ASSERT_EQ(bzRegistryOpen(), 0);
    EXPECT_EQ(bzRegistryState().slot, slot);
    EXPECT_EQ(bzRegistryState().database, db_->id());
    {
        // The slot's drawing now lives under another database id.
        kvtest::ScratchDatabase moved(dir_.file("moved"));
        // The slot's database changes while the registry is still open on the old one, so the key
        // file is refused until the next open. That open must notice the change and not return
        // early with the state it has.
        ASSERT_EQ(b1SetSlotDb(slot, moved.id()), 0);
        int32_t keyFile = 0, database = 0;
        EXPECT_EQ(bzRegistryKeyFile(&keyFile, &database), 1) << "the old database's key file is not handed out";
        ASSERT_EQ(bzRegistryOpen(), 0);
        const BzRegistryState s = bzRegistryState();
        EXPECT_EQ(s.database, moved.id());
        int32_t fileDb = 0, control = 0;
        // The key file itself is asked for its database, so a state with the new id but the old
        // file would be caught.
        m_k4qkcb(s.keyFile, &fileDb, &control);
        EXPECT_EQ(fileDb, moved.id());
        ASSERT_EQ(bzRegistryKeyFile(&keyFile, &database), 0);
        EXPECT_EQ(database, moved.id());
        // Closed before the brace, because the database that holds this key file ends there.
        bzRegistryClose();
    }
    b1FreeSlot(slot);
}

}  // namespace
