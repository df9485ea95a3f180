// Every figure kind of the sample fixture written in both stored forms and
// read back: in attribute mode 1 the element comes back as it went in.
#include <gtest/gtest.h>

#include <set>

#include "figurestore.h"

namespace kvdb_roundtrip_test {

using dbtest::Words;
using kv::db::EC;

// Kinds that are not figures of their own: attribute records, brackets and
// part-parameter patches live inside streams only.
bool figureKind(int32_t code)
{
    const int32_t kind = kv::db::kindOf(code);
    return !kv::db::isAttributeCode(kind) && !kv::db::isBracketCode(kind) && kind != EC::PartParamPatch &&
           a7CodeIndex(code) != 0;
}

class RoundTrip : public dbtest::FigureStore {
protected:
    // Written with the switch at `composite`, read back in mode 1.
    struct Exceptions {
        std::set<int32_t> writeRefused;  // the write fails
        std::set<int32_t> readFails;     // the read fails with 6
        std::set<int32_t> elsewhere;     // tested on their own
    };
    void roundTrip(int32_t composite, const Exceptions& x)
    {
        a7SetSkipCheck(composite);
        a7SetAttrMode(1);
        a7SetNoAttrText(1);
        int32_t checked = 0;
        for (const auto& s : dbtest::samples()) {
            const int32_t code = dbtest::sampleCode(s);
            if (!figureKind(code) || x.elsewhere.count(code)) continue;
            int32_t status = 0;
            const int32_t id = write(s.words, &status);
            if (x.writeRefused.count(code)) {
                EXPECT_EQ(status, 1) << s.name;
                continue;
            }
            ASSERT_EQ(status, 0) << s.name;
            const Read r = read(id);
            if (x.readFails.count(code)) {
                EXPECT_EQ(r.status, 6) << s.name;
                continue;
            }
            ASSERT_EQ(r.status, 0) << s.name;
            EXPECT_EQ(r.cursor, 0) << s.name;
            EXPECT_TRUE(dbtest::nearlyEqual(r.words, s.words, 0)) << s.name << "\n" << dbtest::dump(r.words);
            ++checked;
        }
        EXPECT_GT(checked, 200);
    }
};

TEST_F(RoundTrip, CompositeFiguresReadBackAsWritten)
{
    // Old angular and diameter dimensions are converted when read, and the
    // converter takes only old linear dimensions: those reads fail with 6.
    roundTrip(1, {{}, {151, 152, 10151, 10152}, {48, 10048}});
}

TEST_F(RoundTrip, StructuredFiguresReadBackAsWritten)
{
    // A coordinate system is made by a7NewCoordSystem: its fields want values
    // its layout does not give, so the store refuses it.
    roundTrip(0, {{1, 10001}, {}, {48, 10048}});
}

TEST_F(RoundTrip, CompositeElementsInBothFormsReadBackWrapped)
{
    // Read wrapped (compose mode 0), with its colour record (mode 0). Stored
    // structured, a composite element is a composite figure holding its
    // parts, so it reads back as itself; stored as a composite, it is the
    // one part of a composite figure.
    a7SetAttrMode(0);
    a7SetComposeDirect(0);
    for (const int32_t composite : {1, 0}) {
        a7SetSkipCheck(composite);
        for (const int32_t code : {48, 10048}) {
            const Words& element = dbtest::sample(code);
            const int32_t id = write(element);
            EXPECT_EQ(m_a4gci2(id), code);
            Words expected = element;
            if (composite) expected.insert(expected.begin(), kv::db::makeHeader(code, int32_t(element.size())));
            const Read r = read(id);
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(r.words, expected) << composite << "\n" << dbtest::dump(r.words);
        }
    }
}

}  // namespace kvdb_roundtrip_test
