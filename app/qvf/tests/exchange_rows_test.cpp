// The records around the objects: options and their keys, sheet groups,
// sets, keyed relations, internal files, and what the figures of an older
// stream or with set members become.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/streamcheck.h"
#include "db/intfile.h"
#include "db/kindtables.h"
#include "db/options.h"
#include "db/services.h"
#include "db/setcopy.h"
#include "db/setstore.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "layers/sheet.h"
#include "qvf/import.h"
#include "qvf_fixture.h"
#include "qvf_stream.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "view/services.h"
#include "view/subst.h"

namespace exchange_rows_test {

using qvftest::Stream;
using qvftest::words2;

// Text bytes padded to whole words.
std::vector<double> textWords(const std::string& text)
{
    // The size is rounded up to whole words: 7 bytes give 1 word, 9 bytes give 2, and the unused
    // bytes stay zero. Empty text gives no words at all.
    std::vector<double> w((text.size() + 7) / 8, 0.0);
    if (!text.empty()) std::memcpy(w.data(), text.data(), text.size());
    return w;
}

// A 30035 record: number, name, contents (bytes as given; byteCount the
// byte count the record claims).
std::vector<double> internalFile(int32_t number, const std::string& name, const std::vector<int32_t>& ints,
                                 int32_t byteCount = -1)
{
    const std::vector<double> n = textWords(name);
    std::vector<double> data((ints.size() * 4 + 7) / 8, 0.0);
    if (!ints.empty()) std::memcpy(data.data(), ints.data(), ints.size() * 4);
    // The head counts the words after itself: two fixed words, the name and the contents. For
    // "tex.bmp" with three integers that is 2 + 1 + 2 = 5, a record of 6 words. The byteCount
    // argument changes only the claimed size, so 400 with one integer makes a record whose
    // contents are cut short.
    std::vector<double> r = {words2(QVF_INTERNAL_FILE, static_cast<int32_t>(2 + n.size() + data.size())),
                             words2(number, byteCount >= 0 ? byteCount : static_cast<int32_t>(ints.size() * 4)),
                             words2(static_cast<int32_t>(name.size()), 0)};
    r.insert(r.end(), n.begin(), n.end());
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

// A 30032 record of set s with the members.
std::vector<double> setRecord(int32_t s, const std::vector<int32_t>& members)
{
    // Members are packed two to a word, so three members take 2 words and the head count is 3. A
    // negative member stands for a set of the stream, as -91 does for set 91.
    std::vector<double> data((members.size() * 4 + 7) / 8, 0.0);
    if (!members.empty()) std::memcpy(data.data(), members.data(), members.size() * 4);
    std::vector<double> r = {words2(QVF_SET_CREATE, static_cast<int32_t>(1 + data.size())),
                             words2(s, static_cast<int32_t>(members.size()))};
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

// Whether the diagnostics hold the line "text = value".
bool hasLine(const std::string& log, const std::string& text, int32_t value)
{
    // Each occurrence of the text is tried until one is followed by "=" and the value. Spaces
    // around the sign are skipped, but the rest of the line must equal the number exactly, so 5
    // does not match "= 50". A last line without a newline is also accepted.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        size_t p = at + text.size();
        while (p < log.size() && log[p] == ' ') ++p;
        if (p >= log.size() || log[p] != '=') continue;
        ++p;
        while (p < log.size() && log[p] == ' ') ++p;
        const size_t end = log.find('\n', p);
        if (log.substr(p, end == std::string::npos ? std::string::npos : end - p) == std::to_string(value)) return true;
    }
    return false;
}

// Half 0 is the first four bytes of the word in memory and half 1 the last four, the same order in
// which floats() stores a and b.
float floatAt(const double& word, int half)
{
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const char*>(&word) + 4 * half, 4);
    return f;
}
double floats(float a, float b)
{
    double d = 0;
    std::memcpy(&d, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&d) + 4, &b, 4);
    return d;
}

// Streams are handed to ceImportBlock in memory, without a file. The maps from stream numbers to
// drawing ids outlast a read, which lets a test look up what was made, plant entries with cekput
// beforehand or refer to them from a second stream.
class Rows : public qvftest::ExchangeDrawing {
protected:
    void SetUp() override
    {
        ExchangeDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        ceRefreshFrameIds();
        // Most streams here carry no kind record, so the kind they are read into is set in
        // advance.
        kv::qvf::importState().kind = 3;
        previousChannel_ = m_azsoflg(9);
    }
    void TearDown() override
    {
        m_azsoflg(previousChannel_);
        ExchangeDrawing::TearDown();
    }
    // The return value covers the read as a whole. A record that is refused still leaves it 0 and
    // shows up in ceImportFailures(), so tests check both. The captured output is passed on
    // through log for tests that look for a diagnostic.
    static int32_t read(const Stream& s, std::string* log = nullptr)
    {
        testing::internal::CaptureStdout();
        const int32_t r = ceImportBlock(s.data(), s.size());
        const std::string out = testing::internal::GetCapturedStdout();
        if (log) *log = out;
        return r;
    }
    // A missing entry reads as 0. The tests look up objects in list 1, figures in list 2, sheet
    // groups in list 3 and sets in list 4, where the keys are negative. A negative value for a
    // group means that the drawing already had it.
    static int32_t get(int32_t list, int32_t key)
    {
        int32_t value = 0;
        return ceWorkListGet(list, key, &value) == 0 ? value : 0;
    }
    static std::string optionName(int32_t option)
    {
        char text[64] = {};
        int32_t n = 0;
        return b4OptName(option, text, 64, &n) == 0 ? std::string(text, static_cast<size_t>(n)) : "(none)";
    }
    // A failed lookup gives -1, which keeps it apart from a successful one that reports key 0.
    static int32_t currentKey(int32_t option)
    {
        int32_t key = 0;
        return b4OptCurrent(option, &key) == 0 ? key : -1;
    }
    // EXPECT is used because a gtest ASSERT cannot return from a function that yields a value. A
    // negative length becomes an empty result, so callers check the size before they index.
    static std::vector<double> stored(int32_t figure)
    {
        std::vector<double> out(256);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 256, &length, &cursor), 0);
        out.resize(static_cast<size_t>(std::max(length, 0)));
        return out;
    }
    // A stream of one figure (30104 id 51) at the given version.
    static Stream figureStream(int32_t version, const std::vector<double>& elements)
    {
        Stream s;
        s.version(version);
        // The head counts the id word as well as the elements, while the second half of the id
        // word counts the elements alone: 20 elements give 21 and 20.
        std::vector<double> r = {words2(QVF_FIGURE_CREATE, static_cast<int32_t>(elements.size() + 1)),
                                 words2(51, static_cast<int32_t>(elements.size()))};
        r.insert(r.end(), elements.begin(), elements.end());
        return std::move(s.raw(r));
    }
    int32_t previousChannel_ = 0;
};

Stream& option(Stream& s, int32_t id, const std::string& text)
{
    // Stream::add supplies the buffer, its capacity and the place for the word count. The builders
    // differ in argument order: this one takes the text before the id, m_cdmoopk the id before the
    // text.
    return s.add([&](void* b, int32_t c, int32_t* n) {
        return m_cdmoop(text.data(), static_cast<int32_t>(text.size()), id, b, c, n);
    });
}
Stream& optionKey(Stream& s, int32_t id, int32_t key, const std::string& text)
{
    return s.add([&](void* b, int32_t c, int32_t* n) {
        return m_cdmoopk(id, text.data(), static_cast<int32_t>(text.size()), key, b, c, n);
    });
}
Stream& optionCurrent(Stream& s, int32_t id, int32_t key)
{
    return s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmoopcur(id, key, b, c, n); });
}

TEST_F(Rows, OptionsOfTheStreamAreMadeWithTheirKeysAndCurrentKey)
{
    Stream s;
    s.version(5);
    option(s, 7, "DOOR");
    optionKey(s, 7, 1, "A");
    optionKey(s, 7, 2, "B");
    // Key 2 is not the first one made, so the check on option 7 would fail if the record were
    // ignored and the first key stayed current.
    optionCurrent(s, 7, 2);
    option(s, 8, "WINDOW");
    optionKey(s, 8, 4, "W");
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    EXPECT_EQ(optionName(7), "DOOR");
    EXPECT_EQ(currentKey(7), 2);
    // Without a current-key record the first key made is current.
    EXPECT_EQ(optionName(8), "WINDOW");
    EXPECT_EQ(currentKey(8), 4);
    char text[8] = {};
    int32_t n = 0;
    ASSERT_EQ(b4OptKeyText(7, 1, text, 8, &n), 0);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), "A");
}

TEST_F(Rows, AnOptionTheDrawingHasKeepsItsTextKeysAndCurrentKey)
{
    // The drawing's option differs from the stream's in name, in the text of key 1 and in the
    // current key, so each of the checks below can tell which side won. Only key 2, which the
    // drawing lacks, is taken over. The clash is reported as L1330 but not counted as a failure.
    ASSERT_EQ(b4OptCreate(7, "OLD", 3), 0);
    ASSERT_EQ(b4OptKeyAdd(7, 1, "X", 1), 0);
    ASSERT_EQ(b4OptSetCurrent(7, 1), 0);
    Stream s;
    s.version(5);
    option(s, 7, "DOOR");
    optionKey(s, 7, 1, "A");
    optionKey(s, 7, 2, "B");
    optionCurrent(s, 7, 2);
    std::string log;
    EXPECT_EQ(read(s, &log), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    EXPECT_EQ(optionName(7), "OLD");
    EXPECT_EQ(currentKey(7), 1);
    char text[8] = {};
    int32_t n = 0;
    ASSERT_EQ(b4OptKeyText(7, 1, text, 8, &n), 0);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), "X");
    EXPECT_EQ(b4OptKeyText(7, 2, text, 8, &n), 0);  // a new key is added
    EXPECT_NE(log.find("L1330"), std::string::npos) << log;
}

TEST_F(Rows, ASheetTheStreamMakesGetsItsMenuEntriesAndAnExistingOneDoesNot)
{
    // The hook is a lambda without captures, so it can reach the list only because the list is
    // static. Being static it also survives the test, hence the clear.
    static std::vector<int32_t> added;
    added.clear();
    kv::shell::ShellFileMenuHooks menus{};
    menus.updateSheetEntries = [](int32_t mode, int32_t, int32_t sheet, int32_t) {
        if (mode == 1) added.push_back(sheet);
    };
    kv::shell::setShellFileMenuHooks(&menus);
    // The sheet's paper is A4 landscape; its frame figure is not wanted here.
    ViewServices view{};
    awSetViewServices(&view);
    SheetNoPaperFrame = 1;
    kv::qvf::importState().kind = 1;
    const double system[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Scale 1/50, A4 landscape: the sheet parameters of a stream's sheet.
    const int32_t params[7] = {50, 4, 2, 10, 10, 10, 10};
    int32_t made = 0;
    ASSERT_EQ(ceigrc("QS1", 3, 0.0, system, params, 7, &made), 0);
    ASSERT_GT(made, 0);
    EXPECT_EQ(added, std::vector<int32_t>{made});
    int32_t again = 0;
    // Result 10 says that the sheet already exists. Its id is still returned, and the hook is not
    // called again, so the list keeps its single entry.
    EXPECT_EQ(ceigrc("QS1", 3, 0.0, system, params, 7, &again), 10);
    EXPECT_EQ(again, made);
    EXPECT_EQ(added.size(), 1u);
    // The flag is global and view is a local object, so both are withdrawn before the test ends.
    SheetNoPaperFrame = 0;
    awSetViewServices(nullptr);
    setShellServices(nullptr);
}

TEST_F(Rows, SheetGroupsAreMadeOrReusedAndTakeTheirMembers)
{
    // SG0 exists before the read, so stream group 83 must map to it instead of making a second
    // one.
    int32_t existing = 0;
    ASSERT_EQ(b4SheetGroupAdd("SG0", 3, &existing), 0);
    Stream s;
    s.version(5);
    for (const auto& [id, name] : {std::pair{81, "SG1"}, {82, "SG2"}, {83, "SG0"}})
        s.add([&](void* b, int32_t c, int32_t* n) {
            return m_cdmosgc(id, name, static_cast<int32_t>(std::strlen(name)), b, c, n);
        });
    // The first two pairs put SG2 into both the new SG1 and the existing SG0. The last names a
    // member the stream never defines and accounts for the one failure.
    for (const auto& [group, member] : {std::pair{81, 82}, {83, 82}, {81, 99}})
        s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmosg(group, member, b, c, n); });
    std::string log;
    EXPECT_EQ(read(s, &log), 0);
    EXPECT_EQ(ceImportFailures(), 1);  // member 99 is unknown
    EXPECT_NE(log.find("L1270"), std::string::npos) << log;
    const int32_t sg1 = get(3, 81), sg2 = get(3, 82);
    ASSERT_GT(sg1, 0);
    ASSERT_GT(sg2, 0);
    // The minus sign marks a group that was found and not made by the read.
    EXPECT_EQ(get(3, 83), -existing);
    int32_t found = 0;
    b5sgid("SG1", 3, &found);
    EXPECT_EQ(found, sg1);
    // The membership is held from both ends: relation 16 leads from a group to its member and
    // relation 15 from the member back to its owners.
    EXPECT_EQ(m_a4sf1(sg1, 16), sg2);
    int32_t owners[4] = {}, n = 0, cursor = 0;
    m_a4sf(sg2, 15, owners, 4, &n, &cursor);
    ASSERT_EQ(n, 2);
    // Either order of the owners is accepted, as only the membership matters here.
    EXPECT_TRUE((owners[0] == sg1 && owners[1] == existing) || (owners[0] == existing && owners[1] == sg1));
}

TEST_F(Rows, SetsAreMadeOfTheObjectsAndSetsFound)
{
    // Sets live in the session's scratch database, loaded when a drawing opens.
    static int32_t work = 0;
    // The service is a lambda without captures, so the database id has to be in a static variable.
    // It must be set before b5init.
    work = scratch_->id();
    FigureServices services = kv::db::figureServices();
    services.sessionWorkDb = [] { return work; };
    kv::db::setFigureServices(&services);
    // The destructor also runs when an ASSERT leaves the test early, so the service reports 0
    // afterwards and not the id of a database that belonged to this test.
    struct Restore {
        ~Restore() { work = 0; }
    } restore;
    ASSERT_EQ(b5init(), 0);
    Stream s;
    s.version(5).layerName("QVF1", 21).cell(31).object(qvftest::segment(0), 41, 0).object(qvftest::segment(200), 42, 0);
    // Set 91 has one unknown member, 99, which is reported and left out while 41 and 42 are kept.
    // Set 92 holds set 91 and so needs it to be made first. Set 93 names only the unknown set -95
    // and is the single failure counted below.
    s.raw(setRecord(91, {41, 99, 42})).raw(setRecord(92, {-91})).raw(setRecord(93, {-95}));
    std::string log;
    EXPECT_EQ(read(s, &log), 0);
    EXPECT_NE(log.find("union error L1320"), std::string::npos) << log;
    // Sets are entered under the negated stream number, and their drawing ids are negative too,
    // which tells them apart from objects in a member list.
    const int32_t set = get(4, -91), outer = get(4, -92);
    ASSERT_LT(set, 0);
    ASSERT_LT(outer, 0);
    int32_t members[4] = {}, n = 0;
    ASSERT_EQ(b5Members(set, members, 4, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(members[0], get(1, 41));
    EXPECT_EQ(members[1], get(1, 42));
    ASSERT_EQ(b5Members(outer, members, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(members[0], set);
    // A set none of whose members is known cannot be made.
    EXPECT_EQ(ceImportFailures(), 1);
    EXPECT_NE(log.find("union create error L1320"), std::string::npos) << log;
    // A member count past the record fails without reading on.
    Stream bad;
    // The head allows one word after it, yet that word claims 40 members, which would take 20
    // more.
    bad.version(5).raw({words2(QVF_SET_CREATE, 1), words2(94, 40)});
    EXPECT_EQ(read(bad), 0);
    // The count is 1 again and not 2, so it covers the latest read only.
    EXPECT_EQ(ceImportFailures(), 1);
    EXPECT_EQ(get(4, -94), 0);
    b5term(2);
}

TEST_F(Rows, AKeyedRecordOfAReusedOwnerIsDroppedAndABadOwnerFails)
{
    int32_t existing = 0;
    ASSERT_EQ(m_a4ck(&existing), 0);
    // The negative value enters the owner as one the drawing already had, while the owner in the
    // second half is entered as positive, like something the read made itself.
    ASSERT_EQ(cekput(1, 60, -existing), 0);
    Stream s;
    s.version(5).inf(10, 61);
    const int32_t keys[2] = {7, 1};
    s.add([&](void* b, int32_t c, int32_t* n) { return m_cdmoopd(60, 61, 6, 3, keys, 2, b, c, n); });
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    // The child of the dropped record is marked -1 in the map, although no failure is counted.
    EXPECT_EQ(get(2, 61), -1);

    // An owner in no "@@" set refuses the keyed relation.
    int32_t owner = 0;
    ASSERT_EQ(m_a4ck(&owner), 0);
    ASSERT_EQ(cekput(1, 62, owner), 0);
    Stream t;
    t.version(5).inf(10, 63);
    t.add([&](void* b, int32_t c, int32_t* n) { return m_cdmoopd(62, 63, 6, 3, keys, 2, b, c, n); });
    std::string log;
    EXPECT_EQ(read(t, &log), 0);
    EXPECT_EQ(ceImportFailures(), 1);
    EXPECT_NE(log.find("オプションエラー L1230"), std::string::npos) << log;
    // Nothing is left in relation 6 after the refusal.
    EXPECT_EQ(m_a4sf1(owner, 6), 0);
}

TEST_F(Rows, InternalFilesAreMadeOnceAndMappedByTheirStreamNumber)
{
    int32_t held = 0;
    // This file is made without contents, so a size of 0 further down shows that the stream's 55
    // was not written into it.
    ASSERT_EQ(b4IntFileCreate("old.bmp", 7, &held), 0);
    ASSERT_GT(held, 0);
    Stream s;
    // The four records cover a new file, a repeated number, a name the drawing already has and
    // contents shorter than claimed. Only the second and fourth fail, and neither leaves a file
    // under its name.
    s.version(5)
        .raw(internalFile(5, "tex.bmp", {11, 22, 33}))
        .raw(internalFile(5, "two.bmp", {44}))
        .raw(internalFile(6, "old.bmp", {55}))
        .raw(internalFile(7, "cut.bmp", {66}, 400));
    std::string log;
    EXPECT_EQ(read(s, &log), 0);
    EXPECT_EQ(ceImportFailures(), 2);  // the repeated number and the cut contents
    EXPECT_TRUE(hasLine(log, "30035 error", 5)) << log;
    EXPECT_TRUE(hasLine(log, "30035 error", 7)) << log;
    int32_t number = 0, member = 0;
    b4IntFileFindName("tex.bmp", 7, &number, &member);
    ASSERT_GT(number, 0);
    int32_t data[8] = {}, size = 0;
    ASSERT_EQ(b4IntFileRead(number, data, 8, &size), 0);
    // The size is counted in integers, not bytes: 12 bytes read back as 3.
    ASSERT_EQ(size, 3);
    EXPECT_EQ(data[0], 11);
    EXPECT_EQ(data[2], 33);
    b4IntFileFindName("two.bmp", 7, &number, &member);
    EXPECT_EQ(member, 0);
    b4IntFileFindName("cut.bmp", 7, &number, &member);
    EXPECT_EQ(member, 0);

    // The entries are stream numbers 5 and 6. The reused file counts like the new one, and the two
    // failed records add nothing.
    EXPECT_EQ(ceInternalFileCount(), 2);
    int32_t file = 0;
    b4IntFileFindName("tex.bmp", 7, &number, &member);
    EXPECT_EQ(ceInternalFileTake(5, &file), 0);
    EXPECT_EQ(file, number);
    EXPECT_EQ(ceInternalFileTake(5, &file), 1);  // a texture takes it once
    EXPECT_EQ(ceInternalFileTake(6, &file), 0);
    EXPECT_EQ(file, held);  // the drawing's file of that name, unwritten
    ASSERT_EQ(b4IntFileRead(held, data, 8, &size), 0);
    EXPECT_EQ(size, 0);

    // A later read starts with an empty map.
    Stream again;
    again.version(5).raw(internalFile(8, "new.bmp", {1}));
    ASSERT_EQ(read(again), 0);
    // Only number 8 is counted, so the entry for 6 did not carry over from the first read.
    // ceRefreshFrameIds empties the map as well, without a read.
    EXPECT_EQ(ceInternalFileCount(), 1);
    ceRefreshFrameIds();
    EXPECT_EQ(ceInternalFileCount(), 0);
    EXPECT_EQ(ceInternalFileTake(8, &file), 1);
}

TEST_F(Rows, SetMemberEntriesNameTheReadsParts)
{
    int32_t partA = 0, partB = 0;
    ASSERT_EQ(m_a4ck(&partA), 0);
    ASSERT_EQ(m_a4ck(&partB), 0);
    // Both signs are planted, since the figure must end up with the plain part id in either case:
    // partB is entered as -partB but expected below as partB.
    ASSERT_EQ(cekput(3, 500, partA), 0);
    ASSERT_EQ(cekput(3, 501, -partB), 0);  // a reused part
    // A point member placing a part: the reference a line or pitch member
    // entry carries in its nested record.
    auto point = [](int32_t part) {
        // The nested record has 17 words: its head with count 16, the part reference, an origin,
        // three axes and three ones. The stream's part number is in the first half of the second
        // word, and that is the half the read has to replace.
        return std::vector<double>{words2(100, 16), words2(part, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    };
    // Base figure (a segment) and normal; then a line member and a pitch
    // member entry: head word, nested point member, three words.
    std::vector<double> set = {words2(133, 0)};
    const std::vector<double> base = qvftest::segment(0);
    set.insert(set.end(), base.begin(), base.end());
    set.insert(set.end(), {0.0, 0.0, 1.0});
    const size_t line = set.size();
    // A member entry takes 22 words: its head with count 21, one more word, the 17 of the nested
    // point and three values. Counted from the entry's start, the part reference is therefore at
    // +3 and the values are at +19 to +21, so line + 20 holds 2.5.
    set.insert(set.end(), {words2(159, 21), words2(1, 0)});
    for (const double w : point(500)) set.push_back(w);
    set.insert(set.end(), {1.5, 2.5, 3.5});
    const size_t pitch = set.size();
    set.insert(set.end(), {words2(132, 21), words2(9, 0)});
    for (const double w : point(501)) set.push_back(w);
    set.insert(set.end(), {100.0, 0.0, 0.0});
    // The outer count is known only once the entries are in place, so the head is written again
    // here.
    set[0] = words2(133, static_cast<int32_t>(set.size() - 1));
    {
        int32_t condition = 0, offset = 0;
        // The figure built by hand is checked first, so that a failure further down points to the
        // import and not to a badly formed test stream.
        ASSERT_EQ(a7StreamCheck(set.data(), static_cast<int32_t>(set.size()), &condition, &offset), 0);
        ASSERT_EQ(condition, 0) << offset;
        Stream s = figureStream(5, set);
        std::string log;
        EXPECT_EQ(read(s, &log), 0);
        EXPECT_EQ(ceImportFailures(), 0) << log;
        const int32_t figure = get(2, 51);
        ASSERT_GT(figure, 0);
        const std::vector<double> back = stored(figure);
        // The size stays the same because part numbers are replaced in place, so the offsets noted
        // while building also hold for the stored figure.
        ASSERT_EQ(back.size(), set.size());
        int32_t half[2];
        std::memcpy(half, &back[line + 3], 8);
        EXPECT_EQ(half[0], partA);
        std::memcpy(half, &back[pitch + 3], 8);
        EXPECT_EQ(half[0], partB);
        EXPECT_DOUBLE_EQ(back[line + 20], 2.5);
    }
    // A member entry naming a part the read does not know refuses the figure.
    std::vector<double> unknown = set;
    // Only the pitch entry is changed. The line entry still names the known part 500, so one bad
    // reference is enough to refuse the whole figure.
    unknown[pitch + 3] = words2(777, 0);
    Stream u = figureStream(5, unknown);
    std::string log;
    EXPECT_EQ(read(u, &log), 0);
    EXPECT_EQ(ceImportFailures(), 1);
    EXPECT_TRUE(hasLine(log, "ceidat error L2040", 3)) << log;
}

// A text (new): its text attribute (height 400, width 300, spacing 100),
// a text content and the placement.
std::vector<double> newText()
{
    // Height is in the second half of word 2, and width and spacing are the two halves of word 3,
    // the positions the size test reads back. With the 12 placement words the record has 20 words,
    // so its head count becomes 19.
    std::vector<double> t = {words2(47, 0), words2(46, 4), floats(0, 400), floats(300, 100),
                             0.0,           words2(0, 0),  words2(43, 1),  words2(0, 0)};
    for (int i = 0; i < 12; ++i) t.push_back(i < 3 ? 0.0 : 1.0);
    t[0] = words2(47, static_cast<int32_t>(t.size() - 1));
    return t;
}

TEST_F(Rows, TextSizesOfOlderStreamsBecomePaperSizes)
{
    struct Case {
        const char* what;
        int32_t kind, version, scale;  // scale 0: no sheet view
        float divisor;
    } cases[] = {
        {"model, version 4", 3, 4, 0, 200},
        {"model, version 5", 3, 5, 0, 1},
        {"sheet at 1/50, version 4", 1, 4, 50, 50},
        {"sheet at 1/50, version 5", 1, 5, 50, 1},
    };
    int32_t sheet = 0;
    b0ggni(1, "SHEET1", 6, &sheet);
    ASSERT_GT(sheet, 0);
    const int32_t params[7] = {50, 4, 2, 10, 10, 10, 10};
    // If the sheet parameters cannot be set, the skip comes at the first sheet case, after both
    // model cases have been checked.
    const bool sheetView = cwSetSheetParams(sheet, params) == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == 1 && !sheetView) GTEST_SKIP() << "no sheet view in this drawing";
        // Every pass uses figure id 51 again, so the maps are refreshed before the next stream is
        // read.
        ceRefreshFrameIds();
        Stream s;
        s.version(c.version).kind(c.kind);
        // A sheet stream also names its sheet, whose scale of 50 supplies the divisor.
        if (c.kind == 1) s.add([&](void* b, int32_t cap, int32_t* n) { return m_cdmogrs("SHEET1", 6, b, cap, n); });
        const std::vector<double> text = newText();
        std::vector<double> r = {words2(QVF_FIGURE_CREATE, static_cast<int32_t>(text.size() + 1)),
                                 words2(51, static_cast<int32_t>(text.size()))};
        r.insert(r.end(), text.begin(), text.end());
        s.raw(r);
        std::string log;
        ASSERT_EQ(read(s, &log), 0);
        ASSERT_EQ(ceImportFailures(), 0) << log;
        const std::vector<double> back = stored(get(2, 51));
        ASSERT_GE(back.size(), 4u);
        EXPECT_FLOAT_EQ(floatAt(back[2], 1), 400 / c.divisor);
        EXPECT_FLOAT_EQ(floatAt(back[3], 0), 300 / c.divisor);
        EXPECT_FLOAT_EQ(floatAt(back[3], 1), 100 / c.divisor);
    }
}

TEST_F(Rows, AWorkPlaneChildAddsItsNamesToTheSubstitutionTable)
{
    // The table is shared state, so names left by earlier work could otherwise satisfy the lookup
    // at the end.
    kvview::substReset();
    Stream first;
    first.version(5).inf(2, 70).inf(10, 71);
    ASSERT_EQ(read(first), 0);
    const int32_t c = get(2, 71);
    ASSERT_GT(c, 0);
    int32_t key = 0;
    // The key fills exactly four bytes, padded with blanks, while the lookup below uses the bare
    // two letters.
    std::memcpy(&key, "QN  ", 4);
    const int32_t v = 0;
    // The variable has to be on the child before the relation is read, as reading the relation is
    // what adds the child's names to the table.
    m_a4pvlp(c, 0, &key, 1, &v, 1);
    Stream relate;
    // This second stream defines neither 70 nor 71. Both are resolved through the maps the first
    // read left, so no refresh may come in between.
    relate.version(5).relate(70, 38, 71, 0);
    EXPECT_EQ(read(relate), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    char out[8] = {};
    int32_t n = 0;
    EXPECT_EQ(alSubstValue("QN", 2, out, 8, &n), 0);
    EXPECT_EQ(m_a4sf1(get(3, 70), 38), c);
}

}  // namespace exchange_rows_test
