// Copying parts between the drawing and the slot's parts-database file:
// the part with its content, its nested parts once each, the class, the
// register, the failures and the import with its question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "hlwa4/recordlayer.h"
#include "shell/slots.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/tempdir.h"
#include "parts/copy.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/progress.h"
#include "shell/undo.h"

namespace copypart_test {

constexpr int32_t kContained = 8, kNested = 21, kPlacedIn = 20, kClassOf = 15;

struct Script {
    std::vector<std::string> names;
    std::vector<int32_t> answers;
    int32_t asked = 0;
    int32_t interruptAt = 0;
    int32_t failInto = 0;
    std::vector<std::pair<int32_t, int32_t>> reports;
};
Script& script()
{
    static Script s;
    return s;
}

bool interrupted(int32_t position) { return script().interruptAt != 0 && position >= script().interruptAt; }
bool failGraph(int32_t kind) { return script().failInto == kind; }
int32_t overwrite()
{
    ++script().asked;
    auto& a = script().answers;
    if (a.empty()) return 2;
    const int32_t r = a.front();
    a.erase(a.begin());
    return r;
}
int32_t input(char* out, int32_t size, int32_t* flag, int32_t* length)
{
    *flag = 0;
    *length = 0;
    auto& n = script().names;
    if (n.empty()) return 0;
    const std::string next = n.front();
    n.erase(n.begin());
    *length = std::min(static_cast<int32_t>(next.size()), size);
    std::memcpy(out, next.data(), static_cast<size_t>(*length));
    return 0;
}
void sink(const char*, int32_t number, int32_t value) { script().reports.emplace_back(number, value); }

int32_t len(const char* t) { return static_cast<int32_t>(std::strlen(t)); }

// A new drawing as the program makes one (named relation slots, as the
// parts-database files have them), slot 1 on its parts and on a file.
class PartCopy : public partstest::Drawing {
protected:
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
        ASSERT_EQ(undo_open(), 0);
        ASSERT_EQ(abSelectDbSlot(1), 0);
        script() = {};
        static const kv::parts::CopyHooks hooks{&interrupted, &failGraph, &overwrite, &input};
        kv::parts::setCopyHooks(&hooks);
        b1SetMessageSink(&sink);
        const std::string file = files.file("LIB.klv3");
        ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 3), 0);
        abSetDbSlot(1);
        fileDb_ = abGetDbSlotDb(1);
        ASSERT_NE(fileDb_, 0);
    }
    void TearDown() override
    {
        abCloseDbSlot(1, "CANCEL");
        b1SetMessageSink(nullptr);
        kv::parts::setCopyHooks(nullptr);
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        partstest::Drawing::TearDown();
    }

    struct In {
        int32_t saved = 0;
        explicit In(int32_t db)
        {
            m_a2qvcb(&saved);
            int32_t previous = 0;
            m_a5xvcb(db, &previous);
        }
        ~In()
        {
            int32_t previous = 0;
            m_a5xvcb(saved, &previous);
        }
    };

    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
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
        EXPECT_EQ(abFindOrAddEntry(1, 1, cls, -1, 1, &c), 0);
        EXPECT_EQ(abRegisterName(name, len(name), &p), 0);
        int32_t e = 0;
        EXPECT_EQ(m_a4ck(&e), 0);
        m_a4l(p, kContained, e, 7);
        int32_t marked = 0;
        EXPECT_EQ(m_a4cd(&marked), 0);
        m_a4pci2(marked, 6);
        m_a4pd(marked, 1, marker);
        m_a4l(e, 5, marked, 0);
        for (int32_t nested : nests) {
            int32_t f = 0;
            EXPECT_EQ(m_a4cd(&f), 0);
            m_a4pci2(f, 100);
            m_a4pd(f, 5, nested);
            m_a4l(e, 5, f, 0);
            m_a4l(e, kNested, nested, kPlacedIn);
            m_a4l(p, kNested, nested, kPlacedIn);
        }
        m_a4pci1(p, 0);
        m_a4pci3(p, 1);
        return p;
    }
    // A part looked up by class and name in the kind.
    static int32_t find(int32_t kind, const char* cls, const char* name)
    {
        int32_t c = 0, p = 0;
        if (kind == 1) {
            abFindClass(cls, len(cls), &c);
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
        if (elements.size() != 1) return c;
        for (int32_t f : related(elements[0], 5)) {
            if (m_a4gci2(f) == 6) c.marker = m_a4gd(f, 1);
            if (m_a4gci2(f) == 100) c.placed.push_back(m_a4gd(f, 5));
        }
        c.nested = related(part, kNested);
        return c;
    }
    static std::string className(int32_t part)
    {
        const int32_t c = m_a4sf1(part, kClassOf);
        char b[101] = {};
        int32_t n = 0;
        if (c > 0) m_a5gnamx(c, 1, b, 100, &n);
        return std::string(b, static_cast<size_t>(std::max(n, 0)));
    }
    int32_t fileDb_ = 0;
};

TEST_F(PartCopy, APartGoesIntoTheFileWithItsContentAndItsNestedPartOnce)
{
    const int32_t b = drawingPart("家具", "脚", {}, 3);
    const int32_t a = drawingPart("家具", "椅子A", {b, b}, 5);
    int32_t copy = 0;
    ASSERT_EQ(abCopyToDb(a, &copy), 0);
    ASSERT_NE(copy, 0);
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
    for (int32_t n : c.nested) EXPECT_EQ(n, bCopy);
    EXPECT_EQ(content(bCopy).marker, 3);
    EXPECT_EQ(b1ProgressDepth(), 0) << "no progress window left";
}

}  // namespace copypart_test
