// The import of parts, textures and attribute values: the class slots, the
// part names, the rows of a part in a stream, the textures of a stream with
// their bitmap references, textures from image files, the attribute values
// with their translated ids, and the memo elements re-pointed to a new
// attribute record. The parts and texture libraries are recording doubles.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "forms/imageread.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "materials/api.h"
#include "parts/api.h"
#include "hlwa4/namedset.h"
#include "qvf/export.h"
#include "qvf/import.h"
#include "qvf/importparts.h"
#include "qvf_fixture.h"
#include "qvf_stream.h"
#include "shell/api.h"
#include "shell/services.h"

namespace importparts_test {

using qvftest::Stream;
using qvftest::words2;

// ---- the parts library double ----
struct PartsLog {
    // Filled by the doubles installed in SetUp and read by the tests. A test that counts calls
    // first puts a fresh PartsLog here, or clears the lists it checks, so that earlier calls do
    // not show.
    std::vector<int32_t> slots;                            // abSelectDbSlot
    std::vector<std::pair<std::string, int32_t>> classes;  // abFindOrAddClass (name, slot)
    std::map<std::string, int32_t> parts;                  // the name index
    std::vector<std::string> refused;                      // names that do not register
    std::vector<std::string> tried;                        // abRegisterName in order
    struct Param {
        int32_t part, number, code, offset, kind;
        std::string name;
    };
    std::vector<Param> params;
    struct Use {
        int32_t part, figure, number, code;
    };
    std::vector<Use> uses;
};
// At namespace scope because the doubles are lambdas without captures: they can reach static
// storage but nothing of the fixture object. gTex, gAnswers and gPrompts are kept here for the
// same reason.
PartsLog gParts;

// ---- the texture library double: a name index of records, each image a
// figure record (relation 5) holding the words from data word 5 ----
struct Textures {
    // Parallel to records: names[i] belongs to records[i], so the two are appended together.
    std::vector<std::string> names;
    std::vector<int32_t> records;
    int32_t puts = 0;
    int32_t refreshes = 0;
};
Textures gTex;

// ---- the key-in double ----
std::vector<std::string> gAnswers;
// Counts a prompt even when no answer is left, so a cancelled key-in shows up as one prompt.
int32_t gPrompts = 0;

// Makes a real record in the drawing, so that the code under test can link figures and objects to
// what the doubles return. It uses EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
int32_t newRecord()
{
    int32_t r = 0;
    EXPECT_EQ(m_a4ck(&r), 0);
    return r;
}

// Runs the import against a real drawing with the parts, texture and key-in entry points replaced.
// SetUp prepares the base drawing before anything else, and TearDown takes it down last, after the
// doubles are gone. Tests feed either a whole stream through read or single records through
// readOne, then look ids up with get.
class ImportParts : public qvftest::ExchangeDrawing {
protected:
    void SetUp() override
    {
        ExchangeDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        gParts = PartsLog{};
        gTex = Textures{};
        gAnswers.clear();
        gPrompts = 0;
        // Starts from the table in force and replaces single entries, so an entry not named here
        // keeps its function. The materials and shell tables are handled the same way.
        PartsApi parts = kv::parts::api();
        parts.abSelectDbSlot = [](int32_t slot) {
            gParts.slots.push_back(slot);
            return 0;
        };
        // The class id is derived from the slot, for example slot 2 gives 902, so ids from
        // different slots differ.
        parts.abFindOrAddClass = [](const char* name, int32_t length, int32_t slot, int32_t* id) {
            gParts.classes.emplace_back(std::string(name, static_cast<size_t>(length)), slot);
            *id = 900 + slot;
            return 0;
        };
        // Returns 0 whether or not the name is known. Absence is told by an id of 0, not by the
        // return value.
        parts.abFindName = [](const char* name, int32_t length, int32_t* id) {
            const auto it = gParts.parts.find(std::string(name, static_cast<size_t>(length)));
            *id = it == gParts.parts.end() ? 0 : it->second;
            return 0;
        };
        // The name is logged before the refusal check, so tried lists the refused attempts too. A
        // name that registers gets a real record and enters the index, where abFindName finds it
        // from then on.
        parts.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
            const std::string s(name, static_cast<size_t>(length));
            gParts.tried.push_back(s);
            for (const std::string& r : gParts.refused)
                if (r == s) return 2;
            *id = newRecord();
            gParts.parts[s] = *id;
            return 0;
        };
        parts.abParamKindInfo = [](int32_t kind, int32_t* code, int32_t* offset, int32_t* valueKind) {
            // The colour kind only, as the parts library maps it.
            *code = kind == 5 ? 74 : 0;
            *offset = kind == 5 ? 12 : 0;
            *valueKind = kind == 5 ? 25 : 0;
            return kind == 5 ? 0 : 1;
        };
        // The number comes in through the pointer and is left as it was, so the log shows the
        // number the import asked for.
        parts.abDefineParam = [](int32_t part, const char* name, int32_t length, int32_t kind, int32_t code,
                                 int32_t offset, int32_t* number) {
            gParts.params.push_back({part, *number, code, offset, kind, std::string(name, size_t(length))});
            return 0;
        };
        // Mode 0 is the one that records a user of the parameter; another mode is refused with 1
        // and leaves no trace in the log.
        parts.abpgidTwin = [](int32_t mode, int32_t part, int32_t figure, int32_t number, int32_t code, int32_t,
                              int32_t) {
            if (mode != 0) return 1;
            gParts.uses.push_back({part, figure, number, code});
            return 0;
        };
        kv::lateTable<PartsApi>().install(&parts);

        MaterialsApi m = kv::materials::api();
        m.bcSelectTexDb = [] { return 0; };
        // With create other than 1 an unknown name gives record 0 and result 1. With create 1 it
        // is added to both lists, so a second call with that name returns the same record.
        m.bcTexRecordByName = [](const char* name, int32_t length, int32_t create, int32_t* record) {
            const std::string s(name, static_cast<size_t>(length));
            *record = 0;
            for (size_t i = 0; i < gTex.names.size(); ++i)
                if (gTex.names[i] == s) *record = gTex.records[i];
            if (*record == 0 && create == 1) {
                *record = newRecord();
                gTex.names.push_back(s);
                gTex.records.push_back(*record);
            }
            return *record > 0 ? 0 : 1;
        };
        // The length is in doubles and the record holds 32-bit words, hence the factor of two. The
        // first integer lands at data word 5, so in the image of bitmapRef(103), whose integers
        // begin 189, 2, 103, the id sits at data word 7. The bitmap tests read it there.
        m.bcPutTexImage = [](int32_t record, const double* image, int32_t words) {
            ++gTex.puts;
            // A second image for the same record overwrites the figure it already has instead of
            // linking another one under relation 5.
            int32_t figure = m_a4sf1(record, 5);
            if (figure <= 0) {
                figure = newRecord();
                m_a4l(record, 5, figure, 9);
            }
            std::vector<int32_t> ints(static_cast<size_t>(words) * 2);
            std::memcpy(ints.data(), image, ints.size() * 4);
            return m_a4pdn(figure, 5, static_cast<int32_t>(ints.size()), ints.data()) == 0 ? 0 : 1;
        };
        // An index outside the list gives -1, which is how a caller walking the names learns of
        // the end. The name is cut to the room given and gets no terminating zero, so the returned
        // length must be used.
        m.textureName = [](int32_t i, char* name, int32_t room) {
            if (i < 0 || i >= static_cast<int32_t>(gTex.names.size())) return -1;
            const std::string& s = gTex.names[static_cast<size_t>(i)];
            const int32_t n = std::min(static_cast<int32_t>(s.size()), room);
            std::memcpy(name, s.data(), static_cast<size_t>(n));
            return n;
        };
        m.BCZBDP = [] { ++gTex.refreshes; };
        kv::lateTable<MaterialsApi>().install(&m);

        ShellApi shell = kv::shell::api();
        shell.readKeyinLine = [](const char*, const char*, const char*, int32_t, char* buffer, int32_t capacity,
                                 int32_t* length) {
            ++gPrompts;
            // An empty queue stands for the user cancelling: length 0 and result 1. Tests that
            // expect a cancel just leave gAnswers empty.
            if (gAnswers.empty()) {
                *length = 0;
                return 1;
            }
            const std::string a = gAnswers.front();
            gAnswers.erase(gAnswers.begin());
            *length = std::min(static_cast<int32_t>(a.size()), capacity);
            std::memcpy(buffer, a.data(), static_cast<size_t>(*length));
            return 0;
        };
        kv::lateTable<ShellApi>().install(&shell);

        ceRefreshFrameIds();
        // Records passed through readOne carry no version or kind of their own, so the state that
        // a stream opening with version(5).kind(3) would set is put in place by hand, after the
        // frame ids are refreshed.
        kv::qvf::importState().kind = 3;
        kv::qvf::importState().version = 5;
        // The call hands back the setting it replaces. TearDown passes that value in again, so the
        // change does not leak into other tests.
        previousChannel_ = m_azsoflg(9);
    }
    void TearDown() override
    {
        m_azsoflg(previousChannel_);
        setShellServices(nullptr);
        kv::lateTable<ShellApi>().install(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<PartsApi>().install(nullptr);
        ExchangeDrawing::TearDown();
    }
    // The output is captured so that tests can search the messages. gtest allows one stdout
    // capture at a time, so this must not be called while another is open. The result alone does
    // not show that the records were accepted; ceImportFailures has to be checked as well.
    static int32_t read(const Stream& s, std::string* log = nullptr)
    {
        testing::internal::CaptureStdout();
        const int32_t r = ceImportBlock(s.data(), s.size());
        const std::string out = testing::internal::GetCapturedStdout();
        if (log) *log = out;
        return r;
    }
    // Records one at a time, as the file import hands them over.
    static int32_t readOne(const std::vector<double>& record)
    {
        testing::internal::CaptureStdout();
        const int32_t r = ceImportRecords(0, record.data(), static_cast<int32_t>(record.size()));
        testing::internal::GetCapturedStdout();
        return r;
    }
    // Translates a stream id to what the import made of it, or 0 when the id is unknown. In these
    // tests list 1 holds objects, list 2 attribute records, list 3 parts, textures and layers, and
    // list 4 attribute items. A part that was already there is stored with a minus sign, so a
    // non-zero value need not be positive.
    static int32_t get(int32_t list, int32_t key)
    {
        int32_t value = 0;
        return ceWorkListGet(list, key, &value) == 0 ? value : 0;
    }
    // An object made by a stream, as the import makes them.
    int32_t objectOf(const std::vector<double>& elements)
    {
        Stream s;
        s.version(5).kind(3).layerName("QVF1", 21).cell(31).object(elements, 41, 51);
        EXPECT_EQ(read(s), 0);
        return get(1, 41);
    }
    int32_t previousChannel_ = 0;
};

template <typename Build>
std::vector<double> built(Build build)
{
    std::vector<double> b(512);
    int32_t count = 0;
    EXPECT_EQ(build(b.data(), 512, &count), 0);
    b.resize(static_cast<size_t>(count));
    return b;
}

// A record of the code with the payload words.
std::vector<double> record(int32_t code, const std::vector<double>& payload)
{
    // The header word holds the code and the payload length in doubles, without the header itself.
    // A payload of 5 words thus makes a vector of 6.
    std::vector<double> r = {words2(code, static_cast<int32_t>(payload.size()))};
    r.insert(r.end(), payload.begin(), payload.end());
    return r;
}

std::vector<double> text(const std::string& s)
{
    // Rounds up to whole 8-byte words and pads with zeros: 1 byte takes one word, 9 bytes take
    // two. The true length has to travel separately, as textureRecord does in its first payload
    // word.
    std::vector<double> w((s.size() + 7) / 8, 0.0);
    std::memcpy(w.data(), s.data(), s.size());
    return w;
}

// A 30014 record of texture id with the block.
std::vector<double> textureRecord(int32_t id, const std::string& name, const std::vector<double>& block)
{
    // The name's byte length tells the reader where the block begins. For "A" with bitmapRef the
    // payload is 1 + 1 + 3 = 5 words.
    std::vector<double> p = {words2(id, static_cast<int32_t>(name.size()))};
    const std::vector<double> t = text(name);
    p.insert(p.end(), t.begin(), t.end());
    p.insert(p.end(), block.begin(), block.end());
    return record(QVF_TEXTURE_CREATE, p);
}

// A bitmap reference naming the stream id, and a plain texture element.
std::vector<double> bitmapRef(int32_t id) { return {words2(189, 2), words2(id, 0), 0.0}; }
// The second integer of the first word counts the words that follow it, here 2 of the 3. The
// damage test breaks this rule with a count of 9 over a single word.
std::vector<double> plainTexture() { return {words2(72, 2), words2(2, 0), 0.0}; }

// For kind 3 the slot depends on the whole name: "窓" goes to slot 2 while "窓枠", which merely
// begins with it, goes to slot 1. For kind 1 the two names tried both land in slot 4, including
// "窓", which has a slot of its own under kind 3.
TEST_F(ImportParts, ClassesGoToTheSlotOfTheirKind)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t slot;
    } cases[] = {{"窓", 3, 2},   {"扉", 3, 2}, {"ハッチング", 3, 3}, {"柱", 3, 1},
                 {"窓枠", 3, 1}, {"窓", 1, 4}, {"ハッチング", 1, 4}, {"柱", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gParts = PartsLog{};
        kv::qvf::importState().kind = c.kind;
        ASSERT_EQ(ceImportClass(c.name, static_cast<int32_t>(std::strlen(c.name))), 0);
        EXPECT_EQ(gParts.slots, std::vector<int32_t>{c.slot});
        ASSERT_EQ(gParts.classes.size(), 1u);
        EXPECT_EQ(gParts.classes[0].second, c.slot);
    }
    // A slot that cannot be made current makes no class.
    PartsApi parts = kv::parts::api();
    // The copied table still has the recording abFindOrAddClass. That makes the empty class list
    // below meaningful: the call would have been logged had it been made.
    parts.abSelectDbSlot = [](int32_t) { return 116; };
    kv::lateTable<PartsApi>().install(&parts);
    gParts = PartsLog{};
    // Name lengths are in bytes, and this one character takes 3 bytes in UTF-8.
    EXPECT_EQ(ceImportClass("柱", 3), 1);
    EXPECT_TRUE(gParts.classes.empty());
}

// Walks the fallbacks in order: look the name up, register it, register it with _1 added, then
// prompt. For P3 the first two registrations and the answer "bad" are refused and "good" is
// accepted, which makes two prompts.
TEST_F(ImportParts, APartNameIsFoundRenamedOrAskedForAtMostTenTimes)
{
    int32_t part = 0;
    // Found: minus its id, nothing registered.
    gParts.parts["P1"] = 77;
    EXPECT_EQ(ceImportPart("P1", 2, &part), 0);
    EXPECT_EQ(part, -77);
    EXPECT_TRUE(gParts.tried.empty());
    // A refused name tries name_1 before asking.
    gParts.refused = {"P2"};
    EXPECT_EQ(ceImportPart("P2", 2, &part), 0);
    EXPECT_GT(part, 0);
    EXPECT_EQ(gParts.tried, (std::vector<std::string>{"P2", "P2_1"}));
    EXPECT_EQ(gPrompts, 0);
    // Then the answers, until one registers.
    gParts.tried.clear();
    gParts.refused = {"P3", "P3_1", "bad"};
    gAnswers = {"bad", "good"};
    EXPECT_EQ(ceImportPart("P3", 2, &part), 0);
    EXPECT_EQ(gParts.parts["good"], part);
    EXPECT_EQ(gPrompts, 2);
    // Nothing registers: ten prompts, then the part fails.
    gPrompts = 0;
    gParts.refused = {"P4", "P4_1", "x"};
    // Twenty answers are more than the ten prompts allowed, so it is the limit that ends the loop
    // and not an empty queue.
    gAnswers.assign(20, "x");
    EXPECT_EQ(ceImportPart("P4", 2, &part), 1);
    EXPECT_EQ(gPrompts, 10);
    EXPECT_EQ(part, 0);
    // A cancelled key-in ends at once; so does an over-long name.
    gPrompts = 0;
    gAnswers.clear();
    gParts.refused = {"P5", "P5_1"};
    EXPECT_EQ(ceImportPart("P5", 2, &part), 1);
    EXPECT_EQ(gPrompts, 1);
    const std::string longName(199, 'n');
    // The double would accept this name with _1 added, so the failure without a prompt comes from
    // the length and not from a refusal.
    gParts.refused = {longName};
    gPrompts = 0;
    EXPECT_EQ(ceImportPart(longName.data(), 199, &part), 1);
    EXPECT_EQ(gPrompts, 0);
}

// The stream refers to its own ids, 61 for the part and 41 for the object. The records that link
// them or define a parameter therefore follow the records that introduce those ids, and everything
// lies between the part's start and its end.
TEST_F(ImportParts, APartOfTheStreamHoldsItsObjectAndParameters)
{
    const std::string cls = "柱";
    Stream s;
    s.version(5).kind(3).layerName("QVF1", 21).cell(31);
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobks(cls.data(), 3, b, c, n); });
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobstart("COL", 3, 61, b, c, n); });
    s.object(qvftest::segment(0), 41, 51);
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobux(61, 41, b, c, n); });
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobpst(61, 3, 5, "COLOUR", 6, b, c, n); });
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobzpst(61, 41, 5, 3, 5, b, c, n); });
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobend("COL", 3, 61, b, c, n); });
    std::string log;
    ASSERT_EQ(read(s, &log), 0) << log;
    // A record that fails is counted while the block still returns 0, so the failure count is
    // checked apart from the result.
    EXPECT_EQ(ceImportFailures(), 0) << log;
    const int32_t part = get(3, 61), object = get(1, 41);
    ASSERT_GT(part, 0);
    ASSERT_GT(object, 0);
    EXPECT_EQ(gParts.parts["COL"], part);
    // Membership is linked from both ends: relation 8 leads from the part to the object and
    // relation 7 from the object back to the part.
    EXPECT_EQ(m_a4sf1(part, 8), object);
    EXPECT_EQ(m_a4sf1(object, 7), part);
    ASSERT_EQ(gParts.params.size(), 1u);
    EXPECT_EQ(gParts.params[0].part, part);
    EXPECT_EQ(gParts.params[0].number, 3);
    EXPECT_EQ(gParts.params[0].code, 74);  // kind 5 drives the colour
    EXPECT_EQ(gParts.params[0].name, "COLOUR");
    ASSERT_EQ(gParts.uses.size(), 1u);
    // The user of a parameter is the object's figure, reached through relation 5, and not the
    // object record itself.
    EXPECT_EQ(gParts.uses[0].figure, m_a4sf1(object, 5));
    EXPECT_EQ(gParts.uses[0].number, 3);
    EXPECT_EQ(kv::qvf::importState().partSkip, 0);
}

// The name is found in the index, so the id is stored negated and the records up to the part's end
// are passed over. Object 41 lies inside and is not made; object 42 comes after the end and is.
TEST_F(ImportParts, AnExistingPartSkipsItsContents)
{
    gParts.parts["COL"] = newRecord();
    Stream s;
    s.version(5).kind(3).layerName("QVF1", 21).cell(31);
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobstart("COL", 3, 61, b, c, n); });
    s.object(qvftest::segment(0), 41, 51);
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobux(61, 41, b, c, n); });
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobend("COL", 3, 61, b, c, n); });
    s.object(qvftest::segment(500), 42, 52);
    ASSERT_EQ(read(s), 0);
    EXPECT_EQ(get(3, 61), -gParts.parts["COL"]);
    EXPECT_EQ(get(1, 41), 0);  // never made
    EXPECT_GT(get(1, 42), 0);  // after the part's end, read again
    EXPECT_EQ(kv::qvf::importState().partSkip, 0);
}

// Both automatic names are refused and no answer is queued, so the single prompt is cancelled and
// the part fails. The object inside is dropped without being counted, which leaves exactly one
// failure for the whole stream.
TEST_F(ImportParts, APartThatGetsNoNameFailsAndDropsWhatItHolds)
{
    gParts.refused = {"COL", "COL_1"};
    Stream s;
    s.version(5).kind(3).layerName("QVF1", 21).cell(31);
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobstart("COL", 3, 61, b, c, n); });
    s.object(qvftest::segment(0), 41, 51);
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmobend("COL", 3, 61, b, c, n); });
    std::string log;
    ASSERT_EQ(read(s, &log), 0);
    EXPECT_EQ(ceImportFailures(), 1);
    EXPECT_NE(log.find("部品生成エラー L1120"), std::string::npos);
    EXPECT_EQ(get(1, 41), 0);
    EXPECT_EQ(gPrompts, 1);
}

// ceTexturePending has two forms. While the first reference alone is waiting it gives minus the
// record of the texture that holds it. Once a second one joins it gives a count, and it stays a
// count on the way down: 2, then 1, then 0.
TEST_F(ImportParts, BitmapReferencesToLaterTexturesArePendingUntilTheyArrive)
{
    ASSERT_EQ(readOne(textureRecord(101, "A", bitmapRef(103))), 0);
    const int32_t a = get(3, 101);
    ASSERT_GT(a, 0);
    EXPECT_EQ(ceTexturePending(), -a);
    ASSERT_EQ(readOne(textureRecord(102, "B", bitmapRef(104))), 0);
    EXPECT_EQ(ceTexturePending(), 2);
    ASSERT_EQ(readOne(textureRecord(103, "C", plainTexture())), 0);
    EXPECT_EQ(ceTexturePending(), 1);
    ASSERT_EQ(readOne(textureRecord(104, "D", plainTexture())), 0);
    EXPECT_EQ(ceTexturePending(), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    const int32_t b = get(3, 102), c = get(3, 103), d = get(3, 104);
    // Each reference names the record that arrived, and the two are linked.
    EXPECT_EQ(m_a4gd(m_a4sf1(a, 5), 7), c);
    // Data word 7 is the third integer of the stored image, where the stream id stood. It must now
    // hold the record id in the drawing.
    EXPECT_EQ(m_a4gd(m_a4sf1(b, 5), 7), d);
    // Relation 20 leads from the texture referred to back to the one that refers to it; relation
    // 21 leads the other way.
    EXPECT_EQ(m_a4sf1(c, 20), a);
    EXPECT_EQ(m_a4sf1(a, 21), c);
    EXPECT_EQ(m_a4sf1(d, 20), b);
    // A reference to a texture read before is fixed at once.
    ASSERT_EQ(readOne(textureRecord(105, "E", bitmapRef(103))), 0);
    EXPECT_EQ(ceTexturePending(), 0);
    EXPECT_EQ(m_a4gd(m_a4sf1(get(3, 105), 5), 7), c);
}

TEST_F(ImportParts, TexturesOfTheStreamKeepExistingOnesAndRefuseDamage)
{
    // A name the library has keeps its texture and data.
    ASSERT_EQ(readOne(textureRecord(101, "A", plainTexture())), 0);
    const int32_t puts = gTex.puts;
    ceImportFailuresReset();
    // Had the block been read, its reference to the unknown id 999 would be pending. The pending
    // value of 0 shows that it was ignored along with the rest of the new data.
    ASSERT_EQ(readOne(textureRecord(106, "A", bitmapRef(999))), 0);
    EXPECT_EQ(get(3, 106), get(3, 101));
    EXPECT_EQ(gTex.puts, puts);
    EXPECT_EQ(ceTexturePending(), 0);
    // A repeated stream id, a block whose count runs past the record, and a
    // bitmap naming an internal file the stream did not carry.
    const std::vector<double> bitmap = {words2(110, 7), 0, 0, words2(-5, 0), 0, 0, 0, words2(42, 0)};
    // The first case uses the new name "Z", so its refusal is due to the repeated id 101 and not
    // to a name already in the library.
    const std::vector<std::vector<double>> bad = {
        textureRecord(101, "Z", plainTexture()),
        textureRecord(107, "Y", {words2(72, 9), 0.0}),
        textureRecord(108, "X", bitmap),
    };
    for (const auto& r : bad) {
        ceImportFailuresReset();
        EXPECT_EQ(readOne(r), 0);
        EXPECT_EQ(ceImportFailures(), 1);
    }
    // Just "A" is left, so none of the refused records added a name to the library before it was
    // turned down.
    EXPECT_EQ(gTex.names.size(), 1u);
}

class TempDir {
public:
    TempDir()
    {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char t[] = "/tmp/kvqvfimgXXXXXX";
        path_ = mkdtemp(t);
    }
    ~TempDir()
    {
        // rmdir removes nothing but an empty directory, so the picture goes first. In a run that
        // made no picture the failed remove is simply ignored.
        std::remove((path_ + "/one.bmp").c_str());
        rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A 1 x 1 24-bit BMP of one blue pixel.
std::vector<unsigned char> tinyBmp()
{
    // 58 bytes are the 14 of the file header, the 40 of the info header and one pixel row of 3
    // bytes padded to 4. The pixels start at 14 + 40 = 54, and blue comes first within a pixel, so
    // setting byte 54 gives blue.
    std::vector<unsigned char> b(58, 0);
    // Copies the bytes because fields at offsets such as 2 and 10 are not aligned for a 32-bit
    // store.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 58);
    put32(10, 54);
    put32(14, 40);
    put32(18, 1);
    put32(22, 1);
    b[26] = 1;
    b[28] = 24;
    put32(34, 4);
    b[54] = 255;
    return b;
}

TEST_F(ImportParts, ATextureFileMustBeARegularPicture)
{
    int32_t texture = 0;
    const TempDir dir;
    // A directory, a device and an absent file share result 2. /dev/zero never reaches an end of
    // file, so the check for a regular file has to come before any attempt to read it whole.
    for (const std::string& path : {dir.path(), std::string("/dev/zero"), dir.path() + "/absent.bmp"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ceitex(path.data(), static_cast<int32_t>(path.size()), "T", 1, &texture), 2);
        EXPECT_EQ(gTex.puts, 0);
    }
    const std::string longPath(256, 'p');
    EXPECT_EQ(ceitex(longPath.data(), 256, "T", 1, &texture), 1);
    const std::string file = dir.path() + "/one.bmp";
    const std::vector<unsigned char> bmp = tinyBmp();
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
    int32_t w = 0, h = 0, bits = 0, row = 0, dib = 0;
    // Read through the image library when the build has one.
    if (biImageInfo(file.c_str(), nullptr, &w, &h, &bits, &row, &dib) == 0) {
        EXPECT_EQ(ceitex(file.data(), static_cast<int32_t>(file.size()), "T", 1, &texture), 0);
        EXPECT_EQ(gTex.puts, 1);
        EXPECT_GT(texture, 0);
    }
}

}  // namespace importparts_test

namespace importparts_test {

// Lays out an entry as item, byte count and value words. The count follows from the value unless
// one is given, which lets a test claim more than it supplies: entry(500, {1}, 400) announces 100
// words and carries one.
std::vector<int32_t> entry(int32_t item, const std::vector<int32_t>& value, int32_t bytes = -1)
{
    std::vector<int32_t> e = {item, bytes >= 0 ? bytes : static_cast<int32_t>(value.size() * 4)};
    e.insert(e.end(), value.begin(), value.end());
    return e;
}

struct Value {
    int32_t item;
    int32_t bytes;
    std::vector<int32_t> words;
    bool operator==(const Value&) const = default;
};

// The entries of an attribute record's data words.
std::vector<Value> valuesOf(int32_t record)
{
    // The buffer below is one word longer than the data, so it is never empty, even for a record
    // of size 0.
    const int32_t n = m_a4gdsz(record);
    std::vector<int32_t> d(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, d.data(), &got);
    std::vector<Value> out;
    for (int32_t p = 0; p + 2 <= got;) {
        // The count is in bytes and the value fills whole words, so it is rounded up: 20 bytes
        // take 5 words, 5 bytes would take 2. The next entry starts after the padded value.
        const int32_t words = (d[size_t(p) + 1] + 3) / 4;
        // Stops at item 0 or at an entry that would run past the words read, so damaged data gives
        // a shorter list instead of a read beyond the buffer.
        if (d[size_t(p)] == 0 || p + 2 + words > got) break;
        out.push_back(
            {d[size_t(p)], d[size_t(p) + 1], std::vector<int32_t>(d.begin() + p + 2, d.begin() + p + 2 + words)});
        p += 2 + words;
    }
    return out;
}

// Adds an object to store values on and fills the id lists by hand, as an earlier part of a stream
// would have done. Stream object 43, item 500, layer 7 and record 70 are known; the tests rely on
// other ids being unknown.
class AttributeValues : public ImportParts {
protected:
    void SetUp() override
    {
        ImportParts::SetUp();
        // A segment drawn on layer L1: its values go to the layer's set.
        int32_t cell = 0;
        const int32_t made = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
        ASSERT_TRUE(made == 0 || made == 10) << made;
        auto s = segment(5000);
        ASSERT_EQ(b0cokl(cell, s.data(), 7, &object_), 0);
        ASSERT_EQ(cekput(1, 43, object_), 0);
        ASSERT_EQ(arDefineNew("数量", static_cast<int32_t>(std::strlen("数量")), 3, &item_), 0);
        ASSERT_GT(item_, 0);
        // Item ids are kept under their negated stream number, so item 500 of an entry is looked
        // up as -500.
        ASSERT_EQ(cekput(4, -500, item_), 0);
        // The layer is held as -55, yet a stored value names it as 55, as the test of known layers
        // shows.
        ASSERT_EQ(cekput(3, 7, -55), 0);
        ASSERT_EQ(cekput(2, 70, 4321), 0);
    }
    // ceizst in mode 0 on the object: the two leading integers, then the entries.
    int32_t store(const std::vector<std::vector<int32_t>>& entries, int32_t* record)
    {
        // The first integer names the attribute record in the stream; the row test puts 88 there
        // and finds the record under that id.
        std::vector<int32_t> ints = {0, 0};
        for (const auto& e : entries) ints.insert(ints.end(), e.begin(), e.end());
        testing::internal::CaptureStdout();
        const int32_t r = ceizst(0, object_, ints.data(), static_cast<int32_t>(ints.size()), record);
        log_ = testing::internal::GetCapturedStdout();
        return r;
    }
    int32_t object_ = 0, item_ = 0;
    std::string log_;
};

// Ids are translated or dropped, not copied as they are. Item 500 becomes item_ and record 70
// becomes 4321, while item 600 and record 999 vanish. The value of 49008 holds two 5-word items
// with the unknown layers 8 and 9, so both go and the entry stays with 0 bytes. The store still
// returns 0, since an unknown id is no error.
TEST_F(AttributeValues, EntriesAreStoredOnlyWithIdsTheReadTranslated)
{
    int32_t record = 0;
    ASSERT_EQ(store({entry(500, {123}), entry(600, {9}),
                     // Two layers the read does not know: the list stays, empty.
                     entry(49008, {8, 0, 2, 0, 0, 9, 0, 0, 0, 0}),
                     // A record id the read does not know drops the list.
                     entry(49010, {999}), entry(49010, {70})},
                    &record),
              0);
    ASSERT_GT(record, 0);
    EXPECT_EQ(m_a4sf1(object_, 6), record);
    // Counts the entries that were kept: three of the five given.
    EXPECT_EQ(m_a4gci1(record), 3);
    EXPECT_EQ(valuesOf(record), (std::vector<Value>{{item_, 4, {123}}, {49008, 0, {}}, {49010, 4, {4321}}}));
    EXPECT_NE(log_.find("レイヤーがいない"), std::string::npos);  // the absent shown layer
    // Filed in the layer's attribute set, which lists the items.
    int32_t set = 0, holder = 0;
    m_a5iqsi("+&L1属性", -1, &set);
    ASSERT_GT(set, 0);
    m_a4ss(record, &holder);
    EXPECT_EQ(holder, set);
    std::vector<int32_t> list(4, 0);
    int32_t got = 0;
    ASSERT_EQ(m_a4gdsz(set), 4);
    m_a4gdn(set, 1, 4, list.data(), &got);
    EXPECT_EQ(list, (std::vector<int32_t>{3, item_, 49008, 49010}));
}

TEST_F(AttributeValues, KnownLayersAreRenamedAndDamagedValuesDropped)
{
    int32_t record = 0;
    // Ten words make two 5-word items. Layer 7 is known and becomes 55; layer 8 is not, so its
    // item goes and 40 bytes shrink to 20.
    ASSERT_EQ(store({entry(49008, {7, 1, 0, 2, 3, 8, 0, 0, 0, 0})}, &record), 0);
    EXPECT_EQ(valuesOf(record), (std::vector<Value>{{49008, 20, {55, 1, 0, 2, 3}}}));
    // Not whole 5-word items; a 49009 item running past its value; a count
    // past the integers given: dropped, reported, and the record counts.
    struct Case {
        const char* what;
        std::vector<int32_t> e;
    } cases[] = {
        {"49008 of 6 words", entry(49008, {7, 0, 0, 0, 0, 1})},
        {"49009 item past the value", entry(49009, {7, 3, 1, 2})},
        {"bytes past the integers", entry(500, {1}, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t other = 0;
        EXPECT_EQ(store({c.e}, &other), 3);
        EXPECT_NE(log_.find("ceizst error"), std::string::npos);
        EXPECT_EQ(other, record);  // the object's record of class 0 again
    }
    // The earlier value is still there word for word, so an entry that is refused does not disturb
    // what the record already held.
    EXPECT_EQ(valuesOf(record), (std::vector<Value>{{49008, 20, {55, 1, 0, 2, 3}}}));
}

TEST_F(AttributeValues, TheRowNamesTheRecordForLaterRecords)
{
    // As the writer lays 30018 out: the count names the entries only.
    const std::vector<int32_t> e = entry(500, {77});
    std::vector<int32_t> ints = {88, 0};
    ints.insert(ints.end(), e.begin(), e.end());
    // Three integers for the entry; the two leading ones are not counted. With them there are 5,
    // which fill 3 doubles, the last half being zero.
    std::vector<double> payload = {words2(43, static_cast<int32_t>(e.size()))};
    std::vector<double> w((ints.size() + 1) / 2, 0.0);
    std::memcpy(w.data(), ints.data(), ints.size() * 4);
    payload.insert(payload.end(), w.begin(), w.end());
    ceImportFailuresReset();
    ASSERT_EQ(readOne(record(QVF_ATTRIBUTE_SET, payload)), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    const int32_t made = get(2, 88);
    ASSERT_GT(made, 0);
    EXPECT_EQ(valuesOf(made), (std::vector<Value>{{item_, 4, {77}}}));
    // An object the read does not know.
    payload[0] = words2(4242, static_cast<int32_t>(e.size()));
    // Stream id 4242 is in no object list, so the record is counted as a failure while the call
    // itself returns 0.
    ASSERT_EQ(readOne(record(QVF_ATTRIBUTE_SET, payload)), 0);
    EXPECT_EQ(ceImportFailures(), 1);
}

}  // namespace importparts_test

namespace importparts_test {

// An object whose figure is a memo union with a bitmap box showing the
// value [record, item] of the stream.
std::vector<double> memoFigure(int32_t record, int32_t item)
{
    float size[2] = {20, 10};
    double packed = 0;
    std::memcpy(&packed, size, 8);
    // The counts nest: 19 words follow the outer header, and 14 follow the inner one, namely the
    // packed size, 12 frame values and the closing pair. That makes 20 words in all, with the pair
    // at index 19, where memoBox reads it.
    std::vector<double> w = {words2(49, 19), words2(2, 3), 0, 0, 0, words2(51, 14), packed};
    // Read as four triples: a zero point followed by the three unit axes.
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    w.insert(w.end(), frame, frame + 12);
    w.push_back(words2(record, item));
    return w;
}

std::pair<int32_t, int32_t> memoBox(int32_t object)
{
    std::vector<double> s(256);
    int32_t length = 0, cursor = 0;
    EXPECT_EQ(a7ReadFigure(m_a4sf1(object, 5), s.data(), 256, &length, &cursor), 0);
    EXPECT_EQ(length, 20);
    int32_t v[2] = {};
    // A figure of another length leaves the pair at zero, so the comparison in the test fails
    // rather than reading a word that is something else.
    if (length == 20) std::memcpy(v, &s[19], 8);
    return {v[0], v[1]};
}

TEST_F(ImportParts, AMemoBoxOfANewAttributeRecordNamesItAndTheNewItem)
{
    const int32_t object = objectOf(memoFigure(88, 500));
    ASSERT_GT(object, 0);
    int32_t item = 0;
    ASSERT_EQ(arDefineNew("数量", static_cast<int32_t>(std::strlen("数量")), 3, &item), 0);
    ASSERT_EQ(cekput(4, -500, item), 0);
    // Another stream record's box is left alone.
    const std::pair<int32_t, int32_t> before = memoBox(object);
    EXPECT_EQ(before, std::make_pair(88, 500));
    // The box names record 88, so a call for record 89 finds nothing to change. This shows that
    // the stream id is compared before the box is rewritten.
    ASSERT_EQ(ceizkc0(object, 89, 4242), 0);
    EXPECT_EQ(memoBox(object), before);
    // The attribute record the stream relates to the object.
    Stream s;
    s.inf(10, 88).relate(41, 6, 88, 0);
    // The first two words are the record that introduces 88 and the rest is the relation to object
    // 41, so the two go in separately. Object 41 is still known from the earlier read.
    ASSERT_EQ(readOne(std::vector<double>(s.words().begin(), s.words().begin() + 2)), 0);
    ASSERT_EQ(readOne(std::vector<double>(s.words().begin() + 2, s.words().end())), 0);
    const int32_t made = get(2, 88);
    ASSERT_GT(made, 0);
    EXPECT_EQ(m_a4sf1(object, 6), made);
    // Both halves are translated: 88 becomes the record just made, and 500 becomes the item
    // registered under -500.
    EXPECT_EQ(memoBox(object), std::make_pair(made, item));
}

}  // namespace importparts_test

namespace importparts_test {

// A figure-parameter part written by the export and read back: a new part
// of the same name holding a copy of its object, with its parameter
// defined again and the copy's figure marked as its user.
TEST_F(ImportParts, AnExportedPartReadsBackWithItsObjectAndParameter)
{
    const int32_t object = objectOf(qvftest::segment(0));
    ASSERT_GT(object, 0);
    int32_t part = newRecord();
    // The name is given in the drawing and not in the double's index. The import therefore does
    // not find COLX and makes a new part; with the name in gParts.parts it would skip the
    // contents.
    ASSERT_EQ(m_a5pnam(part, "COLX", 4), 0);
    m_a4pci3(part, 1);
    m_a4l(part, 8, object, 7);
    // Static so that the lambda without captures further down can use it.
    static int32_t figure = 0;
    figure = m_a4sf1(object, 5);
    // Taken from the table in force, so the recording entries of the fixture stay. The checks on
    // params and uses after the import depend on them.
    PartsApi parts = kv::parts::api();
    parts.abPartParamNumbers = [](int32_t, int32_t* numbers, int32_t, int32_t* count, int32_t* cursor) {
        numbers[0] = 3;
        *count = 1;
        *cursor = 0;
    };
    parts.abPartParamDef = [](int32_t, int32_t, char* name, int32_t, int32_t* length, int32_t* kind) {
        std::memcpy(name, "COLOUR", 6);
        *length = 6;
        *kind = 5;
        return int32_t{0};
    };
    parts.abParamFigureNext = [](int32_t, int32_t, int32_t* f, int32_t* relation, int32_t* state) {
        *f = *state == 0 ? figure : 0;
        *relation = 5;
        *state = 0;
        return int32_t{0};
    };
    kv::lateTable<PartsApi>().install(&parts);

    std::vector<double> area(20000);
    ceRefreshFrameIds();
    kv::qvf::importState().kind = 3;
    // The export writes into the caller's area, sized in doubles. The version, kind and part
    // follow the initialisation, and the closing call reports how many words were used; the area
    // is cut to that length before it is read back.
    ASSERT_EQ(m_cdoini2(area.data(), static_cast<int32_t>(area.size())), 0);
    ASSERT_EQ(m_cdover(5), 0);
    ASSERT_EQ(m_cdodim(3), 0);
    ASSERT_EQ(ceobux(part), 0);
    int32_t n = 0;
    m_cdotrm2(&n);
    ceKeySetsDrop();
    area.resize(static_cast<size_t>(n));

    ceRefreshFrameIds();
    kv::qvf::importState().kind = 3;
    // Cleared just before the import so that the counts of one below belong to the read-back
    // alone.
    gParts.params.clear();
    gParts.uses.clear();
    testing::internal::CaptureStdout();
    ASSERT_EQ(ceImportBlock(area.data(), n), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ceImportFailures(), 0) << log;
    const int32_t copy = gParts.parts["COLX"];
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, part);
    const int32_t member = m_a4sf1(copy, 8);
    ASSERT_GT(member, 0);
    // The member has to be a copy. The same object here would mean that the new part was linked to
    // the original's contents.
    EXPECT_NE(member, object);
    ASSERT_EQ(gParts.params.size(), 1u);
    EXPECT_EQ(gParts.params[0].part, copy);
    EXPECT_EQ(gParts.params[0].number, 3);
    EXPECT_EQ(gParts.params[0].name, "COLOUR");
    ASSERT_EQ(gParts.uses.size(), 1u);
    EXPECT_EQ(gParts.uses[0].part, copy);
    EXPECT_EQ(gParts.uses[0].figure, m_a4sf1(member, 5));
    EXPECT_EQ(kv::qvf::importState().partSkip, 0);
}

}  // namespace importparts_test
