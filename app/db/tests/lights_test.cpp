// The light table under a schedule scope and the OpenGL lights, with a
// light table and OpenGL doubles.
#include <algorithm>
#include <vector>

#include "db/altsets.h"
#include "db/lights.h"
#include "figurestore.h"

namespace lights_cases {

using namespace dbtest;

// One row of the light table double. A gl of 0 means that the light has no OpenGL light; other
// values count from 1, one above the number handed to configureGlLight.
struct Light {
    int32_t record = 0, state = 1, gl = 0;
};
// Holds both what the doubles serve (lights, ambient) and what they were called with, so a test
// fills the first part and then checks the second.
struct Table {
    std::vector<Light> lights;
    int32_t ambient = 0;
    std::vector<std::vector<double>> decoded;  // position then second point, per decode
    std::vector<std::vector<int32_t>> keysSeen;
    std::vector<double> ambientRead, ambientModel;
    std::vector<std::pair<int32_t, std::vector<double>>> configured;
};
// Global because the installed callbacks capture nothing and can reach the table no other way.
Table gTable;

// Room for two keys is enough, as the window scope set up below is the longest set used here and
// has two.
std::vector<int32_t> currentKeys()
{
    int32_t keys[2] = {0, 0}, count = 0;
    b4GetSelectKeys(keys, 2, &count);
    return std::vector<int32_t>(keys, keys + count);
}

class Lights : public FigureStore {
protected:
    void SetUp() override
    {
        FigureStore::SetUp();
        // The table outlives a test, so it is emptied here; otherwise calls recorded by an earlier
        // test would be counted again.
        gTable = Table{};
        // Starts from the present table of functions, so the entries not replaced below keep what
        // they had.
        MaterialsApi m = kv::materials::api();
        m.lightCount = [] { return static_cast<int32_t>(gTable.lights.size()); };
        m.lightEntry = [](int32_t i, int32_t* record, int32_t* state, int32_t* gl) {
            const Light& l = gTable.lights[size_t(i)];
            *record = l.record;
            *state = l.state;
            *gl = l.gl;
            return int32_t{0};
        };
        // Notes the selection keys at the moment of decoding. The update puts the old keys back
        // before it returns, so a look afterwards could not show which ones were in force.
        m.decodeLight = [](int32_t, const double*, int32_t, const double* position, const double* second) {
            gTable.decoded.push_back({position[0], position[1], position[2], second[0], second[1], second[2]});
            gTable.keysSeen.push_back(currentKeys());
        };
        m.ambientLight = [] { return gTable.ambient; };
        m.decodeAmbient = [](const double* w, int32_t n) { gTable.ambientRead.assign(w, w + n); };
        m.setAmbientModel = [](const double* w, int32_t n) { gTable.ambientModel.assign(w, w + n); };
        // The words are copied, because the tests look at them after the call that supplied them
        // has returned.
        m.configureGlLight = [](int32_t number, const double* w, int32_t n) {
            gTable.configured.push_back({number, std::vector<double>(w, w + n)});
        };
        kv::lateTable<MaterialsApi>().install(&m);
        FigureServices s{};
        // The scope used when a test passes a negative key count: the two keys 40 and 41.
        s.winDbScope = [](int32_t, int32_t* values, int32_t* count) {
            values[0] = 40;
            values[1] = 41;
            *count = 2;
        };
        kv::db::setFigureServices(&s);
        // A count of 0 clears the selection keys. The array has one element just because C++
        // allows none of length zero.
        const int32_t none[1] = {0};
        b4SetSelectKeys(none, 0);
    }
    // A light record whose figure (relation 5) holds the stream.
    int32_t light(const std::string& stream)
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cinf(2, &r), 0);
        m_a4l(r, 5, write(parse(stream)), 0);
        return r;
    }
};

// A header and twelve words. The first triple (1, 2, 0) and the last one (4, 5, 6) are the two
// points that decodeLight receives; the middle triples do not show up in the recorded calls.
const std::string kLamp = "( 1  1 2 0  1 0 0  0 1 0  4 5 6 )";

TEST_F(Lights, EnabledLightsWithANumberAreReadUnderTheKeysAndTheKeysComeBack)
{
    // Key 7 is set beforehand so that restoring the caller's keys can be told from merely clearing
    // them.
    const int32_t seven[1] = {7};
    b4SetSelectKeys(seven, 1);
    // The second light is off but has a number and is read; the third is on but has number 0 and
    // is passed over. The number decides, not the state.
    gTable.lights = {{light(kLamp), 1, 2}, {light(kLamp), 0, 3}, {light(kLamp), 1, 0}};
    gTable.ambient = light("( 2  1 1 1  2 2 2 )");
    EXPECT_EQ(cjLightsUpdate(2020, 1), 0);
    EXPECT_EQ(gTable.decoded, (std::vector<std::vector<double>>{{1, 2, 0, 4, 5, 6}, {1, 2, 0, 4, 5, 6}}))
        << "the two lights with an OpenGL light, the one off too";
    EXPECT_EQ(gTable.keysSeen, (std::vector<std::vector<int32_t>>{{2020}, {2020}}));
    EXPECT_EQ(gTable.ambientRead, parse("( 2  1 1 1  2 2 2 )"));
    EXPECT_EQ(currentKeys(), std::vector<int32_t>{7});
    // n < 0: the first window's scope; the alias passes one key.
    gTable.keysSeen.clear();
    // Two calls with two numbered lights each give four entries: 40 and 41 twice from the window
    // scope, then 5 twice from the alias.
    EXPECT_EQ(cjLightsUpdate(0, -1), 0);
    EXPECT_EQ(cjApplyLightsAtTime(5), 0);
    EXPECT_EQ(gTable.keysSeen, (std::vector<std::vector<int32_t>>{{40, 41}, {40, 41}, {5}, {5}}));
    EXPECT_EQ(currentKeys(), std::vector<int32_t>{7});
}

// A lamp whose word 23 holds kind 2 and state `on`.
std::vector<double> lampWords(int32_t on)
{
    // 29 words are the header and its count of 28. Word 23 packs two integers, with the on state
    // in the half that highInt reads.
    std::vector<double> w(29, 0.0);
    w[0] = kv::db::makeHeader(kv::db::EC::Light, 28);
    w[1] = 1, w[2] = 2, w[10] = 0, w[11] = 0, w[12] = -1;
    w[23] = kv::db::intPair(2, on);
    return w;
}
// Set by the test and read by the scoped reader, which captures nothing.
int32_t gLampState = 1;

TEST_F(Lights, TheOpenGlLightsFollowWhatIsReadOffAndOnAgainAnOnLightWinningAKeptNumber)
{
    // The scoped reader gives the light on or off as a task would.
    FigureServices s = kv::db::figureServices();
    // Just this one service is replaced in the copy; the window scope from SetUp stays in place.
    s.readFigScoped = [](int32_t, const int32_t*, int32_t, double* out, int32_t capacity, int32_t* length) {
        const std::vector<double> w = lampWords(gLampState);
        if (int32_t(w.size()) > capacity) return int32_t{1};
        std::copy(w.begin(), w.end(), out);
        *length = int32_t(w.size());
        return int32_t{0};
    };
    kv::db::setFigureServices(&s);
    const int32_t lamp = light(kLamp);
    gTable.lights = {{lamp, 1, 2}};
    // Gives -1 when nothing was configured, since back() on an empty vector is undefined. ASSERT
    // macros cannot be used here because they return without a value, and this lambda returns an
    // int.
    auto lastOn = [] {
        EXPECT_FALSE(gTable.configured.empty());
        if (gTable.configured.empty()) return -1;
        EXPECT_EQ(gTable.configured.back().first, 1) << "OpenGL light 2 is number 1";
        return kv::db::highInt(&gTable.configured.back().second[23]);
    };
    // Each round first sets what the reader will give, then checks what reached OpenGL. In the
    // second round the table still says off from the first while the reader says on, and the light
    // has to come on.
    for (const int32_t state : {0, 1, 0, 1}) {
        gLampState = state;
        gTable.configured.clear();
        ASSERT_EQ(cjLightsUpdate(150, 1), 0);
        EXPECT_EQ(lastOn(), state) << "a light switched off comes back on";
        gTable.lights[0].state = state;  // as the table decodes it
    }
    // An off light keeping number 2 and a lit one holding it: the lit one is
    // set last whatever the order of the table.
    gTable.lights = {{lamp, 1, 2}, {light(kLamp), 0, 2}};
    gLampState = 1;
    s.readFigScoped = [](int32_t element, const int32_t*, int32_t, double* out, int32_t, int32_t* length) {
        // Tells the two lights apart by record, since the lambda can reach the table but not the
        // local lamp.
        const std::vector<double> w = lampWords(element == gTable.lights[0].record ? 1 : 0);
        std::copy(w.begin(), w.end(), out);
        *length = int32_t(w.size());
        return int32_t{0};
    };
    kv::db::setFigureServices(&s);
    gTable.configured.clear();
    ASSERT_EQ(cjLightsUpdate(150, 1), 0);
    // Both lights are configured, and the last call for a number is the one that stays in effect,
    // so entry 1 must be the lit lamp.
    ASSERT_EQ(gTable.configured.size(), 2u);
    EXPECT_EQ(kv::db::highInt(&gTable.configured[1].second[23]), 1);
}

// The count is kept beside the keys because a negative one cannot be seen from the length of a
// vector.
struct ScopedRead {
    int32_t element = 0;
    std::vector<int32_t> keys;
    int32_t count = 0;
};
std::vector<ScopedRead> gScoped;

TEST_F(Lights, ALightIsReadThroughTheScopedReaderWithTheKeysGiven)
{
    // The scoped reader gives the light's display form: here the lamp moved
    // to (7, 8, 9).
    FigureServices s = kv::db::figureServices();
    s.readFigScoped = [](int32_t element, const int32_t* keys, int32_t count, double* out, int32_t capacity,
                         int32_t* length) {
        // A count of -1 would put the end of the range before its start, so it is raised to 0 for
        // the copy and stored unchanged in the last field.
        gScoped.push_back({element, std::vector<int32_t>(keys, keys + std::max(count, 0)), count});
        // Differs on purpose from the stored lamp at (1, 2, 0): decoding (7, 8, 9) proves that the
        // words came from this reader and not from the record.
        const std::vector<double> moved = parse("( 1  7 8 9  1 0 0  0 1 0  4 5 6 )");
        if (int32_t(moved.size()) > capacity) return int32_t{1};
        std::copy(moved.begin(), moved.end(), out);
        *length = int32_t(moved.size());
        return int32_t{0};
    };
    kv::db::setFigureServices(&s);
    gScoped.clear();
    const int32_t lamp = light(kLamp);
    gTable.lights = {{lamp, 1, 2}};
    EXPECT_EQ(cjLightsUpdate(2020, 1), 0);
    EXPECT_EQ(gTable.decoded, (std::vector<std::vector<double>>{{7, 8, 9, 4, 5, 6}}));
    EXPECT_EQ(cjLightsUpdate(0, -1), 0);
    ASSERT_EQ(gScoped.size(), 2u);
    EXPECT_EQ(gScoped[0].element, lamp);
    EXPECT_EQ(gScoped[0].keys, std::vector<int32_t>{2020});
    EXPECT_EQ(gScoped[0].count, 1);
    // The negative count reaches the reader as it is, not turned into the two keys of the window
    // scope.
    EXPECT_EQ(gScoped[1].count, -1);
    EXPECT_TRUE(currentKeys().empty());
    // Its failure is the update's.
    s.readFigScoped = [](int32_t, const int32_t*, int32_t, double*, int32_t, int32_t* length) {
        *length = 0;
        return int32_t{2004};
    };
    kv::db::setFigureServices(&s);
    // The reader's own status has to come through unchanged, not as some general failure.
    EXPECT_EQ(cjLightsUpdate(3, 1), 2004);
}

// A record without a figure in relation 5 makes the read fail after key 3 was asked for. The keys
// were empty before and must be empty again, so the restoring step has to run on the failure path
// too.
TEST_F(Lights, AFailedReadGivesItsStatusWithTheKeysRestored)
{
    int32_t bare = 0;
    ASSERT_EQ(m_a4cinf(2, &bare), 0);  // no figure to read
    gTable.lights = {{bare, 1, 1}};
    EXPECT_NE(cjLightsUpdate(3, 1), 0);
    EXPECT_TRUE(gTable.decoded.empty());
    EXPECT_TRUE(currentKeys().empty());
}

TEST_F(Lights, OpenGlLightsAreConfiguredWithWordTwentyThreeCleared)
{
    // Two figures of 13 words make 26. Word 23 is then word 10 of the second figure, the 1 of its
    // last triple (1, 2, 3), and word 24 is the 2 that must survive. Light 4 becomes number 3, and
    // is configured although its state is 0.
    gTable.lights = {{light(kLamp + " ( 1  5 5 5  1 0 0  0 1 0  1 2 3 )"), 0, 4}, {light(kLamp), 1, 0}};
    cjSetGlLights();
    // The table names no ambient record here, and a model of 0, 0, 1 is still set.
    EXPECT_EQ(gTable.ambientModel, (std::vector<double>{kv::db::makeHeader(112, 3), 0, 0, 1}));
    ASSERT_EQ(gTable.configured.size(), 1u);
    EXPECT_EQ(gTable.configured[0].first, 3);
    const std::vector<double>& w = gTable.configured[0].second;
    ASSERT_EQ(w.size(), 26u);
    EXPECT_EQ(kv::db::highInt(&w[23]), 0);
    EXPECT_EQ(w[24], 2) << "the rest as read";
    EXPECT_TRUE(currentKeys().empty());
}

TEST_F(Lights, SwitchedOffForAPictureAndBackAfter)
{
    gTable.lights = {{light(kLamp + " ( 1  5 5 5  1 0 0  0 1 0  1 2 3 )"), 1, 2}, {light(kLamp), 1, 0}};
    b0LightsOff();
    // Only the numbered light, its on word 0; the ambient model is the picture's own.
    EXPECT_TRUE(gTable.ambientModel.empty());
    ASSERT_EQ(gTable.configured.size(), 1u);
    EXPECT_EQ(gTable.configured[0].first, 1);
    EXPECT_EQ(kv::db::highInt(&gTable.configured[0].second[23]), 0);
    EXPECT_TRUE(currentKeys().empty());
    cjLightsRestore();
    EXPECT_EQ(gTable.ambientModel, (std::vector<double>{kv::db::makeHeader(kv::db::EC::AmbientLight, 3), 0, 0, 1}));
    // One call came from switching off and one from restoring. The light without a number adds
    // none to either.
    EXPECT_EQ(gTable.configured.size(), 2u);
}

}  // namespace lights_cases
