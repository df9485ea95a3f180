// Copying parts between the drawing and the slot's parts-database file:
// the part with its content, its nested parts once each, the class, the
// register, the failures and the import with its question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "content_fixture.h"
#include "db/intfile.h"
#include "db/options.h"
#include <map>
#include "hlwa4/recordlayer.h"
#include "shell/slots.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/tempdir.h"
#include "parts/content.h"
#include "parts/copy.h"
#include "parts/current.h"
#include "parts/listflows.h"
#include "parts/listwindow.h"
#include "forms/catalogue.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts/maintain.h"
#include "figset/attrs.h"
#include "view/subst.h"
#include "hlwa4/variable.h"
#include "shell/driver.h"
#include "shell/progress.h"
#include "shell/undo.h"

namespace copypart_test {

// Relation numbers: 8 leads from a part to its elements, 21 from a part or element to the parts it
// nests, 20 is the other end of that link, and 15 leads from a part to its class.
constexpr int32_t kContained = 8, kNested = 21, kPlacedIn = 20, kClassOf = 15;

// What the copy hooks answer in the running test and what they record. SetUp clears it, so a test
// sets just the fields it needs.
struct Script {
    std::vector<std::string> names;
    std::vector<int32_t> answers;
    int32_t asked = 0;
    // 0 lets the copy run through; otherwise the position from which the interrupt is answered
    // with yes.
    int32_t interruptAt = 0;
    // failInto is the kind whose graph copy fails, 1 for the drawing and 2 for the file, with 0
    // for neither. failAfter is how many go through first: with 2 and 1, the first graph into the
    // file succeeds and the second fails.
    int32_t failInto = 0, failAfter = 0, graphs = 0;
    std::vector<std::pair<int32_t, int32_t>> reports;
};
// The hooks are plain functions without a context argument, so they reach the script through this
// static.
Script& script()
{
    static Script s;
    return s;
}

// The comparison is "at or past", so once interrupted the answer stays yes for later positions.
bool interrupted(int32_t position) { return script().interruptAt != 0 && position >= script().interruptAt; }
bool failGraph(int32_t kind)
{
    Script& s = script();
    // The order of the two conditions matters: graphs is counted up just for the kind that is to
    // fail.
    return s.failInto == kind && ++s.graphs > s.failAfter;
}
int32_t overwrite()
{
    ++script().asked;
    // 2 is No and keeps the drawing's part, 1 overwrites it. No is preset, the answer that changes
    // nothing.
    int32_t answer = 2;
    partstest::takeNext(script().answers, &answer);
    return answer;
}
int32_t input(char* out, int32_t size, int32_t* flag, int32_t* length)
{
    *flag = 0;
    return partstest::typeNext(script().names, out, size, length);
}
int32_t showList(int32_t) { return 0; }
// The routine's name is dropped; tests compare the number and the value.
void sink(const char*, int32_t number, int32_t value) { script().reports.emplace_back(number, value); }

// The length in bytes, not in characters, as the name calls take it.
int32_t len(const char* t) { return static_cast<int32_t>(std::strlen(t)); }

// A new drawing as the program makes one (named relation slots, as the
// parts-database files have them), slot 1 on its parts and on a file.
class PartCopy : public partstest::Drawing {
protected:
    // A member of the fixture, so it outlives TearDown, where the file kept in it is closed.
    kvtest::TempDir files;

    void SetUp() override
    {
        partstest::Drawing::SetUp();
        m_a4srmod(1);
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        partstest::useTemporaryFolder(files);
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db());
        b1SlotTable().currentSlot = 1;
        // The slot has to name the drawing before this, since the journal is opened on it.
        ASSERT_EQ(undo_open(), 0);
        ASSERT_EQ(abSelectDbSlot(1), 0);
        // Cleared before the hooks are set, so that no answer or failure of an earlier test
        // reaches this one.
        script() = {};
        // Static, because setCopyHooks is handed a pointer that is used long after SetUp has
        // returned.
        static const kv::parts::CopyHooks hooks{&interrupted, &failGraph, &overwrite, &input, &showList};
        kv::parts::setCopyHooks(&hooks);
        b1SetMessageSink(&sink);
        const std::string file = files.file("LIB.klv3");
        ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 3), 0);
        abSetDbSlot(1);
        // The id for switching to the file. It holds while the slot keeps the file open; a test
        // that opens the file again has to read it anew.
        fileDb_ = abGetDbSlotDb(1);
        ASSERT_NE(fileDb_, 0);
    }
    void TearDown() override
    {
        // The file is closed while the hooks' script and the temporary folder are still there, and
        // what the test changed in it is given up.
        abCloseDbSlot(1, "CANCEL");
        b1SetMessageSink(nullptr);
        kv::parts::setCopyHooks(nullptr);
        // The journal is off while the slots are reset and on again before its state blocks are
        // released. The content fixture keeps the same order.
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        partstest::Drawing::TearDown();
    }

    // Makes a database current for a scope. Record and set calls work on the current database, and
    // an id means something just in its own, so checks on the file's records need this around
    // them.
    struct In {
        int32_t saved = 0;
        explicit In(int32_t db)
        {
            // The current database is asked for before the switch, for the destructor to restore.
            m_a2qvcb(&saved);
            int32_t previous = 0;
            m_a5xvcb(db, &previous);
        }
        // Being a destructor, it also switches back when a failed ASSERT leaves the test early.
        ~In()
        {
            int32_t previous = 0;
            m_a5xvcb(saved, &previous);
        }
    };

    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        // Reads one batch of up to 1000 records, ample for these tests. A negative count is taken
        // as none.
        std::vector<int32_t> out(1000);
        int32_t n = 0, cursor = 0;
        m_a4sf(record, relation, out.data(), 1000, &n, &cursor);
        out.resize(size_t(std::max(n, 0)));
        return out;
    }
    // A part of the drawing in the class, holding one element whose point
    // member places each nested part, the part linked to what it nests.
    static int32_t drawingPart(const char* cls, const char* name, const std::vector<int32_t>& nests = {},
                               int32_t marker = 7)
    {
        int32_t c = 0, p = 0;
        // The class comes first: it is found or added and left open, and the name is then
        // registered in it.
        EXPECT_EQ(abFindOrAddEntry(1, 1, cls, -1, 1, &c), 0);
        EXPECT_EQ(abRegisterName(name, len(name), &p), 0);
        fill(p, nests, marker);
        return p;
    }
    // The same in the file.
    int32_t filePart(const char* cls, const char* name, const std::vector<int32_t>& nests = {}, int32_t marker = 7)
    {
        int32_t c = 0, p = 0;
        EXPECT_EQ(abFindOrAddLibraryClass(cls, -1, 1, &c), 0);
        EXPECT_EQ(abRegisterLibraryName(name, len(name), &p), 0);
        // The name calls above are told to use the library, but fill uses plain record calls, so
        // the file must be current for it.
        In file(fileDb_);
        fill(p, nests, marker);
        return p;
    }
    // Builds a part's content in the current database: one element with a marker figure and one
    // placement figure for each entry of nests. A part given twice, as {b, b}, gets two
    // placements.
    static void fill(int32_t p, const std::vector<int32_t>& nests, int32_t marker)
    {
        int32_t e = 0;
        EXPECT_EQ(m_a4ck(&e), 0);
        m_a4l(p, kContained, e, 7);
        int32_t marked = 0;
        EXPECT_EQ(m_a4cd(&marked), 0);
        // Type 6 with the marker in word 1. The marker tells afterwards whose content a part
        // holds, the file's or the drawing's.
        m_a4pci2(marked, 6);
        m_a4pd(marked, 1, marker);
        m_a4l(e, 5, marked, 0);
        for (int32_t nested : nests) {
            int32_t f = 0;
            EXPECT_EQ(m_a4cd(&f), 0);
            // Type 100 with the nested part's id in word 5. A copy has to rewrite this id, as it
            // differs between databases.
            m_a4pci2(f, 100);
            m_a4pd(f, 5, nested);
            m_a4l(e, 5, f, 0);
            // The nesting is linked twice, from the element that holds the placement and from the
            // part itself.
            m_a4l(e, kNested, nested, kPlacedIn);
            m_a4l(p, kNested, nested, kPlacedIn);
        }
        // The type fields. The third is set to 1 so that a test can see it arrive in the copy.
        m_a4pci1(p, 0);
        m_a4pci3(p, 1);
    }
    // The records of the file's part set, for "the file as before".
    int32_t fileParts()
    {
        In file(fileDb_);
        const PartsDirCache* c = kv::parts::dirCache(2, 1);
        // -1 stands for a missing part set, which keeps it apart from an empty one.
        if (!c || c->partSet <= 0) return -1;
        std::vector<int32_t> ids(1000);
        int32_t n = 0, cursor = 0, total = 0;
        // Reads batches of 1000 until the cursor is 0. The check on n ends the loop if a batch
        // brings nothing. Classes are counted along with parts, as both lie in this set.
        do {
            m_a4sg(c->partSet, ids.data(), 1000, &n, &cursor);
            total += std::max(n, 0);
        } while (cursor != 0 && n > 0);
        return total;
    }
    // A part looked up by class and name in the kind.
    static int32_t find(int32_t kind, const char* cls, const char* name)
    {
        int32_t c = 0, p = 0;
        if (kind == 1) {
            abFindClass(cls, len(cls), &c);
            // A name is looked up in the open class, so the class is opened first, and it stays
            // open after the call.
            if (c == 0 || abOpenDrawingItemInSlot(c, 1) != 0) return 0;
            abFindName(name, len(name), &p);
        } else {
            abFindLibraryClass(cls, len(cls), &c);
            if (c == 0 || abOpenLibraryItemInSlot(c, 1) != 0) return 0;
            abFindLibraryName(name, len(name), &p);
        }
        return p;
    }
    // The marker word of the part's first element's first figure, the
    // parts its point members place.
    struct Content {
        int32_t marker = 0;
        std::vector<int32_t> placed, nested;
    };
    static Content content(int32_t part)
    {
        Content c;
        const auto elements = related(part, kContained);
        // Anything but exactly one element gives an empty Content with marker 0, so a doubled or
        // lost element makes the marker checks fail.
        if (elements.size() != 1) return c;
        for (int32_t f : related(elements[0], 5)) {
            if (m_a4gci2(f) == 6) c.marker = m_a4gd(f, 1);
            if (m_a4gci2(f) == 100) c.placed.push_back(m_a4gd(f, 5));
        }
        // Taken from the part's own links, while placed comes from the figures: a test can tell
        // which of the two was not redirected.
        c.nested = related(part, kNested);
        return c;
    }
    static std::string className(int32_t part)
    {
        const int32_t c = m_a4sf1(part, kClassOf);
        // One byte more than the 100 offered to the call. A part without a class gives an empty
        // name.
        char b[101] = {};
        int32_t n = 0;
        if (c > 0) m_a5gnamx(c, 1, b, 100, &n);
        return std::string(b, static_cast<size_t>(std::max(n, 0)));
    }
    int32_t fileDb_ = 0;
};

TEST_F(PartCopy, APartGoesIntoTheFileWithItsContentAndItsNestedPartOnce)
{
    // Markers 3 and 5 differ, so the nested part's content cannot pass for the outer one's.
    const int32_t b = drawingPart("家具", "脚", {}, 3);
    const int32_t a = drawingPart("家具", "椅子A", {b, b}, 5);
    int32_t copy = 0;
    ASSERT_EQ(abCopyToDb(a, &copy), 0);
    ASSERT_NE(copy, 0);
    // From here on ids are the file's. The guard lasts to the end of the test.
    In file(fileDb_);
    EXPECT_EQ(find(2, "家具", "椅子A"), copy);
    const int32_t bCopy = find(2, "家具", "脚");
    ASSERT_NE(bCopy, 0);
    EXPECT_EQ(className(copy), "家具");
    EXPECT_EQ(m_a4gci3(copy), 1) << "the type fields go along";
    const Content c = content(copy);
    EXPECT_EQ(c.marker, 5);
    EXPECT_EQ(c.placed, (std::vector<int32_t>{bCopy, bCopy})) << "the members place the file's copy";
    EXPECT_FALSE(c.nested.empty());
    // The number of links is left open; what counts is that they lead to the one copy of the
    // nested part.
    for (int32_t n : c.nested) EXPECT_EQ(n, bCopy);
    EXPECT_EQ(content(bCopy).marker, 3);
    EXPECT_EQ(b1ProgressDepth(), 0) << "no progress window left";
}

TEST_F(PartCopy, IntoTheDrawingEachNestedPartIsOverwrittenOnceThroughTheRegister)
{
    const int32_t b = filePart("家具", "脚", {}, 3);
    const int32_t a = filePart("家具", "椅子A", {b, b}, 5);
    // The drawing holds an older 脚.
    const int32_t oldLeg = drawingPart("家具", "脚", {}, 1);
    // The register of parts dealt with: a negative id for one made by this copy, a positive id for
    // one overwritten.
    std::vector<int32_t> reg(10);
    int32_t count = 0, copy = 0;
    // Mode 1 overwrites nested parts. 椅子A is not in the drawing, so it is made and entered as
    // -copy. 脚 is there and is entered as oldLeg; its second placement adds no further entry, so
    // two entries remain.
    ASSERT_EQ(abCopyPart(1, 2, a, 1, &copy, reg.data(), 10, &count), 0);
    reg.resize(size_t(count));
    EXPECT_EQ(reg, (std::vector<int32_t>{-copy, oldLeg})) << "made, then overwritten once";
    EXPECT_EQ(content(oldLeg).marker, 3) << "overwritten with the file's content";
    const Content c = content(copy);
    EXPECT_EQ(c.marker, 5);
    EXPECT_EQ(c.placed, (std::vector<int32_t>{oldLeg, oldLeg}));
    EXPECT_EQ(find(1, "家具", "椅子A"), copy);
}

TEST_F(PartCopy, APartWhoseNestedPartLeadsBackToItIsCopiedOnce)
{
    const int32_t b = filePart("家具", "脚", {}, 3);
    const int32_t a = filePart("家具", "椅子A", {b}, 5);
    {
        // The scope ends before the copy, which has to start with the drawing current.
        In file(fileDb_);
        // Closes the ring: a places b, and b now leads back to a.
        m_a4l(b, kNested, a, kPlacedIn);
    }
    // The first round finds the drawing empty and makes both parts; the second, in mode 1, meets
    // the parts the first one left.
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        int32_t copy = 0, count = 0;
        ASSERT_EQ(abCopyPart(mode, 2, a, 1, &copy, nullptr, 0, &count), 0);
        const int32_t bCopy = find(1, "家具", "脚");
        EXPECT_EQ(find(1, "家具", "椅子A"), copy);
        // Exactly one link is expected, so a second copy of the outer part or a doubled link would
        // fail.
        EXPECT_EQ(related(bCopy, kNested), std::vector<int32_t>{copy}) << "the way back leads to the copy";
        EXPECT_EQ(content(copy).placed, std::vector<int32_t>{bCopy});
    }
}

// A chain of parts in the file, each placing the next: the 200 the copy
// follows come into the drawing whole, taken in or put over the drawing's
// own; one more is refused (17); neither ends the program.
TEST_F(PartCopy, AChainOfNestedFilePartsComesWholeUpToItsBoundOrIsRefused)
{
    for (const int32_t length : {200, 201}) {
        SCOPED_TRACE(length);
        std::vector<int32_t> chain(static_cast<size_t>(length));
        // The length is part of the name, so the chain of 201 shares no part with the chain of 200
        // already in the drawing.
        auto name = [&](int32_t i) { return "鎖" + std::to_string(length) + "-" + std::to_string(i); };
        // Built from the inside out, as a part needs the id of the one it nests. For 200, part 199
        // is made first and nests nothing, and part 0 comes last and places part 1.
        for (int32_t i = length - 1; i >= 0; --i)
            chain[size_t(i)] = i + 1 < length ? filePart("鎖", name(i).c_str(), {chain[size_t(i) + 1]})
                                              : filePart("鎖", name(i).c_str());
        int32_t copy = 0;
        const int32_t st = abCopyToInternal(chain[0], &copy);
        if (length == 200) {
            ASSERT_EQ(st, 0);
            // The innermost part is looked up as well, since a chain cut short would still give an
            // outer copy.
            EXPECT_NE(copy, 0);
            EXPECT_NE(find(1, "鎖", name(length - 1).c_str()), 0) << "the innermost part came along";
            EXPECT_EQ(abOverwriteInternal(chain[0], &copy), 0) << "and is put over the drawing's copy";
        } else {
            // The 201st part is one past the bound: the copy returns 17 instead of bringing a
            // shortened chain.
            EXPECT_EQ(st, 17);
        }
    }
}

// A texture a 2D part of slot 4 uses is copied with it; the copy's links
// stay in the databases they name, and slot 4 is current again.
TEST_F(PartCopy, ATextureNestedInA2DPartComesAlongAndSlot4StaysCurrent)
{
    // 2D parts have a slot and a file of their own beside the fixture's slot 1.
    ASSERT_EQ(abSelectDbSlot(4), 0);
    const std::string flat = files.file("FLAT.klv3");
    ASSERT_EQ(abOpenDbSlot(4, flat.data(), int32_t(flat.size()), 3), 0);
    // Slot 4 is made current here, and the copy must leave it so although it works in the
    // texture's class as well.
    abSetDbSlot(4);
    const int32_t flatDb = abGetDbSlotDb(4);
    ASSERT_NE(flatDb, 0);
    int32_t cls = 0, texture = 0, part = 0;
    ASSERT_EQ(abFindOrAddEntry(1, 2, "テクスチャー", -1, 4, &cls), 0);
    ASSERT_EQ(abRegisterLibraryName("木目", len("木目"), &texture), 0);
    ASSERT_EQ(abFindOrAddEntry(1, 2, "家具", -1, 4, &cls), 0);
    ASSERT_EQ(abRegisterLibraryName("机2D", len("机2D"), &part), 0);
    {
        // The ids belong to the slot 4 file, so that file and not fileDb_ has to be current for
        // filling them.
        In file(flatDb);
        fill(texture, {}, 2);
        fill(part, {texture}, 6);
    }
    int32_t copy = 0, count = 0;
    ASSERT_EQ(abCopyPart(0, 2, part, 1, &copy, nullptr, 0, &count), 0);
    EXPECT_EQ(abGetDbSlot(), 4);
    const Content c = content(copy);
    EXPECT_EQ(c.marker, 6);
    ASSERT_EQ(c.nested.size(), 1u);
    // The texture keeps its class in the drawing and is not filed under the class of the part that
    // uses it.
    EXPECT_EQ(className(c.nested[0]), "テクスチャー");
    EXPECT_EQ(content(c.nested[0]).marker, 2) << "the link names the drawing's copy";
    // The fixture closes just slot 1, so the test closes slot 4 itself and makes slot 1 current
    // again.
    abCloseDbSlot(4, "CANCEL");
    abSetDbSlot(1);
}

TEST_F(PartCopy, ThePartsClassAndTheRegisterRefuseTheCopy)
{
    // No class link and no open class.
    const int32_t orphan = filePart("家具", "孤児");
    {
        In file(fileDb_);
        const int32_t cls = m_a4sf1(orphan, kClassOf);
        // Cuts the link between class and part, relation 16 on the class's side and 15 on the
        // part's.
        m_a4d(cls, 16, orphan, kClassOf);
    }
    // Registering the part left its class open, and an open class would be used in place of the
    // link. With neither, the copy returns 11.
    ASSERT_EQ(abCloseOpenItem(2, 1), 0);
    int32_t copy = 0, textured = 0;
    EXPECT_EQ(abychn(0, 2, orphan, 1, &copy, &textured, nullptr, 0, nullptr), 11);
    // The open class stands in for a missing link.
    int32_t shelves = 0;
    // Adding the class also opens it, so the part is filed under 棚 in the drawing although it was
    // registered in 家具.
    ASSERT_EQ(abFindOrAddLibraryClass("棚", -1, 1, &shelves), 0);
    EXPECT_EQ(abychn(0, 2, orphan, 1, &copy, &textured, nullptr, 0, nullptr), 0);
    EXPECT_EQ(find(1, "棚", "孤児"), copy);

    const int32_t nameless = filePart("名無し", "台");
    {
        In file(fileDb_);
        // The class is still linked but has lost its name, so there is nothing to find or make it
        // by in the drawing: 12.
        m_a5dnam(m_a4sf1(nameless, kClassOf));
    }
    copy = 0;
    EXPECT_EQ(abychn(0, 2, nameless, 1, &copy, &textured, nullptr, 0, nullptr), 12);

    const int32_t stool = filePart("家具", "スツール");
    // A register with one place, taken by an unrelated id. The new part cannot be entered, so the
    // copy returns 17 and leaves no part behind.
    int32_t full[1] = {99999};
    int32_t count = 1;
    copy = 0;
    EXPECT_EQ(abychn(1, 2, stool, 1, &copy, &textured, full, 1, &count), 17);
    EXPECT_EQ(find(1, "家具", "スツール"), 0);
    EXPECT_EQ(b1ProgressDepth(), 0);
}

TEST_F(PartCopy, AnInterruptOrAFailureIntoTheFileLeavesTheFileAsItWas)
{
    const int32_t b = drawingPart("家具", "脚");
    const int32_t a = drawingPart("家具", "椅子A", {b});
    // Counted before the first copy, when the file holds neither the class nor the parts.
    const int32_t before = fileParts();
    struct Case {
        const char* what;
        int32_t interruptAt, failAfter, status;
    };
    // An interruption ends with 99, a failed graph copy with 14. The numbers are interruptAt,
    // failAfter and the expected status.
    const Case cases[] = {
        {"interrupted at the first step", 1, 0, 99},
        {"interrupted at the nested part's graph", 0, 0, 14},
        {"the nested part's graph copy fails", 0, 1, 14},
        {"interrupted after the graph", 5, 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script().interruptAt = c.interruptAt;
        // The graph failure is switched on just in the cases without an interrupt, so that the
        // status has one cause.
        script().failInto = c.interruptAt == 0 ? 2 : 0;
        // 0 fails the first graph copied into the file; 1 lets one through and fails the next,
        // when there is already something to take back.
        script().failAfter = c.failAfter;
        // The count runs on from case to case unless it is reset, and would shift the failure to
        // an earlier graph.
        script().graphs = 0;
        int32_t copy = 0;
        EXPECT_EQ(abCopyToDb(a, &copy), c.status);
        EXPECT_EQ(fileParts(), before);
        In file(fileDb_);
        int32_t cls = 0;
        abFindLibraryClass("家具", len("家具"), &cls);
        EXPECT_EQ(cls, 0) << "the class made for the copy went too";
        EXPECT_EQ(b1ProgressDepth(), 0) << "no progress window left";
    }
    script() = {};
    int32_t copy = 0;
    EXPECT_EQ(abCopyToDb(a, &copy), 0) << "and the copy can be made again";
    // Three records more than before the failed attempts, so those left none behind.
    EXPECT_EQ(fileParts(), before + 3) << "the class and the two parts";
}

TEST_F(PartCopy, AnInternalPartIsKeptOrOverwrittenOnTheAnswer)
{
    const int32_t dbPart = filePart("家具", "椅子", {}, 9);
    const int32_t internal = drawingPart("家具", "椅子", {}, 1);
    // First No, then Yes, for two imports of the same part.
    script().answers = {2, 1};
    int32_t result = 0;
    EXPECT_EQ(abImportOnePart(dbPart, &result), 0);
    // The negative id says that the drawing's own part was kept. After an overwrite the same id
    // comes back positive.
    EXPECT_EQ(result, -internal);
    EXPECT_EQ(content(internal).marker, 1) << "No leaves it untouched";
    EXPECT_EQ(abImportOnePart(dbPart, &result), 0);
    EXPECT_EQ(result, internal);
    EXPECT_EQ(content(internal).marker, 9);
    EXPECT_EQ(script().asked, 2);
    // A part the drawing lacks is copied without a question.
    const int32_t desk = filePart("机類", "机", {}, 4);
    EXPECT_EQ(abImportOnePart(desk, &result), 0);
    EXPECT_GT(result, 0);
    EXPECT_EQ(find(1, "机類", "机"), result);
    // Still 2: the third import asked nothing.
    EXPECT_EQ(script().asked, 2);
}

// The parts list's pick of a file part: the guidance names the part and
// what became of it, the drawing's part is current, one undo step.
TEST_F(PartCopy, APickedFilePartIsImportedOrTheDrawingsPartKeptAndMadeCurrent)
{
    const std::string catalogue = files.file("MESSAGE.KLV");
    std::string error;
    // A catalogue with just the three messages the import shows.
    ASSERT_EQ(writeCatalogue(
                  catalogue,
                  {{true, "0810", "     copying"}, {true, "0811", "     kept"}, {true, "0818", "     taken"}}, &error),
              0)
        << error;
    // The files have to be named before the catalogue is opened.
    azmSetFiles(catalogue.c_str(), 0, files.file("KLVMSG.TMP").c_str(), 0);
    ASSERT_EQ(azmOpen(), 0);
    // Closes the catalogue on the way out, also when an ASSERT ends the test early.
    struct Close {
        ~Close() { azmClose("CANCEL"); }
    } close;
    const auto guide = [] { return std::string(azmGuideLine().text.data()); };
    // Reads the message by number, so the expected guidance line is put together from the
    // catalogue and not spelled out again.
    const auto text = [](int32_t number) {
        char t[128] = {};
        int32_t n = 0;
        azmsrd2(number, t, 80, &n);
        return std::string(t, size_t(std::max(n, 0)));
    };
    const int32_t dbPart = filePart("家具", "椅子", {}, 9);
    const int32_t internal = drawingPart("家具", "椅子", {}, 1);
    script().answers = {2};
    int32_t got = 0;
    ASSERT_EQ(kv::parts::importPickedPart(dbPart, &got), 0);
    // Here the kept part comes back as a positive id, unlike the negative one from
    // abImportOnePart.
    EXPECT_EQ(got, internal);
    EXPECT_EQ(abCurrentPart, internal);
    EXPECT_EQ(content(internal).marker, 1) << "the refused overwrite keeps it";
    // An empty message would let the comparison pass on the bare name.
    ASSERT_FALSE(text(811).empty());
    EXPECT_EQ(guide(), "椅子" + text(811));

    script().answers = {1};
    // A negated id is accepted as well and leads to the same part, this time overwritten.
    ASSERT_EQ(kv::parts::importPickedPart(-dbPart, &got), 0) << "the list's negated id alike";
    EXPECT_EQ(got, internal);
    EXPECT_EQ(content(internal).marker, 9);
    EXPECT_EQ(guide(), "椅子" + text(818));

    const int32_t desk = filePart("机類", "机", {}, 4);
    ASSERT_EQ(kv::parts::importPickedPart(desk, &got), 0);
    EXPECT_EQ(got, find(1, "机類", "机"));
    EXPECT_EQ(abCurrentPart, got);
    char caption[64] = {};
    const int32_t n = undo_step_caption(caption, 64);
    EXPECT_EQ(std::string(caption, size_t(std::max(n, 0))), "汎用部品取込");
    // One step back must take the whole import with it.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(find(1, "机類", "机"), 0);

    // A copy that fails is reported and leaves nothing.
    script().reports.clear();
    // Kind 1 with failAfter 0: the first graph copied into the drawing fails.
    script().failInto = 1;
    EXPECT_NE(kv::parts::importPickedPart(desk, &got), 0);
    // The id is back at 0, not left at that of the import before.
    EXPECT_EQ(got, 0);
    ASSERT_EQ(script().reports.size(), 1u);
    EXPECT_EQ(script().reports[0].first, 10002);
    EXPECT_EQ(find(1, "机類", "机"), 0);
    // The current part is a global and must not go on naming a record of this test's drawing.
    abCurrentPart = 0;
}

TEST_F(PartCopy, APartIsFoundInTheDrawingOrImportedFromTheFile)
{
    const int32_t internal = drawingPart("家具", "椅子");
    filePart("家具", "机", {}, 4);
    struct Case {
        const char* name;
        int32_t status;
    };
    int32_t part = 0;
    EXPECT_EQ(abFindOrImportPart("椅子", len("椅子"), &part), 0);
    EXPECT_EQ(part, internal);
    // The name is not in the drawing, so the part comes from the file; marker 4 shows that its
    // content came too.
    EXPECT_EQ(abFindOrImportPart("机", len("机"), &part), 0);
    EXPECT_NE(part, 0);
    EXPECT_EQ(content(part).marker, 4);
    // Neither the drawing nor the file has the name: status 1, and the part is set to 0.
    EXPECT_EQ(abFindOrImportPart("本棚", len("本棚"), &part), 1);
    EXPECT_EQ(part, 0);
}

TEST_F(PartCopy, APlacementOfAFilePartPlacesItsCopyInTheDrawing)
{
    const int32_t dbPart = filePart("家具", "机", {}, 4);
    // A negative current part means a part of the file. Its name goes along in a field filled with
    // blanks.
    abCurrentPart = -dbPart;
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    std::memcpy(abCurrentPartName, "机", std::strlen("机"));
    // Origin, the three axes, then three values of 1.
    double values[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    std::vector<double> out(100);
    int32_t n = 0;
    ASSERT_EQ(abBuildPlacement(values, out.data(), 100, &n), 0);
    const int32_t copy = find(1, "家具", "机");
    ASSERT_NE(copy, 0);
    int32_t head[2];
    // The second double of the result is two integers, the first of them the id of the placed
    // part. It must be the drawing's id, as the file's means nothing there.
    std::memcpy(head, &out[1], sizeof head);
    EXPECT_EQ(head[0], copy) << "the member places the drawing's copy";
    EXPECT_EQ(abBuildPlacement(values, out.data(), 100, &n), 0);
    // The same id shows that the second call found the part by name and made no second copy.
    EXPECT_EQ(find(1, "家具", "机"), copy) << "and reuses it the next time";
    abCurrentPart = 0;
}

TEST_F(PartCopy, TheSideListOfTheFileOpensTheFileTheSlotNames)
{
    filePart("家具", "机");
    ASSERT_EQ(abCloseDbSlot(1, "OVER"), 0);
    ASSERT_EQ(abGetDbSlotDb(1), 0);
    const std::string file = files.file("LIB.klv3");
    // Gives the slot a file name without opening the file. Opening it is left to the list.
    ASSERT_EQ(abSetDbSlotName(1, file.data(), int32_t(file.size())), 0);
    // Starts from the drawing's kind, so that the change to 2 can be seen.
    abSetPartsKind(1);
    abShowSideList(2);
    EXPECT_EQ(abGetPartsKind(), 2);
    // Read again, because the file was closed and opened since SetUp and the old id no longer
    // holds.
    fileDb_ = abGetDbSlotDb(1);
    ASSERT_NE(fileDb_, 0) << "the file the slot names is open";
    int32_t found = 0;
    abFindLibraryClass("家具", len("家具"), &found);
    EXPECT_NE(found, 0);
}

TEST_F(PartCopy, TheImportCommandCopiesInOneUndoStepAPart)
{
    const int32_t b = filePart("家具", "脚", {}, 3);
    filePart("家具", "椅子A", {b}, 5);
    // The name the input hook hands to the command in place of the user's typing.
    script().names = {"椅子A"};
    EXPECT_EQ(ABYCHM(), 0);
    const int32_t copy = find(1, "家具", "椅子A");
    ASSERT_NE(copy, 0);
    EXPECT_NE(find(1, "家具", "脚"), 0);
    EXPECT_EQ(content(copy).marker, 5);
    char caption[64] = {};
    const int32_t n = undo_step_caption(caption, 64);
    EXPECT_EQ(std::string(caption, size_t(std::max(n, 0))), "汎用部品取込");
    // A single step back has to remove both parts, the nested one too, although just the outer one
    // was asked for.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(find(1, "家具", "椅子A"), 0) << "undo takes the part and its nested part back";
    EXPECT_EQ(find(1, "家具", "脚"), 0);
    script().names = {"本棚"};
    // An unknown name is reported as message 1 with value 0, and the command still ends with 0.
    EXPECT_EQ(ABYCHM(), 0);
    EXPECT_EQ(script().reports, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
}

}  // namespace copypart_test
namespace copypart_test {

TEST_F(PartCopy, TheClassIndexStaysOpenWhenAClassIsOpenedAfterTheOpenItemWasClosed)
{
    int32_t cls = 0, p = 0, again = 0;
    ASSERT_EQ(abFindOrAddLibraryClass("家具", -1, 1, &cls), 0);
    // After this there is no open item, so the class added next is opened from that state.
    ASSERT_EQ(abCloseOpenItem(2, 1), 0);
    ASSERT_EQ(abFindOrAddLibraryClass("棚", -1, 1, &cls), 0);
    ASSERT_EQ(abRegisterLibraryName("x", 1, &p), 0);
    // It closed the class index with the directory's open item: the next lookup stopped the program.
    abFindClassId(2, "家具", -1, &again);
    EXPECT_NE(again, 0);
}

}  // namespace copypart_test

namespace copypart_test {

// The attribute items of each database, as the attributes subsystem keeps them.
struct Items {
    struct Item {
        int32_t id;
        std::string name;
        int32_t kind;
    };
    std::map<int32_t, std::vector<Item>> byDb;
    // The first item defined gets 501, clear of the numbers the tests hand out themselves.
    int32_t next = 500;
    std::vector<Item>& here()
    {
        int32_t db = 0;
        m_a2qvcb(&db);
        // A database seen for the first time gets an empty list here.
        return byDb[db];
    }
};
Items& items()
{
    static Items i;
    return i;
}

class SharedData : public PartCopy {
protected:
    void SetUp() override
    {
        PartCopy::SetUp();
        // The lists are static and would carry items over from the test before.
        items() = {};
        // Starts from a copy of the real table and replaces just the five entries bound below.
        AttributesApi a = kv::attributes::api();
        KV_BIND(a, attributeName, [](int32_t id, char* buffer, int32_t capacity, int32_t* length) {
            for (const auto& it : items().here())
                if (it.id == id) {
                    *length = std::min(capacity, int32_t(it.name.size()));
                    // Cut to the capacity and without a closing zero; the length tells how much is
                    // valid.
                    std::memcpy(buffer, it.name.data(), size_t(*length));
                    return int32_t{0};
                }
            return int32_t{1};
        });
        // Answers with the number itself when the current database has the item, otherwise with 0.
        KV_BIND(a, arItemDefFind, [](int32_t id) {
            for (const auto& it : items().here())
                if (it.id == id) return id;
            return int32_t{0};
        });
        KV_BIND(a, arFindItemByName, [](const char* name, int32_t length, int32_t* id, int32_t* type) {
            *id = *type = 0;
            // The status is 0 even without a match; an id left at 0 is what says "not found".
            for (const auto& it : items().here())
                if (it.name == std::string(name, size_t(length))) {
                    *id = it.id;
                    *type = it.kind;
                }
            return int32_t{0};
        });
        // Takes the next free number, while the binding after it files the item under the number
        // the caller brings.
        KV_BIND(a, arDefineNew, [](const char* name, int32_t length, int32_t type, int32_t* id) {
            *id = ++items().next;
            items().here().push_back({*id, std::string(name, size_t(length)), type});
            return int32_t{0};
        });
        KV_BIND(a, artpvl, [](const char* name, int32_t length, int32_t type, int32_t* id) {
            items().here().push_back({*id, std::string(name, size_t(length)), type});
            return int32_t{0};
        });
        attributes_ = a;
        // The table is installed by address, so it is a member and lasts until TearDown takes it
        // out again.
        kv::lateTable<AttributesApi>().install(&attributes_);
    }
    void TearDown() override
    {
        kv::lateTable<AttributesApi>().install(nullptr);
        PartCopy::TearDown();
    }
    // An attribute record on the part's element: entries of item, 4 value bytes, value.
    static int32_t attributes(int32_t part, const std::vector<std::pair<int32_t, int32_t>>& entries)
    {
        const int32_t e = related(part, kContained).front();
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        std::vector<int32_t> w;
        // Three words an entry: the item's number, the size 4 and the value. {100, 11} becomes
        // 100, 4, 11.
        for (const auto& [item, value] : entries) w.insert(w.end(), {item, 4, value});
        // The size is set before the words are written into the record.
        m_a4pdsz(r, int32_t(w.size()));
        m_a4pdn(r, 1, int32_t(w.size()), w.data());
        m_a4l(e, 6, r, 0);
        return r;
    }
    static std::vector<int32_t> words(int32_t record)
    {
        std::vector<int32_t> w(size_t(std::max(m_a4gdsz(record), 0)));
        int32_t got = 0;
        if (!w.empty()) m_a4gdn(record, 1, int32_t(w.size()), w.data(), &got);
        return w;
    }
    AttributesApi attributes_{};
};

TEST_F(SharedData, AttributeItemsAreMatchedByNameKindAndFixedNumber)
{
    const int32_t part = drawingPart("家具", "椅子");
    // Four entries for four outcomes: a clash of kinds, a fixed number, a match by name and kind,
    // and an item the file lacks.
    attributes(part, {{100, 11}, {48500, 22}, {101, 33}, {102, 44}});
    int32_t drawing = 0;
    m_a2qvcb(&drawing);
    items().byDb[drawing] = {{100, "色", 1}, {48500, "固定", 2}, {101, "材質", 4}, {102, "新規", 1}};
    // In the file "色" is another kind, and so is "色x"; 48500 has another name; "材質" matches.
    items().byDb[fileDb_] = {{7, "色", 3}, {8, "色x", 3}, {48500, "別名", 2}, {9, "材質", 4}};
    int32_t copy = 0;
    ASSERT_EQ(abCopyToDb(part, &copy), 0);
    In file(fileDb_);
    const int32_t e = related(copy, kContained).front();
    const auto attrs = related(e, 6);
    ASSERT_EQ(attrs.size(), 1u);
    // A reference to the live list, so it includes the items the copy has just defined.
    const auto& catalogue = items().byDb[fileDb_];
    auto idOf = [&](const std::string& name) {
        for (const auto& it : catalogue)
            if (it.name == name) return it.id;
        return int32_t{-1};
    };
    EXPECT_NE(idOf("色xx"), -1) << "a new item named with \"xx\"";
    EXPECT_NE(idOf("新規"), -1);
    // The values 11, 22, 33 and 44 stay, and the item numbers change: 100 goes to the new 色xx,
    // 48500 stays despite the other name, 101 becomes 9 and 102 gets a new number.
    EXPECT_EQ(words(attrs[0]),
              (std::vector<int32_t>{idOf("色xx"), 4, 11, 48500, 4, 22, 9, 4, 33, idOf("新規"), 4, 44}));
}

TEST_F(SharedData, ALayersSetIsMadeOnceForTwoPartsAndHoldsTheirCopies)
{
    int32_t layer = 0;
    m_a5cs("LAYER1", 6, 10, &layer);
    ASSERT_NE(layer, 0);
    std::vector<int32_t> parts;
    for (const char* name : {"椅子", "机"}) {
        const int32_t p = drawingPart("家具", name);
        int32_t f = 0;
        // The figure is made inside the layer's set, unlike the marker figure that fill adds
        // outside it.
        ASSERT_EQ(m_a4ci(layer, &f), 0);
        m_a4pci2(f, 6);
        m_a4l(related(p, kContained).front(), 5, f, 0);
        parts.push_back(p);
    }
    int32_t before = 0;
    {
        In file(fileDb_);
        // The number of sets in the file, to compare after both copies.
        m_a5gsn(&before);
    }
    std::vector<int32_t> copies;
    for (int32_t p : parts) {
        int32_t copy = 0;
        ASSERT_EQ(abCopyToDb(p, &copy), 0);
        copies.push_back(copy);
    }
    In file(fileDb_);
    int32_t after = 0, set = 0;
    m_a5gsn(&after);
    // One set more for two parts: the second copy finds the set that the first one made.
    EXPECT_EQ(after, before + 1);
    m_a5iqsi("LAYER1", 6, &set);
    ASSERT_NE(set, 0);
    for (int32_t c : copies) {
        const auto figures = related(related(c, kContained).front(), 5);
        // Exactly one figure of a copy lies in the layer's set; the marker figure must not be
        // drawn into it.
        EXPECT_EQ(std::count_if(figures.begin(), figures.end(), [&](int32_t f) { return m_a4gsop(f) == set; }), 1);
    }
}

TEST_F(SharedData, ASetIsMadeInTheTargetWithItsPartnerAndAttributesOrRefused)
{
    int32_t drawing = 0;
    m_a2qvcb(&drawing);
    int32_t base = 0, partner = 0, attrSet = 0, orphan = 0, free = 0, attrs = 0;
    m_a5cs("WALLS", 5, 2, &base);
    m_a5cs("WALLS2", 6, 2, &partner);
    // Relation 8 joins the base to its partner; relation 9, set below, holds its attribute record.
    m_a4l(base, 8, partner, 7);
    ASSERT_EQ(m_a4crkk(&attrs), 0);
    const int32_t data[3] = {4, 5, 6};
    m_a4pdn(attrs, 1, 3, data);
    m_a4l(base, 9, attrs, 0);
    // The base's name stands inside this one: "ab", "WALLS" and four more characters, 11 in all.
    // The next set is built alike, but there is no set NONE.
    m_a5cs("abWALLSwxyz", 11, 10, &attrSet);
    m_a5cs("abNONEwxyz", 10, 10, &orphan);
    m_a5cs("%&置換文字", -1, 10, &free);
    int32_t made = 0;
    // Source database, target database, then the set's id in the source. The result is an id in
    // the target.
    EXPECT_EQ(abycsk(drawing, fileDb_, base, &made), 0);
    {
        In file(fileDb_);
        ASSERT_NE(made, 0);
        int32_t p = 0;
        m_a5iqsi("WALLS2", 6, &p);
        EXPECT_NE(p, 0);
        EXPECT_EQ(m_a4sf1(made, 8), p) << "linked to its partner";
        EXPECT_EQ(words(m_a4sf1(made, 9)), (std::vector<int32_t>{4, 5, 6})) << "its attribute record";
    }
    int32_t again = 0;
    EXPECT_EQ(abycsk(drawing, fileDb_, base, &again), 0);
    // The same id the second time, so no second set was made.
    EXPECT_EQ(again, made) << "found the second time";
    int32_t wrapped = 0;
    EXPECT_EQ(abycsk(drawing, fileDb_, attrSet, &wrapped), 0);
    {
        In file(fileDb_);
        // The base WALLS is in the file since the first call, and the attribute set is linked to
        // it by relation 6.
        EXPECT_EQ(m_a4sf1(made, 6), wrapped) << "an attribute set hangs from its base";
    }
    EXPECT_EQ(abycsk(drawing, fileDb_, orphan, &wrapped), 160) << "no base";
    EXPECT_EQ(abycsk(drawing, fileDb_, free, &wrapped), 0) << "needs none";
    // A plain record gets the same 160 as a set whose base is missing.
    EXPECT_EQ(abycsk(drawing, fileDb_, attrs, &wrapped), 160) << "not a set";
}

// A part's picture kept in the store of internal files goes along into the
// target's store; a bitmap reference (189) takes none.
TEST_F(SharedData, APicturesFileGoesAlongAndABitmapReferenceTakesNone)
{
    struct Case {
        const char* what;
        int32_t code;
        bool carried;
    };
    const Case cases[] = {{"a stored bitmap", 110, true}, {"a bitmap reference", 189, false}};
    int32_t k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both names use the same k, which is raised after the second: 絵0 with tex0.bmp, then 絵1
        // with tex1.bmp. Distinct names keep the second case from finding the first one's file.
        const std::string partName = "絵" + std::to_string(k), fileName = "tex" + std::to_string(k++) + ".bmp";
        const int32_t part = drawingPart("家具", partName.c_str());
        ASSERT_EQ(b4IntFileSelect(), 0);
        int32_t number = 0;
        ASSERT_EQ(b4IntFileCreate(fileName.data(), int32_t(fileName.size()), &number), 0);
        const int32_t data[3] = {7, 8, 9};
        ASSERT_EQ(b4IntFileWrite(number, data, 3), 0);
        // The filed form: header at word 5, the payload from word 7; its
        // first word the offset (12 bytes) of the file number, word 11 the
        // store mark.
        int32_t f = 0;
        ASSERT_EQ(m_a4cd(&f), 0);
        m_a4pci2(f, 48);
        // Words are counted from 1, so the code at index 4 is word 5 and the file number at index
        // 11 is word 12, where the copy's number is read back below.
        const int32_t words[] = {0, 0, 0, 0, c.code, 8, 12, 0, 0, 0, -5, number};
        m_a4pdn(f, 1, 12, words);
        m_a4l(part, 5, f, 0);
        int32_t copy = 0;
        ASSERT_EQ(abCopyToDb(part, &copy), 0);
        In file(fileDb_);
        // The store is selected for the current database, so it has to be selected again after the
        // switch to the file.
        ASSERT_EQ(b4IntFileSelect(), 0);
        int32_t there = 0, member = 0;
        b4IntFileFindName(fileName.data(), int32_t(fileName.size()), &there, &member);
        const int32_t figure = m_a4sf1(copy, 5);
        ASSERT_NE(figure, 0);
        if (c.carried) {
            ASSERT_NE(there, 0);
            EXPECT_EQ(m_a4gd(figure, 12), there) << "the copy names the file's own number";
            int32_t read[3] = {}, size = 0;
            EXPECT_EQ(b4IntFileRead(there, read, 3, &size), 0);
            // The data is compared as well, since a file made under the right name could still be
            // empty.
            EXPECT_EQ(std::vector<int32_t>(read, read + 3), (std::vector<int32_t>{7, 8, 9}));
        } else {
            EXPECT_EQ(there, 0);
        }
    }
}

// The option tables the part's keyed sets test are made in the file's bank
// and written into the file; one already there is left as it is.
TEST_F(SharedData, TheOptionTablesAPartTestsAreWrittenIntoTheFile)
{
    const int32_t part = drawingPart("家具", "窓");
    const int32_t e = related(part, kContained).front();
    int32_t shown = 0, other = 0, keyed = 0;
    ASSERT_EQ(m_a4cd(&shown), 0);
    ASSERT_EQ(m_a4cd(&other), 0);
    ASSERT_EQ(m_a4cd(&keyed), 0);
    m_a4pci1(keyed, 2);
    m_a4pci2(keyed, 3);
    // Two conditions of four words; the second word names the option table, 7 and then 8.
    const int32_t conditions[] = {2, 7, 1, 0, 2, 8, 2, 0};
    m_a4pdn(keyed, 1, 8, conditions);
    m_a4l(keyed, 4, shown, 0);
    m_a4l(keyed, 8, other, 0);
    m_a4l(e, 5, keyed, 0);
    // The drawing's tables are made in bank 1. Bank 2 is used for the file's, so that both can be
    // held side by side.
    b4OptBank(1);
    ASSERT_EQ(b4OptCreate(7, "開閉", len("開閉")), 0);
    ASSERT_EQ(b4OptKeyAdd(7, 1, "開", len("開")), 0);
    ASSERT_EQ(b4OptKeyAdd(7, 2, "閉", len("閉")), 0);
    ASSERT_EQ(b4OptCreate(8, "色", len("色")), 0);
    {
        // The file has its own table 8.
        In file(fileDb_);
        ASSERT_EQ(b4OptBankLoad(2), 0);
        // The same number 8 as in the drawing but another name, so an overwrite would show.
        ASSERT_EQ(b4OptCreate(8, "ファイルの", len("ファイルの")), 0);
        // The bank is ended with 3 after a change, and the table is found again by the load after
        // the copy. After mere reading the test ends it with 2.
        b4OptBankTerm(2, 3);
        // Bank 1 must be current again before the copy, which reads the drawing's tables.
        b4OptBank(1);
    }
    int32_t copy = 0;
    ASSERT_EQ(abCopyToDb(part, &copy), 0);
    In file(fileDb_);
    // Loaded afresh, so the checks read what the file holds and not what the copy left in memory.
    ASSERT_EQ(b4OptBankLoad(2), 0);
    auto name = [](int32_t option) {
        char b[64] = {};
        int32_t n = 0;
        // A failed lookup gives "-", so a missing table shows up as a mismatch in the checks.
        return b4OptName(option, b, 64, &n) == 0 ? std::string(b, size_t(n)) : std::string("-");
    };
    auto text = [](int32_t option, int32_t key) {
        char b[64] = {};
        int32_t n = 0;
        return b4OptKeyText(option, key, b, 64, &n) == 0 ? std::string(b, size_t(n)) : std::string("-");
    };
    EXPECT_EQ(name(7), "開閉");
    EXPECT_EQ(text(7, 1), "開");
    EXPECT_EQ(text(7, 2), "閉");
    EXPECT_EQ(name(8), "ファイルの") << "the file's own table stays";
    b4OptBankTerm(2, 2);
    b4OptBank(1);
}

// A copy into the file that fails in a nested part takes back the option
// tables and the picture file it had already made there.
TEST_F(SharedData, AFailedCopyIntoTheFileTakesBackItsOptionTablesAndPictureFile)
{
    // The nested part is there to bring a second graph copy, the one that is made to fail.
    const int32_t b = drawingPart("家具", "脚");
    const int32_t part = drawingPart("家具", "窓", {b});
    const int32_t e = related(part, kContained).front();
    int32_t shown = 0, keyed = 0;
    ASSERT_EQ(m_a4cd(&shown), 0);
    ASSERT_EQ(m_a4cd(&keyed), 0);
    m_a4pci1(keyed, 2);
    m_a4pci2(keyed, 3);
    const int32_t conditions[] = {2, 7, 1, 0};
    m_a4pdn(keyed, 1, 4, conditions);
    m_a4l(keyed, 4, shown, 0);
    m_a4l(e, 5, keyed, 0);
    b4OptBank(1);
    ASSERT_EQ(b4OptCreate(7, "開閉", len("開閉")), 0);
    ASSERT_EQ(b4IntFileSelect(), 0);
    int32_t number = 0;
    ASSERT_EQ(b4IntFileCreate("win.bmp", 7, &number), 0);
    const int32_t data[2] = {1, 2};
    ASSERT_EQ(b4IntFileWrite(number, data, 2), 0);
    int32_t f = 0;
    ASSERT_EQ(m_a4cd(&f), 0);
    m_a4pci2(f, 48);
    const int32_t words[] = {0, 0, 0, 0, 110, 8, 12, 0, 0, 0, -5, number};
    m_a4pdn(f, 1, 12, words);
    m_a4l(part, 5, f, 0);

    script().failInto = 2;
    // One graph into the file goes through and the second fails with 14, so part of the work is
    // done by the time the copy has to be taken back.
    script().failAfter = 1;
    int32_t copy = 0;
    EXPECT_EQ(abCopyToDb(part, &copy), 14);
    In file(fileDb_);
    ASSERT_EQ(b4OptBankLoad(2), 0);
    char name[16];
    int32_t n = 0;
    // 2 is the answer for a table that does not exist. The bank was loaded from the file just
    // before.
    EXPECT_EQ(b4OptName(7, name, 16, &n), 2) << "no table 7 is left in the file";
    b4OptBankTerm(2, 2);
    b4OptBank(1);
    b4IntFileSelect();
    int32_t there = 0, member = 0;
    b4IntFileFindName("win.bmp", 7, &there, &member);
    EXPECT_EQ(there, 0) << "nor the picture file";
}

}  // namespace copypart_test

namespace copypart_test {

// A copied part's substitution-text variables (the relation-38 record of a
// record it contains) come into the target drawing's table, the record into
// the table's set.
TEST_F(SharedData, TheSubstitutionVariablesOfACopiedPartJoinTheDrawingsTable)
{
    const int32_t p = drawingPart("看板", "表札");
    const int32_t e = related(p, kContained).front();
    int32_t variables = 0;
    ASSERT_EQ(m_a4ck(&variables), 0);
    int32_t key = 0;
    // The four letters fill exactly one word, the form in which the key is stored.
    std::memcpy(&key, "NAME", 4);
    const int32_t value = 0;
    m_a4pvlp(variables, 0, &key, 1, &value, 1);
    m_a4l(e, 38, variables, 37);
    // The table belongs to the process and not to the drawing; without the reset a NAME from
    // elsewhere could be found already.
    kvview::substReset();
    char text[64];
    int32_t length = -1;
    // 2 means unknown, and 0 after the call means registered.
    EXPECT_EQ(alSubstValue("NAME", 4, text, 64, &length), 2) << "not in the table before";
    ASSERT_EQ(abycar(2, 1, p), 0);
    EXPECT_EQ(alSubstValue("NAME", 4, text, 64, &length), 0) << "registered in the drawing's table";
    int32_t owner = 0, set = 0;
    m_a4ss(variables, &owner);
    m_a5iqsi("%&置換文字", -1, &set);
    EXPECT_NE(set, 0);
    // The record itself has been moved into the table's set, not copied there.
    EXPECT_EQ(owner, set);
    kvview::substReset();
}

// An orphan part deleted at optimisation takes its picture file along.
TEST_F(SharedData, AnOrphanPartsPictureFileGoesWithIt)
{
    const int32_t part = drawingPart("家具", "絵札");
    ASSERT_EQ(b4IntFileSelect(), 0);
    int32_t number = 0;
    ASSERT_EQ(b4IntFileCreate("orphan.bmp", 10, &number), 0);
    const int32_t data[3] = {7, 8, 9};
    ASSERT_EQ(b4IntFileWrite(number, data, 3), 0);
    int32_t f = 0;
    ASSERT_EQ(m_a4cd(&f), 0);
    m_a4pci2(f, 48);
    // The filed form: the bitmap's header at word 5, its payload (4 words of
    // 8 bytes) from word 7: the header length, the store mark -5 at byte 16
    // and the file number 8 bytes after the header.
    const int32_t words[] = {0, 0, 0, 0, 110, 4, 20, 0, 0, 0, -5, 0, 0, number};
    m_a4pdn(f, 1, 14, words);
    m_a4l(part, 5, f, 0);
    int32_t found = 0;
    BBTCHK(part, &found);
    // Checked before the deletion: if the number were not found here, the file's absence at the
    // end would have no bearing on the figure.
    ASSERT_EQ(found, number) << "the picture's file as the clean-up finds it";
    ASSERT_EQ(abDeleteOrphanPart(part, 2, nullptr, 0), 0);
    EXPECT_EQ(m_a4vc(part), 0);
    // Preset to -1, so the 0 checked below has to come from the lookup.
    int32_t there = -1, member = -1;
    ASSERT_EQ(b4IntFileSelect(), 0);
    b4IntFileFindName("orphan.bmp", 10, &there, &member);
    EXPECT_EQ(there, 0);
}

}  // namespace copypart_test
