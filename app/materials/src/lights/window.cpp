// The light list (115) and the light property window (116): their rows and
// cells drawn from the light table and the lights' figures, and every event
// they get turned into a change of a light, one undoable operation each.
//
// Invariants
//  - A change writes the light's figure in the work frame and keeps the
//    table's kind, state, position and direction equal to the figure's.
//  - A change to the light changed last merges into its undo step.
#include "materials/lightwin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/helpers.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "lightsint.h"
#include "materials/lights.h"
#include "schedule/api.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "window/modal.h"
#include "window/process_colour.h"

namespace kv::materials {
namespace {

constexpr int32_t kRows = 10;
// A press and a double press are handled alike in both windows.
constexpr int32_t kEvPress = 1, kEvDouble = 7, kEvClose = 15, kEvScroll = 306;
constexpr int32_t kTextColour = 1;
constexpr char kChangeCaption[] = "光源変更";
constexpr char kCreateCaption[] = "光源生成";
// Indexed by kind; the button of kind k stands in column k + 1 of the property window.
constexpr const char* kKindLabels[5] = {"平行", " 点 ", "ｽﾎﾟｯﾄ", "円柱", " 面"};
constexpr const char* kStateLabels[3] = {" × ", " ◎ ", " ○ "};
constexpr char kBlank[] = "    ";
constexpr char kNoParallel[] = "この光源は移動準線が設定されているため平行光源にはできません。\n"
                               "「工程表－光源タスクのプロパティ」から移動のチェックマークを外してください。";
// The default light's axes, which a light leaving the area kind takes again.
constexpr double kDefaultX[3] = {0.80778681496223, 0.51264915924138, -0.29098333475007};
constexpr double kDefaultY[3] = {0.0, -0.49363156409515, -0.86967113262944};
constexpr double kDefaultZ[3] = {-0.58947473361728, 0.70250887429134, -0.39874906892525};

// Reads a number typed into a cell. While it is empty, keyIn acts as if the user had cancelled.
LightKeyIn gKeyIn;

// A kind outside 0-3 takes the last label, just as the property window treats kinds of 4 and above
// alike.
const char* kindLabel(int32_t kind) { return kKindLabels[kind >= 0 && kind <= 3 ? kind : 4]; }
const char* stateLabel(int32_t state) { return kStateLabels[state >= 0 && state <= 2 ? state : 0]; }
int32_t len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

// Falls back to 1e-6 when the setting is not positive, so comparisons such as those in rebuildAxes
// keep a real margin.
double tolerance()
{
    double e = 1e-6;
    m_a6z7eg(&e);
    return e > 0 ? e : 1e-6;
}

void report(int32_t number, int32_t value) { b1Report("cjedit", number, value); }

bool isOpen(int32_t n)
{
    int32_t s = 0;
    bxWindowOpenState(n, &s);
    return s != 0;
}

// Cell text; highlighted cells are filled with the text colour.
void cellText(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, const char* text, bool highlighted)
{
    bxCellTextFill(n, p, f, row, column, text, len(text), highlighted ? -kTextColour : kTextColour);
}

void cellNumber(int32_t n, int32_t p, int32_t f, int32_t row, const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    cellText(n, p, f, row, 1, text, false);
}

void cellInt(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, const char* format, int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    cellText(n, p, f, row, column, text, false);
}

// The position is held to 0 .. range - page: a range of 110 with a page of 10 gives 0-100, so a
// percentage or a level can be passed as it is, and a level of 140 puts the bar at its end. A
// range shorter than the page gives 0.
void scrollBar(int32_t n, int32_t p, int32_t range, int32_t page, int32_t position)
{
    const int32_t record[3] = {range, page, std::clamp(position, 0, std::max(range - page, 0))};
    bxSetScrollBar(n, p, 1, record);
}

// A colour block of an element: flag, red (word a), green, blue (a + 1),
// intensity (a + 2).
struct Colour {
    // The rgb values count just when this is 0: fillColour leaves the cell alone otherwise, and
    // setColourAt writes 0 with a new colour.
    int32_t flag = 0;
    float rgb[3] = {};
    double intensity = 1.0;
};

// The intensity lands on word 3 for the ambient block (a = 1) and on words 19 and 22 for a light's
// two blocks (a = 17 and 20), the same words the intensity cell changes.
Colour colourAt(const double* e, int32_t a)
{
    Colour c;
    c.flag = kv::db::lowInt(&e[a]);
    c.rgb[0] = kv::db::highFloat(&e[a]);
    c.rgb[1] = kv::db::lowFloat(&e[a + 1]);
    c.rgb[2] = kv::db::highFloat(&e[a + 1]);
    c.intensity = e[a + 2];
    return c;
}

// Takes 0-255 parts, so 51 is stored as 0.2. The flag is cleared to make the colour count, and the
// intensity word after the block is left as it was.
void setColourAt(double* e, int32_t a, const int32_t* rgb)
{
    kv::db::setLowInt(&e[a], 0);
    kv::db::setHighFloat(&e[a], static_cast<float>(rgb[0] / 255.0));
    kv::db::setLowFloat(&e[a + 1], static_cast<float>(rgb[1] / 255.0));
    kv::db::setHighFloat(&e[a + 1], static_cast<float>(rgb[2] / 255.0));
}

// Parts are held to 0-1 before scaling, so an element with brighter values still gives a valid
// cell colour; 0.5 becomes 127.5 and rounds to 128.
void fillColour(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, const Colour& c)
{
    if (c.flag != 0) return;
    int32_t rgb[3];
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<int32_t>(std::lround(std::clamp(c.rgb[k], 0.0f, 1.0f) * 255));
    bxFillCellRgb(n, p, f, row, column, rgb);
}

// A light's (or, for -1, the ambient light's) element as its figure holds it
// in the work frame; its words, 0 when it cannot be read.
int32_t readElement(int32_t index, double* words)
{
    const LightTable& t = lightTable();
    // An index that is neither -1 nor in the table gives figure 0, and with it the result 0 that
    // callers take as unreadable.
    const int32_t figure = index == -1 ? t.ambientFigure : index >= 0 && index < t.count ? t.figures[index] : 0;
    int32_t length = 0;
    if (figure <= 0 || readLightFigure(figure, words, kLightRoom, &length) != 0) return 0;
    const int32_t code = kv::db::headerCode16(words);
    // An ambient element (code 112) needs its words up to the intensity in word 3. A light (code
    // 111) needs them up to word 28, the quadratic attenuation, so code that got a nonzero result
    // may use words 1-28 without further checks; the area words from 29 on are not covered.
    if (index == -1 ? code != 112 || length < 4 : code != 111 || length < 29) return 0;
    return std::min(length, kLightRoom);
}

// The element written back to its figure in the work frame, the table taking
// what it keeps of it. 0, else the store's status.
int32_t writeElement(int32_t index, double* words)
{
    LightTable& t = lightTable();
    const int32_t n = elementWords(words);
    if (index == -1) {
        int32_t figure = storedFigureOf(t.ambientFigure);
        const int32_t status = cjcpx(&figure, words, n);
        // The table keeps its own copy of the ambient element because the list draws the ambient
        // colour from it and not from the figure.
        if (status == 0) std::memcpy(t.ambient, words, sizeof t.ambient);
        return status;
    }
    int32_t figure = storedFigureOf(t.figures[index]);
    const int32_t status = cjcpx(&figure, words, n);
    // The table follows after the store has accepted the figure, so a failed write does not put
    // the two apart.
    if (status == 0) takeElement(index, words);
    return status;
}

// The two controls the schedule's light tasks have over a light.
struct TaskControls {
    bool moved = false, coloured = false;
};

// Looks through the schedule options of the light, k = 0, 1, 2 and so on, until one cannot be read
// or is empty. A single option with a guide sets moved, which bars the parallel kind and typed
// positions; a single one with a colour sets coloured, which bars changes of colour and intensity.
// The ambient light has neither.
TaskControls taskControls(int32_t index)
{
    TaskControls c;
    const LightTable& t = lightTable();
    if (index < 0 || index >= t.count) return c;
    const ScheduleApi& s = kv::schedule::api();
    double option[kLightRoom];
    for (int32_t k = 0;; ++k) {
        int32_t length = 0;
        if (s.ckGetLightOption(t.figures[index], k, option, kLightRoom, &length) != 0 || length < 1) break;
        if (s.ckLightOptionGuide(option, length) != 0) c.moved = true;
        // Both the header's count and the length actually read are tested before word 17 is
        // touched. A low half of -1 there means that the option leaves the colour alone.
        if (kv::db::headerCount(option) > 13 && length > 17 && kv::db::lowFloat(&option[17]) != -1.0f)
            c.coloured = true;
    }
    return c;
}

// The axes of a light rebuilt around its direction (words 10-12).
void rebuildAxes(double* e)
{
    const double* d = &e[10];
    const double tol = tolerance();
    double x0[3] = {1, 0, 0};
    // The helper axis is X, or Z when the direction lies within the tolerance of plus or minus X,
    // where the cross product below would shrink to nothing.
    if (tol > 1 - d[0] || tol > 1 + d[0]) x0[0] = 0, x0[2] = 1;
    // y is direction x helper and, further down, x is y x direction, so x, y and the direction
    // form a right-handed set. For the direction (0, 0, -1) the helper is (1, 0, 0), y becomes (0,
    // -1, 0) and x becomes (1, 0, 0).
    double y[3] = {d[1] * x0[2] - d[2] * x0[1], d[2] * x0[0] - d[0] * x0[2], d[0] * x0[1] - d[1] * x0[0]};
    const double l = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    // A zero direction has no axes; words 4-9 then stay as they were.
    if (l <= 0) return;
    for (double& v : y) v /= l;
    const double x[3] = {y[1] * d[2] - y[2] * d[1], y[2] * d[0] - y[0] * d[2], y[0] * d[1] - y[1] * d[0]};
    std::memcpy(&e[4], x, sizeof x);
    std::memcpy(&e[7], y, sizeof y);
}

// An undoable change of light index: begun with the one-word restore record.
void beginChange(int32_t index)
{
    undo_begin(kChangeCaption);
    // One word, the index, is the whole record for a change; a creation in listEvent hands the
    // same callback the element as well.
    undo_add_restore_callback(cjUndoRestore, nullptr, &index, 1);
}

// Finishing a change: the figure written, the light handed to OpenGL, the
// operation ended (merged into the last change of the same light).
void finishChange(int32_t index, double* words, int32_t* selection, int32_t* action, int32_t done)
{
    LightTable& t = lightTable();
    // On failure *selection and *action are not touched, so the caller sees the values
    // lightWindowCell set at the start. -2 matches neither a light nor the ambient light (-1), so
    // the next change gets an undo step of its own.
    if (writeElement(index, words) != 0) {
        undo_abort();
        t.lastChanged = -2;
        return;
    }
    // The ambient light has no OpenGL number and is handed on regardless; a light without a number
    // has no OpenGL light to change.
    if (index == -1 || t.glNumbers[index] > 0) cjApplyLight(index);
    // Two changes in a row to light 2 pass 0 and then 1, so one undo takes both back. Selecting
    // another light sets lastChanged to -2 and ends such a run.
    undo_end_ex(t.lastChanged == index ? 1 : 0);
    t.lastChanged = index;
    *selection = index;
    *action = done;
}

// A number typed into a cell: 0 typed, 1 not (cancelled, empty or ended on
// another event, which then goes back through *event).
int32_t keyIn(int32_t pane, int32_t field, int32_t row, int32_t column, int32_t mode, const std::string& shown,
              std::string* typed, int32_t* event)
{
    // Stays -1 unless the key-in was ended by another event, whose code it then holds.
    int32_t code = -1;
    const int32_t r = gKeyIn ? gKeyIn(pane, field, row, column, mode, shown, typed, &code) : 1;
    if (r != 0 || code != -1) {
        // The old text is drawn again, since what was typed so far may still stand in the cell.
        cellText(kLightProperties, pane, field, row, column, shown.c_str(), false);
        // Replaces the -1 that propertyEvent has put there, so the caller carries on with the
        // event that ended the typing.
        if (r == 0 && code != -1) *event = code;
        return 1;
    }
    return typed->empty() ? 1 : 0;
}

// The whole text must be a number, trailing blanks aside: "12 " is taken, "12x", an empty text and
// "1e999" (infinite) are not. *v is written on success alone.
bool parseReal(const std::string& s, double* v)
{
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (end == s.c_str() || !end || *end != '\0' || !std::isfinite(d)) return false;
    *v = d;
    return true;
}

// Base 10 without a fraction: "12.5" fails because ".5" is left over. The lowest value taken is
// -2147483647.
bool parseInt(const std::string& s, int32_t* v)
{
    char* end = nullptr;
    const long d = std::strtol(s.c_str(), &end, 10);
    while (end && *end == ' ') ++end;
    if (end == s.c_str() || !end || *end != '\0' || d < -2147483647L || d > 2147483647L) return false;
    *v = static_cast<int32_t>(d);
    return true;
}

// Asks for a number until one parses within [low, high] (message 32 and
// the key-in again otherwise); false when the user gave none.
bool askReal(int32_t pane, int32_t field, int32_t row, int32_t column, const std::string& shown, double low,
             double high, double* value, int32_t* event)
{
    // *value may already hold a number outside the range when the loop goes round again, so it
    // means something just after a true result.
    for (;;) {
        std::string typed;
        if (keyIn(pane, field, row, column, 2, shown, &typed, event) != 0) return false;
        if (parseReal(typed, value) && *value >= low && *value <= high) return true;
        report(32, azerr);
    }
}

// As askReal, but with mode 1 for the key-in and a whole number as the result.
bool askInt(int32_t pane, int32_t field, int32_t row, int32_t column, const std::string& shown, int32_t low,
            int32_t high, int32_t* value, int32_t* event)
{
    for (;;) {
        std::string typed;
        if (keyIn(pane, field, row, column, 1, shown, &typed, event) != 0) return false;
        if (parseInt(typed, value) && *value >= low && *value <= high) return true;
        report(32, azerr);
    }
}

std::string format(const char* f, double v)
{
    char text[32];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

// Goes over all ten visible rows; those past the last light are blanked by cjShowListRow, which
// clears what stood there before scrolling.
void redrawRows()
{
    const LightTable& t = lightTable();
    for (int32_t r = 0; r < kRows; ++r) cjShowListRow(t.firstRow + r);
}

// ---- the light list ----

void listEvent(int32_t* event, int32_t pane, int32_t field, int32_t row, int32_t create, int32_t* selection,
               int32_t* action)
{
    LightTable& t = lightTable();
    // Closing the list is left to the caller, who gets event 3; a close of the property window is
    // used up in propertyEvent instead.
    if (*event == kEvClose) {
        *event = 3;
        return;
    }
    if (*event == kEvScroll && pane == 2) {
        int32_t n = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&n, &p, &f, &code);
        // The range is nine more than the number of lights, so the last one can reach the top row:
        // 12 lights give 21, and less the page of 10 the first row goes up to 11.
        int32_t record[3] = {t.count + 9, kRows, t.firstRow};
        bxApplyScroll(kLightList, 2, 1, code, record);
        // When the new top row would bring rows beyond the table's capacity into view, the list
        // goes to the last light instead. The max keeps an empty table at 0.
        if (record[2] != t.firstRow && record[2] + kRows > t.capacity) record[2] = std::max(t.count - 1, 0);
        t.firstRow = record[2];
        redrawRows();
        *event = -1;
        return;
    }
    if (*event != kEvPress && *event != kEvDouble) return;
    *event = -1;
    if (pane != 1) return;
    // This cell stands for the ambient light, which is selection -1 and has no place among the
    // rows.
    if (field == 3 && row == 1) {
        if (t.selected != -1) {
            *selection = -1;
            *action = kLightSelect;
            t.lastChanged = -2;
        }
        return;
    }
    if (row < 1 || row > kRows) return;
    // Rows count from 1 and indices from 0: with firstRow 20, row 3 is light 22.
    const int32_t i = t.firstRow + row - 1;
    // A press on an empty row creates a light. Whichever empty row was hit, it goes to index
    // count, because cjRegisterLight accepts no gaps.
    if (field == 1 && i >= t.count) {
        int32_t next = -1;
        cjNextLightIndex(&next);
        if (t.count >= t.capacity || create != 1 || next < 0) return;
        // Opened before the element is made, so the figure and the member written below belong to
        // the operation; each failure on the way aborts it.
        undo_begin(kCreateCaption);
        double e[kLightRoom] = {};
        int32_t words = 0;
        if (cjNewLightElement(e, kLightRoom, &words) != 0) {
            undo_abort();
            t.lastChanged = -2;
            return;
        }
        // The new element is in the current coordinate system; the table
        // keeps the work frame's.
        int32_t work = 0;
        a7GetWorkFrame(&work);
        const int32_t current = a7CurrentCoordSystem();
        // Nothing is converted when either system is 0 or both are the same. The position goes
        // over as one point, words 4-12 as three vectors, through buffers of their own.
        if (work != 0 && current != 0 && work != current) {
            double p[3], v[9];
            a7FramePoints(current, &e[1], 1, work, p);
            a7FrameVectors(current, &e[4], 3, work, v);
            std::memcpy(&e[1], p, sizeof p);
            std::memcpy(&e[4], v, sizeof v);
        }
        if (cjRegisterLight(next, e) != 0) {
            undo_abort();
            t.lastChanged = -2;
            return;
        }
        cjApplyLight(next);
        // The undo record is counted in 32-bit words: index, state and number, then two for each
        // element word, so 29 element words make 60.
        std::vector<int32_t> saved(2 + 2 * static_cast<size_t>(words));
        saved[0] = next;
        // Low byte 0 as the state, the OpenGL number from bit 8 on: number 3 gives 768.
        saved[1] = 0 | (t.glNumbers[next] << 8);
        // Copied after cjRegisterLight, which may have changed the state in e when no OpenGL light
        // was free; an earlier copy could differ from the stored figure.
        std::memcpy(saved.data() + 2, e, sizeof(double) * static_cast<size_t>(words));
        undo_add_restore_callback(cjUndoRestore, nullptr, saved.data(), static_cast<int32_t>(saved.size()));
        // Ended without merging, so a creation does not join an earlier step. As lastChanged is
        // set to the new light below, changes made to it right afterwards do merge into its
        // creation.
        undo_end(kCreateCaption);
        t.lastChanged = next;
        *selection = next;
        *action = kLightCreated;
        cjShowListRow(next);
        return;
    }
    if (i >= t.count) return;
    if (field == 1) {
        // A press on the light already selected changes nothing and leaves its run of merged
        // changes open.
        if (i != t.selected) {
            *selection = i;
            *action = kLightSelect;
            t.lastChanged = -2;
        }
        return;
    }
    if (field != 2) return;
    // The state cell: off, on for rendering, lit in the views.
    double e[kLightRoom];
    if (readElement(i, e) == 0) return;
    const int32_t kind = t.kinds[i], state = t.states[i];
    // The cell steps 0, 2, 1 and back to 0; a light in state 1 reaches 0 through this start value.
    int32_t next = 0;
    if (state == 0) {
        next = 2;
    } else if (state == 2) {
        // Kinds 3 and 4 are not lit in the views, so they switch between 0 and 2 alone.
        if (kind == 3 || kind == 4) {
            next = 0;
        } else {
            // The number is taken before the state is written, because state 1 requires one. With
            // none free the light goes off and message 62 tells the user.
            t.glNumbers[i] = cjFreeGlLight();
            next = t.glNumbers[i] > 0 ? 1 : 0;
            if (next == 0) report(62, 1);
        }
    }
    beginChange(i);
    kv::db::setHighInt(&e[23], next);
    t.states[i] = next;
    if (writeElement(i, e) != 0) {
        undo_abort();
        t.lastChanged = -2;
        return;
    }
    cjShowListRow(i);
    // A light going from 1 to 0 still has its number in glNumbers at this point, although
    // cjFreeGlLight already counts that number as free.
    cjApplyLight(i);
    undo_end_ex(t.lastChanged == i ? 1 : 0);
    t.lastChanged = i;
    *selection = i;
    *action = kLightSwitched;
}

// ---- the property window ----

void kindChange(int32_t i, int32_t column, double* e, const TaskControls& tasks, int32_t* selection, int32_t* action)
{
    LightTable& t = lightTable();
    const int32_t kind = t.kinds[i], to = column - 1;
    // A parallel light has no position, so a light that a task moves cannot become one; the
    // message says why and nothing is changed.
    if (column == 1 && tasks.moved) {
        int32_t answer = 0;
        myMessageBox(kNoParallel, -1, 2, 1, 1, &answer);
        return;
    }
    beginChange(i);
    // Word 13 is half as large again for a spot as for the other kinds: 2 becomes 3 on the way in
    // and 2 again on the way out. The caller has ruled out to == kind, so at most one of the two
    // factors applies.
    if (kind == 2) e[13] *= 2.0 / 3.0;
    else if (to == 2) e[13] *= 1.5;
    // A cylinder uses words 24-26 for values of its own, so they are reset on leaving. Word 24 at
    // 60 would show in the spot pane as 120, its double; words 27 and 28 at 0 mean no attenuation.
    if (kind == 3) {
        const double words[5] = {60, 6, 1, 0, 0};
        std::memcpy(&e[24], words, sizeof words);
    }
    if (kind >= 4) {
        std::memcpy(&e[4], kDefaultX, sizeof kDefaultX);
        std::memcpy(&e[7], kDefaultY, sizeof kDefaultY);
        std::memcpy(&e[10], kDefaultZ, sizeof kDefaultZ);
    }
    if (to == 3 || to == 4) {
        // These kinds are not lit in the views, so a lit light drops to state 2. Table and element
        // change together, and from then on cjFreeGlLight may give the number to another light.
        if (kv::db::highInt(&e[23]) == 1) {
            kv::db::setHighInt(&e[23], 2);
            t.states[i] = 2;
        }
    }
    if (to == 3) {
        const double words[5] = {1000, 2000, 0, 0, 0};
        std::memcpy(&e[24], words, sizeof words);
    }
    if (to == 4) {
        // The header has to grow first: writeElement takes the length from it, and words from 29
        // on would otherwise not be stored. An element that was an area light before still has the
        // longer header and keeps it.
        if (kv::db::headerCount(e) == kLightWords - 1) e[0] = kv::db::makeHeaderKeepingTag(e, 111, kAreaLightWords - 1);
        // x, y and direction of a light facing straight down, replacing whatever direction it had.
        const double axes[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
        std::memcpy(&e[4], axes, sizeof axes);
        e[29] = 1000, e[30] = 2000;
        e[31] = kv::db::intPair(2, 4);
        e[32] = 0, e[33] = 0;
    }
    kv::db::setLowInt(&e[23], to);
    finishChange(i, e, selection, action, kLightKind);
    // Both redraws come after finishChange: the row takes the kind from the table, and the
    // property window reads the figure back and picks its panes and height by the new kind.
    cjShowListRow(i);
    cjShowProperties(i);
}

void propertyEvent(int32_t* event, int32_t pane, int32_t field, int32_t row, int32_t column, int32_t* selection,
                   int32_t* action)
{
    LightTable& t = lightTable();
    // Closing goes back as selection -2, which is neither a light nor the ambient light, and the
    // event is used up.
    if (*event == kEvClose) {
        *selection = -2;
        *action = kLightSelect;
        t.lastChanged = -2;
        *event = -1;
        return;
    }
    const int32_t i = t.selected;
    // -1 passes, as the ambient light has properties too; -2 and an index past the end do not.
    if (i < -1 || i >= t.count) return;
    double e[kLightRoom] = {};
    // Edits start from the stored figure, because the table holds just the kind, state, position
    // and direction of a light.
    if (readElement(i, e) == 0) return;
    const TaskControls tasks = taskControls(i);
    const bool press = *event == kEvPress || *event == kEvDouble, scroll = *event == kEvScroll;
    if (!press && !scroll) return;
    int32_t scrollPosition = 0;
    if (scroll) {
        int32_t n = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&n, &p, &f, &code);
        // A scroll names its own pane; the cell's pane given by the caller does not apply to it.
        pane = p;
        const LightTable& tt = t;
        const int32_t level = i >= 0 ? lightLevel(e[27], tt.referenceDistance) : 0;
        // Range, page and current position, the last worked out from the element so that the step
        // starts from the stored value. Pane 7 counts in steps of 300: distance 3000 is position
        // 9, and 109 less 10 leaves 0-99 for distances of 300-30000.
        int32_t record[3] = {110, 10, 0};
        if (pane == 6) record[2] = static_cast<int32_t>(std::lround((i == -1 ? e[3] : e[19]) * 100));
        else if (pane == 7) record[0] = 109, record[2] = static_cast<int32_t>(tt.referenceDistance / 300) - 1;
        else if (pane == 9) record[2] = level;
        else if (pane == 11) record[0] = 130, record[2] = static_cast<int32_t>(e[25]);
        else if (pane == 15) record[1] = 1, record[2] = static_cast<int32_t>(e[26]);
        else return;
        bxApplyScroll(kLightProperties, pane, 1, code, record);
        scrollPosition = record[2];
    }
    *event = -1;
    // The ambient light gets -1, which fails the kind tests for the light panes below.
    const int32_t kind = i >= 0 ? t.kinds[i] : -1;
    const auto changed = [&](int32_t done) {
        beginChange(i);
        finishChange(i, e, selection, action, done);
    };
    // Reference distance and level: the linear and quadratic attenuation
    // held to what the level can show.
    const auto distanceTo = [&](int32_t distance) {
        // The reference distance belongs to the table and not to the light's figure, so an undo
        // step is made just when one of the attenuations had to be lowered.
        t.referenceDistance = distance;
        scrollBar(kLightProperties, 7, 109, 10, distance / 300 - 1);
        cellInt(kLightProperties, 4, 1, 1, 1, "%5d", distance);
        bool lowered = false;
        // Holds the level to about 100: a linear attenuation of 0.01 at distance 3000 would be
        // level 300, so it is lowered to 100 / 3000 / 10, about 0.0033. The level is worked out
        // after this, so the cell shows the lowered value.
        if (e[27] * distance * 10 > 99) {
            e[27] = 100.0 / distance / 10;
            lowered = true;
        }
        const int32_t level = lightLevel(e[27], distance);
        scrollBar(kLightProperties, 9, 110, 10, level);
        cellInt(kLightProperties, 4, 2, 1, 1, "%5d", level);
        // The same limit for the quadratic word, with the distance squared; it has no cell of its
        // own to refresh.
        if (e[28] * double(distance) * distance * 10 > 99) {
            e[28] = 100.0 / (double(distance) * distance) / 10;
            lowered = true;
        }
        if (lowered) changed(kLightChanged);
    };
    const auto intensityTo = [&](int32_t percent) {
        scrollBar(kLightProperties, 6, 110, 10, percent);
        cellInt(kLightProperties, 1, 3, 1, 1, "%3d", percent);
        if (i == -1) {
            e[3] = percent / 100.0;
        } else {
            // Both colour blocks of a light get the same intensity, as the colour cell gives both
            // the same colour.
            e[19] = percent / 100.0;
            e[22] = percent / 100.0;
        }
        changed(kLightChanged);
    };
    if (scroll) {
        switch (pane) {
        case 6:
            // A task that sets the colour holds the intensity too, so the bar reports message 65
            // and changes nothing.
            if (tasks.coloured) return report(65, 0);
            return intensityTo(scrollPosition);
        case 7:
            if (kind == 1 || kind == 2) distanceTo(scrollPosition * 300 + 300);
            return;
        case 9:
            if (kind != 1 && kind != 2) return;
            // The reverse of lightLevel: level 60 at distance 3000 is stored as 60 / 3000 / 10 =
            // 0.002.
            e[27] = scrollPosition / t.referenceDistance / 10;
            cellInt(kLightProperties, 4, 2, 1, 1, "%5d", lightLevel(e[27], t.referenceDistance));
            return changed(kLightChanged);
        case 11:
            if (kind != 2) return;
            e[25] = scrollPosition;
            cellInt(kLightProperties, 5, 2, 1, 1, "%3d", scrollPosition);
            return changed(kLightChanged);
        case 15:
            if (kind != 3) return;
            e[26] = scrollPosition;
            cellInt(kLightProperties, 14, 2, 1, 1, "%3d", scrollPosition);
            return changed(kLightChanged);
        default: return;
        }
    }
    // The button of the present kind does nothing, which also guarantees kindChange a real change.
    if (pane == 1 && field == 1) {
        if (i >= 0 && row == 1 && column >= 1 && column <= 5 && column != kind + 1)
            kindChange(i, column, e, tasks, selection, action);
        return;
    }
    if (pane == 1 && field == 2) {
        if (tasks.coloured) return report(65, 0);
        const Colour c = colourAt(e, i == -1 ? 1 : 17);
        int32_t rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = static_cast<int32_t>(std::lround(std::clamp(c.rgb[k], 0.0f, 1.0f) * 255));
        // When no colour is chosen, the element and the undo list stay as they were.
        if (ajwChooseColor(0, rgb) != 0) return;
        if (i == -1) {
            setColourAt(e, 1, rgb);
        } else {
            setColourAt(e, 17, rgb);
            setColourAt(e, 20, rgb);
        }
        bxFillCellRgb(kLightProperties, 1, 2, 1, 1, rgb);
        changed(kLightChanged);
        // The list shows a colour for the ambient light alone, so a light's row needs no redraw
        // here.
        if (i == -1) cjShowListRow(-1);
        return;
    }
    if (pane == 1 && field == 3) {
        if (tasks.coloured) return report(65, 0);
        const double now = i == -1 ? e[3] : e[19];
        int32_t percent = 0;
        const std::string shown = format("%3.0f", now * 100);
        if (!askInt(1, 3, 1, 1, shown, 0, 100, &percent, event)) return;
        return intensityTo(percent);
    }
    // The panes below work on words that a light has and the ambient element lacks.
    if (i < 0) return;
    if (pane == 2 && field == 1 && row >= 1 && row <= 3 && kind != 0) {
        // The position follows the task's guide, so typing one is refused with message 64.
        if (tasks.moved) return report(64, 0);
        double v = 0;
        if (!askReal(2, 1, row, 1, format("%10.1f", e[row]), -1e300, 1e300, &v, event)) return;
        e[row] = v;
        cellNumber(kLightProperties, 2, 1, row, "%10.1f", v);
        beginChange(i);
        finishChange(i, e, selection, action, kLightChanged);
        cjShiftLightOptions(t.figures[i]);
        return;
    }
    if (pane == 3 && (field == 1 || column == 1) && (row == 1 || row == 2) && kind != 1) {
        double h = 0, vAngle = 0;
        lightAngles(&e[10], &h, &vAngle);
        double typed = 0;
        if (!askReal(3, 1, row, 1, format("%6.1f", row == 1 ? h : vAngle), -1e300, 1e300, &typed, event)) return;
        (row == 1 ? h : vAngle) = typed;
        // Turns the shown angles back into a direction, the reverse of lightAngles. Horizontal -90
        // and vertical 30 give a = 90 degrees and about (0, 0.87, -0.5): a positive vertical angle
        // points down.
        const double a = (h >= 0 ? h - 180 : h + 180) * std::numbers::pi / 180, d = vAngle * std::numbers::pi / 180;
        e[10] = std::cos(d) * std::cos(a);
        e[11] = std::cos(d) * std::sin(a);
        e[12] = -std::sin(d);
        rebuildAxes(e);
        // Read back from the direction, so the cells show the normal form of what was typed: a
        // horizontal 270 comes out as -90.
        lightAngles(&e[10], &h, &vAngle);
        cellNumber(kLightProperties, 3, 1, 1, "%6.1f", h);
        cellNumber(kLightProperties, 3, 1, 2, "%6.1f", vAngle);
        return changed(kLightChanged);
    }
    if (pane == 4 && (kind == 1 || kind == 2)) {
        int32_t v = 0;
        if (field == 1) {
            const int32_t distance = static_cast<int32_t>(t.referenceDistance);
            // The limits are those of the scroll bar, but a typed distance need not be a multiple
            // of 300: 450 is kept as it is while the bar stands at 0.
            if (!askInt(4, 1, 1, 1, format("%5.0f", distance), 300, 30000, &v, event)) return;
            return distanceTo(v);
        }
        if (field == 2) {
            const int32_t level = lightLevel(e[27], t.referenceDistance);
            if (!askInt(4, 2, 1, 1, format("%5.0f", level), 0, 100, &v, event)) return;
            e[27] = v / t.referenceDistance / 10;
            scrollBar(kLightProperties, 9, 110, 10, v);
            cellInt(kLightProperties, 4, 2, 1, 1, "%5d", lightLevel(e[27], t.referenceDistance));
            return changed(kLightChanged);
        }
        return;
    }
    if (pane == 5 && kind == 2) {
        if (field == 1) {
            double v = 0;
            if (!askReal(5, 1, 1, 1, format("%6.1f", 2 * e[24]), -1e300, 1e300, &v, event)) return;
            // Word 24 holds half the angle that the cell shows, so a typed 90 is stored as 45.
            // Values outside 0-180 are pulled to the limit instead of being asked for again.
            v = std::clamp(v, 0.0, 180.0);
            e[24] = v * 0.5;
            cellNumber(kLightProperties, 5, 1, 1, "%6.1f", v);
            return changed(kLightChanged);
        }
        if (field == 2) {
            int32_t v = 0;
            // The limit of 120 is the bar's last position, its range of 130 less the page of 10.
            if (!askInt(5, 2, 1, 1, format("%3.0f", e[25]), 0, 120, &v, event)) return;
            e[25] = v;
            scrollBar(kLightProperties, 11, 130, 10, v);
            cellInt(kLightProperties, 5, 2, 1, 1, "%3d", v);
            return changed(kLightChanged);
        }
        return;
    }
    if (pane == 13 && field == 1 && kind >= 4 && (row == 1 || row == 2)) {
        if (readElement(i, e) == 0) return;
        if (column == 1) {
            double v = 0;
            if (!askReal(13, 1, row, 1, format("%6.1f", e[28 + row]), -1e300, 1e300, &v, event)) return;
            // Rows 1 and 2 are words 29 and 30; column 2 of the same rows holds the low and high
            // half of word 31.
            e[28 + row] = v;
            cellNumber(kLightProperties, 13, 1, row, "%6.1f", v);
        } else if (column == 2) {
            int32_t v = 0;
            const int32_t now = row == 1 ? kv::db::lowInt(&e[31]) : kv::db::highInt(&e[31]);
            if (!askInt(13, 1, row, 2, format("%-6.0f", now), INT32_MIN + 1, INT32_MAX, &v, event)) return;
            row == 1 ? kv::db::setLowInt(&e[31], v) : kv::db::setHighInt(&e[31], v);
            cellInt(kLightProperties, 13, 1, row, 2, "%-6d", v);
        } else {
            return;
        }
        return changed(kLightChanged);
    }
    if (pane == 14 && kind == 3) {
        if (field == 1 && (row == 1 || row == 2)) {
            double v = 0;
            if (!askReal(14, 1, row, 1, format("%6.1f", e[23 + row]), -1e300, 1e300, &v, event)) return;
            // Rows 1 and 2 are words 24 and 25, which for a spot mean other things; kindChange
            // resets them when the kind changes.
            e[23 + row] = v;
            cellNumber(kLightProperties, 14, 1, row, "%6.1f", v);
            return changed(kLightChanged);
        }
        if (field == 2) {
            int32_t v = 0;
            if (!askInt(14, 2, 1, 1, format("%3.0f", e[26]), 0, 100, &v, event)) return;
            e[26] = v;
            scrollBar(kLightProperties, 15, 110, 1, v);
            cellInt(kLightProperties, 14, 2, 1, 1, "%3d", v);
            return changed(kLightChanged);
        }
    }
}

// The kind's panes; the others are closed.
void closePanes(int32_t kind)
{
    const auto close = [](std::initializer_list<int32_t> panes) {
        for (int32_t p : panes) bxscls(kLightProperties, p);
    };
    // The ambient light keeps just pane 1 with its colour and intensity, and the intensity bar in
    // pane 6.
    if (kind == -1) return close({2, 3, 18, 4, 7, 9, 5, 11, 13, 14, 15});
    if (kind == 0) close({2});
    // A point light has no direction, so pane 3 goes; pane 18 stays open for this kind alone.
    if (kind == 1) close({3});
    else close({18});
    if (kind != 1 && kind != 2) close({4, 7, 9});
    if (kind != 2) close({5, 11});
    if (kind < 4) close({13});
    if (kind != 3) close({14, 15});
}

}  // namespace

void setLightKeyIn(LightKeyIn keyIn) { gKeyIn = std::move(keyIn); }

// The height depends on which panes the kind shows; cjShowProperties defines the window anew when
// it differs. Kinds of 4 and above share the default.
int32_t lightWindowHeight(int32_t kind)
{
    switch (kind) {
    case -1: return 50;
    case 0: return 92;
    case 1: return 140;
    case 2: return 175;
    case 3: return 157;
    default: return 155;
    }
}

// The horizontal angle is turned by half a circle and lies from -180 up to just below 180: (1, 0,
// 0) gives -180, (-1, 0, 0) gives 0 and (0, -1, 0) gives 90. The vertical one is positive
// downwards, so (0, 0, -1) gives 90. The length of d does not matter.
void lightAngles(const double* d, double* horizontal, double* vertical)
{
    // A direction straight up or down has no horizontal angle; 0 is taken before the half turn, so
    // it is shown as -180.
    double a = d[0] == 0 && d[1] == 0 ? 0.0 : std::atan2(d[1], d[0]) * 180 / std::numbers::pi;
    if (a < 0) a += 360;
    *horizontal = a >= 0 ? a - 180 : a + 180;
    const double h = std::hypot(d[0], d[1]);
    *vertical = -std::atan2(d[2], h) * 180 / std::numbers::pi;
}

// Cuts to a whole level, but a positive attenuation shows at least 1: 0.00001 at distance 3000 is
// 0.3 and gives 1, so that 0 is kept for no attenuation.
int32_t lightLevel(double linear, double distance)
{
    const int32_t level = static_cast<int32_t>(linear * distance * 10);
    return level == 0 && linear > 0 ? 1 : level;
}

// The present selection and kLightNothing are set first, so a handler that returns early reports
// that nothing happened.
void lightWindowCell(int32_t window, int32_t* event, int32_t pane, int32_t field, int32_t row, int32_t column,
                     int32_t create, int32_t* selection, int32_t* action)
{
    *action = kLightNothing;
    *selection = lightTable().selected;
    if (window == kLightList) listEvent(event, pane, field, row, create, selection, action);
    else if (window == kLightProperties) propertyEvent(event, pane, field, row, column, selection, action);
}

}  // namespace kv::materials

using namespace kv::materials;

namespace {

// The cell of the last event, in the screen toolkit's key-in.
int32_t cellKeyIn(int32_t pane, int32_t field, int32_t row, int32_t column, int32_t mode, const std::string& shown,
                  std::string* typed, int32_t* code)
{
    // One byte more than the key-in is told of, so the text stays terminated.
    char buffer[32] = {};
    int32_t length = 0, outN = 0;
    const int32_t r =
        bxKeyNumberInCell(mode, kLightProperties, pane, field, row, column, shown.data(),
                          static_cast<int32_t>(shown.size()), buffer, sizeof buffer - 1, &length, &outN, code);
    if (r != 0) return 1;
    // The reported length is held to what the buffer can carry. Leading blanks go below, which
    // turns an entry of blanks into an empty one that keyIn counts as not typed.
    typed->assign(buffer, static_cast<size_t>(std::clamp(length, 0, 31)));
    while (!typed->empty() && typed->front() == ' ') typed->erase(0, 1);
    return 0;
}

// Sets the toolkit's reader at program start. gKeyIn is defined earlier in the same source, so it
// is already constructed when this runs.
const bool gDefaultKeyIn = [] {
    setLightKeyIn(cellKeyIn);
    return true;
}();

}  // namespace

extern "C" {

void cjShowListRow(int32_t index)
{
    const LightTable& t = lightTable();
    if (!isOpen(kLightList)) return;
    // The ambient light has a fixed cell, drawn from the table's copy, and does not scroll with
    // the rows.
    if (index == -1) {
        cellText(kLightList, 1, 3, 1, 1, "環境", t.selected == -1);
        Colour c;
        c.flag = kv::db::lowInt(&t.ambient[1]);
        c.rgb[0] = kv::db::highFloat(&t.ambient[1]);
        c.rgb[1] = kv::db::lowFloat(&t.ambient[2]);
        c.rgb[2] = kv::db::highFloat(&t.ambient[2]);
        fillColour(kLightList, 1, 3, 1, 2, c);
        return;
    }
    // A light scrolled out of view is skipped, so callers may pass any index after a change.
    if (index < t.firstRow || index >= t.firstRow + kRows) return;
    const int32_t row = index - t.firstRow + 1;
    // Rows past the last light are overwritten with blanks, or the text of a former light would
    // remain.
    if (index >= t.count) {
        cellText(kLightList, 1, 1, row, 1, kBlank, false);
        cellText(kLightList, 1, 2, row, 1, kBlank, false);
        return;
    }
    const bool selected = index == t.selected;
    cellText(kLightList, 1, 1, row, 1, kindLabel(t.kinds[index]), selected);
    cellText(kLightList, 1, 2, row, 1, stateLabel(t.states[index]), selected);
}

int32_t cjShowProperties(int32_t index)
{
    const LightTable& t = lightTable();
    double e[kLightRoom] = {};
    // Read before the window is touched, so an unreadable light leaves the window as it was.
    if (readElement(index, e) == 0) return kv::fail(1);
    // Kinds beyond 4 are drawn as 4, the area light; the clamp also keeps the button comparison
    // within the five labels.
    const int32_t kind = index == -1 ? -1 : std::clamp(kv::db::lowInt(&e[23]), 0, 4);
    const int32_t height = lightWindowHeight(kind);
    int32_t x = 0, y = 0, width = 0, h = 0;
    bxWindowRect(kLightProperties, &x, &y, &width, &h);
    // A kind of another height needs the window closed and defined again; it keeps its place and
    // width. A width of 0 means there is no rectangle to carry over.
    if (width > 0 && h != height) {
        bxCloseWindow(kLightProperties);
        bxDefineWindow(kLightProperties, x, y, width, height);
    }
    // After a failed opening the window is closed again, so no half-open one is left behind.
    if (!isOpen(kLightProperties) && bxOpenWindow(kLightProperties) != 0) {
        bxCloseWindow(kLightProperties);
        return kv::fail(1);
    }
    closePanes(kind);
    const auto button = [&](int32_t column, const char* text, bool pressed) {
        pressed ? bxDrawButtonCellPressed(kLightProperties, 1, 1, 1, column, 0, text, len(text), 0, 0, kTextColour)
                : bxDrawButtonCell(kLightProperties, 1, 1, 1, column, 0, text, len(text), 0, 0, kTextColour);
    };
    if (kind == -1) {
        button(1, "環境", true);
        fillColour(kLightProperties, 1, 2, 1, 1, colourAt(e, 1));
        const int32_t percent = static_cast<int32_t>(std::lround(e[3] * 100));
        cellInt(kLightProperties, 1, 3, 1, 1, "%3d", percent);
        scrollBar(kLightProperties, 6, 110, 10, percent);
    } else {
        for (int32_t k = 0; k < 5; ++k) button(k + 1, kKindLabels[k], k == kind);
        fillColour(kLightProperties, 1, 2, 1, 1, colourAt(e, 17));
        const int32_t percent = static_cast<int32_t>(std::lround(e[19] * 100));
        cellInt(kLightProperties, 1, 3, 1, 1, "%3d", percent);
        scrollBar(kLightProperties, 6, 110, 10, percent);
        if (kind != 0) {
            // The position as the user's coordinate system sees it.
            double p[3] = {e[1], e[2], e[3]};
            int32_t work = 0;
            a7GetWorkFrame(&work);
            const int32_t current = a7CurrentCoordSystem();
            if (work != 0 && current != 0 && work != current) a7FrameVectors(work, &e[1], 1, current, p);
            for (int32_t r = 0; r < 3; ++r) cellNumber(kLightProperties, 2, 1, r + 1, "%10.1f", p[r]);
        }
        if (kind != 1) {
            double hAngle = 0, vAngle = 0;
            lightAngles(&e[10], &hAngle, &vAngle);
            cellNumber(kLightProperties, 3, 1, 1, "%6.1f", hAngle);
            cellNumber(kLightProperties, 3, 1, 2, "%6.1f", vAngle);
        }
        if (kind == 1 || kind == 2) {
            // Taken from the table, not the element: one reference distance serves all lights, and
            // the level below is the attenuation seen at that distance.
            const int32_t distance = static_cast<int32_t>(t.referenceDistance);
            cellInt(kLightProperties, 4, 1, 1, 1, "%5d", distance);
            scrollBar(kLightProperties, 7, 109, 10, distance / 300 - 1);
            const int32_t level = lightLevel(e[27], t.referenceDistance);
            cellInt(kLightProperties, 4, 2, 1, 1, "%5d", level);
            scrollBar(kLightProperties, 9, 110, 10, level);
        }
        if (kind == 2) {
            // Shown as the full angle, while the element holds half of it.
            cellNumber(kLightProperties, 5, 1, 1, "%6.1f", 2 * e[24]);
            cellInt(kLightProperties, 5, 2, 1, 1, "%3d", static_cast<int32_t>(e[25]));
            scrollBar(kLightProperties, 11, 130, 10, static_cast<int32_t>(e[25]));
        }
        if (kind >= 4) {
            cellNumber(kLightProperties, 13, 1, 1, "%6.1f", e[29]);
            cellNumber(kLightProperties, 13, 1, 2, "%6.1f", e[30]);
            cellInt(kLightProperties, 13, 1, 1, 2, "%-6d", kv::db::lowInt(&e[31]));
            cellInt(kLightProperties, 13, 1, 2, 2, "%-6d", kv::db::highInt(&e[31]));
        }
        if (kind == 3) {
            cellNumber(kLightProperties, 14, 1, 1, "%6.1f", e[24]);
            cellNumber(kLightProperties, 14, 1, 2, "%6.1f", e[25]);
            cellInt(kLightProperties, 14, 2, 1, 1, "%3d", static_cast<int32_t>(e[26]));
            scrollBar(kLightProperties, 15, 110, 1, static_cast<int32_t>(e[26]));
        }
    }
    // When the finished window cannot be shown it is closed, and the caller gets a failure.
    if (bxhdsp(kLightProperties) != 0) {
        bxCloseWindow(kLightProperties);
        return kv::fail(1);
    }
    return 0;
}

// Fetches the cell of the last event and lets lightWindowCell do the work. The result is 0
// whatever happened; the outcome is in *event, *selection and *action. word may be null, the other
// three may not.
int32_t cjedit(int32_t window, int32_t* event, const int32_t* keys, int32_t create, int32_t* word, int32_t* selection,
               int32_t* action)
{
    (void)keys;
    if (word) *word = 0;
    int32_t n = 0, pane = 0, field = 0, row = 0, column = 0;
    bxEventCell(&n, &pane, &field, &row, &column);
    lightWindowCell(window, event, pane, field, row, column, create, selection, action);
    return 0;
}

}  // extern "C"
