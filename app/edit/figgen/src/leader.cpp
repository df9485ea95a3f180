// Command 71: the leader, an arrow point, an elbow and a shoulder along the
// work plane's X axis with the text panel's text at the shoulder's end; and
// the pick of the attribute item a text links to.
#include <cmath>
#include <cstring>
#include <vector>

#include "attributes/api.h"
#include "curvegen.h"
#include "db/stream.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/leader.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "genframe.h"
#include "hlwa6/tolerance.h"
#include "inputs.h"
#include "leaderpanel.h"

// The attribute item the leader's text is linked to. textPanelStep fills it after a pick; while
// the panel's option is on and linked is still 0, apLeader builds no text.
struct ApTextLink apTextLink = {};

namespace {

using namespace kv::figgen::curves;
using kv::db::highFloat;
using kv::db::highInt;
using kv::db::makeHeader;
using kv::db::setHighFloat;
using kv::figgen::hooks;

// Serves two units: the doubles of the built text record in apLeader and the bytes of an item's
// text in textPanelStep.
constexpr int32_t kTextWords = 1024;

// A highlight slot the leader shows its polyline, shoulder or text in.
class Slot {
public:
    // Binds to one of the shared slots and first takes down whatever overlay it still records.
    explicit Slot(int32_t index) : s_(apHighlightSlots[index]) { clear(); }
    ~Slot() { clear(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    // The slot stores the record's pointer, not a copy, so the record must stay alive until the
    // next show or clear.
    void show(const double* record, int32_t words, int32_t overlayAtStart)
    {
        erase();
        int32_t id = 0;
        if (hooks().overlayAdd(record, words, &id) == 0) s_.id = id;
        s_.words = words;
        s_.figure = record;
        if (overlayAtStart == 0) hooks().setOverlayMode(0);
    }
    void erase()
    {
        if (s_.id) hooks().overlayErase(s_.id);
        s_.id = 0;
    }
    void clear()
    {
        erase();
        s_.words = 0;
        s_.figure = nullptr;
    }

private:
    ApHighlightSlot& s_;
};

}  // namespace

namespace kv::figgen {

int32_t textPanelWindow() { return (TextSettings.flags & 8) ? 292 : 283; }

// Gives events 300 to 313 that arrive with source 0 the panel's window as source, so that code
// comparing the source with textPanelWindow() takes them as panel input.
void ownPanelEvent(int32_t* source, int32_t event)
{
    if (*source == 0 && event >= 300 && event <= 313 && hooks().textPanelShown()) *source = textPanelWindow();
}

// The link and the panel's attribute fields are reset together: attrText left on without a link
// would keep apLeader from building text.
void clearTextLink()
{
    apTextLink.linked = apTextLink.element = apTextLink.item = apTextLink.index = 0;
    TextSettings.attrText = 0;
    TextSettings.attrCount = 0;
}

// Passes one event to the text panel, then acts on the attribute option. Option off drops the
// link; option newly on runs the item pick; option already handled only asks for a rebuild.
// optionSeen belongs to the caller and keeps the pick from starting again on every panel event.
PanelStep textPanelStep(int32_t* source, int32_t* event, bool hasText, int32_t& optionSeen)
{
    const AttributesApi& s = kv::attributes::api();
    const int32_t panel = textPanelWindow();
    if (*event == 15) return PanelStep::Cancel;
    hooks().textPanelInput(source, event);
    if (*event == 999) return PanelStep::End;
    const auto tail = [] { return hooks().textPanelRefresh() == 0 ? PanelStep::Rebuild : PanelStep::End; };
    if (!TextSettings.attrText) {
        optionSeen = 0;
        s.arAttrListClose();
        s.arAttrItemListClose();
        if (apTextLink.linked) clearTextLink();
        return hasText ? PanelStep::Rebuild : tail();
    }
    if (optionSeen) return PanelStep::Rebuild;
    optionSeen = 1;
    hooks().guideSet(3605);
    int32_t element = 0, item = 0, index = 0;
    const int32_t r = apleli(source, event, &element, &item, &index);
    bool cancel = r != 0;
    // The pick was interrupted by the panel. The event is handed on to it, and switching the
    // option off there counts as a cancel, as does event 15.
    if (r == 0 && *source == panel && *event != -1 && *event != 999) {
        if (*event == 15) {
            if (hooks().textPanelShown()) hooks().textPanelClose();
            cancel = true;
        } else {
            if (hooks().textPanelShown()) hooks().textPanelRefresh();
            hooks().textPanelInput(source, event);
            if (!TextSettings.attrText) cancel = true;
        }
    }
    // Switches the option off again and resets optionSeen, so ticking it later starts a new pick.
    // With the panel gone there is nothing to return to, and the step ends.
    if (cancel) {
        TextSettings.attrText = 0;
        TextSettings.attrCount = 0;
        optionSeen = 0;
        if (!hooks().textPanelShown()) return PanelStep::End;
        hooks().textPanelRefresh();
        return PanelStep::Rebuild;
    }
    // apleli marks a chosen item with event -1; any other event ends the step without a link.
    if (*event != -1) return PanelStep::End;
    char text[kTextWords] = {};
    int32_t length = 0;
    if (!s.ARGIDAT || s.ARGIDAT(element, item, index, text, kTextWords, &length) != 0) return PanelStep::End;
    // Clamped to 0..1024, so the copy below never reads outside text, whatever length was
    // reported.
    if (length < 0) length = 0;
    if (length > kTextWords) length = kTextWords;
    apTextLink.linked = 1;
    apTextLink.element = element;
    apTextLink.item = item;
    apTextLink.index = index;
    TextSettings.attrText = 1;
    TextSettings.attrCount = 1;
    // The text's link names the attribute record, by which the record's
    // users are found; the link keeps the picked key for the panel.
    int32_t record = 0;
    if (s.arFigureAttrRecord(element, &record) != 0 || record <= 0) record = element;
    TextSettings.attrKeys[0] = record;
    TextSettings.attrItems[0] = item;
    TextSettings.attrKinds[0] = index;
    std::memcpy(TextSettings.textBuffer, text, size_t(length));
    TextSettings.textLength = length;
    return tail();
}

}  // namespace kv::figgen

// Picks in two stages: an element in the drawing, then one of its items in the list windows 9 or
// 59. Returns 1 on cancel, 2 when the pick fails, otherwise 0. Pick events of -1 are skipped in
// the loop, so with a 0 return event -1 can only mean that item and index are set.
int32_t apleli(int32_t* source, int32_t* event, int32_t* element, int32_t* item, int32_t* index)
{
    *element = *item = *index = 0;
    const AttributesApi& s = kv::attributes::api();
    const int32_t panel = kv::figgen::textPanelWindow();
    s.arAttrListOpen(0);
    // Closes both lists and removes the element's selection on every return. It reads element at
    // that moment, so it releases the current choice; the key itself stays with the caller.
    struct Leave {
        const AttributesApi& s;
        int32_t* element;
        ~Leave()
        {
            s.arAttrListClose();
            s.arAttrItemListClose();
            if (*element) hooks().selRemove(*element);
        }
    } leave{s, element};
    int32_t guide = 0;
    for (;;) {
        const int32_t g = *element ? 5417 : 3605;
        if (g != guide) hooks().guideSet(guide = g);
        double p[3] = {};
        int32_t keys[1] = {}, count = 0;
        if (hooks().pick(source, event, p, keys, 1, &count) != 0) return 2;
        if (*event == -1) continue;
        hooks().registryHook(*event);
        hooks().escapeAsCancel(*source, event);
        if (*event == 999) return 0;
        if (*event == 3) return 1;
        const bool lists = *source == 9 || *source == 59;
        if (*event == 15 && lists) return 1;
        // Panel input goes back with its event untouched, for textPanelStep to hand to the panel.
        if (*source == panel) return 0;
        if (*event != 1) continue;
        if (lists) {
            if (!*element) continue;
            int32_t it = 0, ix = 0;
            if (s.AR1PNTZ(source, event, &it, &ix) != 0) continue;
            if (!s.arItemTextable(it)) {
                hooks().showError("apleli", 10134, 0);
                continue;
            }
            *item = it;
            *index = ix;
            *event = -1;
            return 0;
        }
        // A click on nothing keeps the element chosen before.
        if (*source > 0 || count < 1 || keys[0] == 0) continue;
        // The old element is released and zeroed before the new one is tested, so a refused
        // element leaves none chosen and Leave has nothing to deselect a second time.
        if (*element) hooks().selRemove(*element);
        *element = 0;
        // The attributes are looked up on the owner record, or on the picked key if there is no
        // owner; element keeps the picked key in both cases.
        int32_t key = hooks().ownerRecord(keys[0]);
        if (key <= 0) key = keys[0];
        if (s.arElemAttrRecord(key) != 0) {
            hooks().showError("apleli", 10135, 0);
            continue;
        }
        *element = keys[0];
        hooks().selAdd(*element);
        s.arAttrListOpen(key);
    }
}

// Input runs in two phases. Until shoulder is set, clicks fix the arrow point and the elbow,
// counted by n; after that the cursor sets the shoulder and the panel the text. A cancel goes back
// one stage: shoulder to elbow, elbow to arrow point, arrow point to leaving. words stays 0 on
// every return but the one after the final click.
int32_t apLeader(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t d = dimsNow();
    const int32_t panel = kv::figgen::textPanelWindow();
    // Declared before the slots and Leave, so it is destroyed after them: the temporary line, the
    // panel and the highlights are gone before the saved modes come back.
    kv::figgen::PlacementScope scope;
    const int32_t overlayAtStart = scope.overlayAtStart();
    kv::figgen::clearTextLink();
    Slot slotA(0), slotB(1);
    int32_t temp = 0;
    struct Leave {
        int32_t& temp;
        ~Leave()
        {
            if (temp) hooks().tempDown(temp);
            kv::figgen::clearTextLink();
            if (hooks().textPanelShown()) hooks().textPanelClose();
        }
    } leave{temp};
    if (capacity >= 1) buffer[0] = makeHeader(codeFor(139, d), 32);

    double t = 0;
    m_a6z7eg(&t);
    // Squared once, because dist2 gives squared distances.
    const double t2 = t * t;
    double pts[9] = {}, poly[10] = {}, line[7] = {}, frame[12] = {}, end[3] = {};
    std::vector<double> text(kTextWords);
    int32_t n = 0, w = 0, window = 1, guide = 0, optionSeen = 0;
    bool shoulder = false;
    const auto guideTo = [&](int32_t g) {
        if (g != guide) hooks().guideSet(guide = g);
    };
    // Packs points that lie three doubles apart in pts into d doubles each. Two points with d = 2
    // make a record of 5 words: the header and 4 coordinates.
    const auto showPoly = [&](int32_t count) {
        poly[0] = makeHeader(codeFor(6, d), count * d);
        for (int32_t i = 0; i < count; ++i) putPoint(poly, 1 + i * d, pts + 3 * i, d);
        slotA.show(poly, 1 + count * d, overlayAtStart);
    };
    const auto build = [&] {
        w = 0;
        // The option ticked but no item chosen yet: no text.
        if (TextSettings.attrText && !apTextLink.linked) return;
        int32_t got = 0;
        // A text that cannot be built only means w = 0, so the error status it may set is put
        // back.
        const int32_t saved = azerr;
        if (hooks().textBuild(frame, text.data(), kTextWords, &got) == 0 && got > 0 && got <= kTextWords) w = got;
        azerr = saved;
    };
    guideTo(5412);
    for (;;) {
        double p[3] = {};
        int32_t keys[1] = {}, count = 0;
        hooks().setOverlayMode(1);
        const int32_t st = hooks().pick(source, event, p, keys, 1, &count);
        if (overlayAtStart == 0) hooks().setOverlayMode(0);
        if (st != 0 || *event == -1) continue;
        hooks().registryHook(*event);
        hooks().escapeAsCancel(*source, event);
        if (*event == 999) return 0;
        const bool cancel = *event == 3 || *event == 9;
        if (!shoulder) {
            if (cancel) {
                if (n == 0) return 0;
                n = 0;
                slotA.clear();
                hooks().heightMode(1, nullptr);
                guide = 0;
                guideTo(5412);
                continue;
            }
            if (*source > 0 && *event != 31) continue;
            window = kv::figgen::inputWindow(*source);
            if (n > 0 && dist2(p, pts + 3 * (n - 1), d) >= t2) {
                // The cursor goes into the entry after the last fixed point without raising n, so
                // each move overwrites it until a click fixes it.
                copy3(p, pts + 3 * n);
                showPoly(n + 1);
                guideTo(5413);
            }
            if (*event != 1) continue;
            // A click within the tolerance of the previous point is ignored; it would give a
            // segment without length.
            if (n > 0 && dist2(p, pts + 3 * (n - 1), d) < t2) continue;
            copy3(p, pts + 3 * n);
            ++n;
            hooks().heightMode(2, p);
            if (n < 2) continue;
            // The elbow: the text is built in the window's work plane.
            if (!hooks().textPanelShown()) hooks().textPanelOpen();
            showPoly(2);
            // The line from arrow to elbow moves to a temporary display, because slotA is needed
            // for the text from here on.
            hooks().tempShow(poly, 1 + 2 * d, &temp);
            planeFrame(window, frame);
            build();
            guideTo(5414);
            shoulder = true;
            continue;
        }
        if (cancel) {
            if (hooks().textPanelShown()) hooks().textPanelClose();
            if (temp) hooks().tempDown(temp);
            temp = 0;
            slotB.clear();
            // Only the arrow point stays fixed. The old elbow is still in pts, so showPoly(2)
            // draws the line to it until the cursor moves, and replaces the text that slotA may
            // hold.
            n = 1;
            hooks().heightMode(2, pts);
            showPoly(2);
            guideTo(5413);
            shoulder = false;
            continue;
        }
        if (*source == panel) {
            const kv::figgen::PanelStep r = kv::figgen::textPanelStep(source, event, w > 0, optionSeen);
            // Cancel and End both leave the command here with no figure.
            if (r != kv::figgen::PanelStep::Rebuild) return 0;
            build();
            continue;
        }
        if (*source > 0 && *event != 31) continue;
        // Event 1 finishes the leader; 10 and 31 only refresh the preview.
        if (*event != 1 && *event != 10 && *event != 31) continue;
        if (w <= 0) {
            // The panel's text field tells nothing on Enter: what was typed
            // is taken when the cursor comes back to a view.
            hooks().textPanelTake();
            build();
        }
        const double* e = pts + 3;
        if (dist2(p, e, d) < t2) continue;
        const double* X = frame + 3;
        double a[3] = {}, b[3] = {}, diff[3] = {};
        for (int i = 0; i < 3; ++i) {
            a[i] = e[i] * X[i];
            b[i] = p[i] * X[i];
            diff[i] = p[i] - e[i];
        }
        // The length comes from the products with X, the side from the sign of along. With X =
        // (1,0,0), elbow (2,1,0) and cursor (5,3,0), L is 3 and end is (5,1,0); with the cursor at
        // (-1,3,0), along is -3 and end is (-1,1,0).
        const double L = std::sqrt(dist2(a, b, d));
        double along = diff[0] * X[0] + diff[1] * X[1];
        if (d == 3) along += diff[2] * X[2];
        for (int i = 0; i < 3; ++i) end[i] = e[i] + (along < 0 ? -L : L) * X[i];
        line[0] = makeHeader(codeFor(6, d), 2 * d);
        putPoint(line, 1, e, d);
        putPoint(line, 1 + d, end, d);
        slotB.show(line, 1 + 2 * d, overlayAtStart);
        // Without text the shoulder is still previewed, but a click cannot finish the leader.
        if (w <= 0) continue;
        const bool right = along >= 0;
        reinterpret_cast<unsigned char*>(&text[2])[2] = static_cast<unsigned char>(right ? 3 : 9);
        // The built record is patched in place on each pass, so the sign from the last pass has to
        // go first: a gap of 2.5 stored as -2.5 on the left becomes +2.5 when the cursor crosses
        // to the right.
        const float gap = std::fabs(highFloat(&text[3]));
        setHighFloat(&text[3], right ? gap : -gap);
        const int32_t c = highInt(&text[1]);
        // The text's position starts at word 2 + c and is written only if all d coordinates lie
        // inside the record. With c = 4 and d = 3 these are words 6 to 8, so w must be at least 9.
        // The position lies one gap beyond the shoulder's end, on the same side.
        if (c >= 0 && 2 + c + d <= w)
            for (int i = 0; i < d; ++i) text[size_t(2 + c + i)] = end[i] + double(right ? gap : -gap) * X[i];
        // Tested during the preview as well, so a buffer that is too small shows before the final
        // click. The limit is one word more than the figure takes.
        if (capacity < w + 3 * d + 3) return tooSmall();
        slotA.show(text.data(), w, overlayAtStart);
        if (*event != 1) continue;
        // The header counts the words after it: the text record, the polyline's header and three
        // points. With w = 20 and d = 3 it holds 30, the polyline's header is word 21, the points
        // start at 22, 25 and 28, and words becomes 31.
        buffer[0] = makeHeader(codeFor(139, d), w + 3 * d + 1);
        std::memcpy(buffer + 1, text.data(), sizeof(double) * size_t(w));
        buffer[1 + w] = makeHeader(codeFor(6, d), 3 * d);
        putPoint(buffer, 2 + w, pts, d);
        putPoint(buffer, 2 + w + d, e, d);
        putPoint(buffer, 2 + w + 2 * d, end, d);
        *words = w + 3 * d + 2;
        return 0;
    }
}
