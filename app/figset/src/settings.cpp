// The figure settings, the marker kinds, the value-text encoding switch and
// the session records 20021, 20029, 20031-20035.
//
// Invariants
//  - Loading reads only inside the words it is given: a record's fields are
//    taken only where they lie within its count, and 20029 never fills more
//    than the 50 entries of the parameter arrays.
//  - fontNameLength is kept within 0-64 and value-text counts within 0-256.
#include "figset/settings.h"
#include "figset/records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "settings_internal.h"
#include "window/controls.h"

extern "C" {
KV_EXPORT DimSettingsRecord DimSettings;
KV_EXPORT DimSettingsRecord DimSettingsSaved;
KV_EXPORT TextSettingsRecord TextSettings;
KV_EXPORT FittingTextSettingsRecord FittingTextSettings;
KV_EXPORT MarkerSizeMemoryRecord MarkerSizeMemory;
KV_EXPORT MarkerPanelEventRecord MarkerPanelEvent;
KV_EXPORT double TextPanelRatio;
KV_EXPORT int32_t SweepPickSwitch = 1;
KV_EXPORT int32_t MakePartOnRegister = 1;
KV_EXPORT int32_t TextBoxSwitch = 1;
KV_EXPORT double ParamValuesD[50];
KV_EXPORT int32_t ParamValuesI[50];
KV_EXPORT int32_t ParamKeyStates[50];
KV_EXPORT int32_t FigDimMode = 3;
}

namespace kv::figset {
namespace {

constexpr char kStartFace[] = "ＭＳ ゴシック";
constexpr int32_t kStartFaceLength = sizeof kStartFace - 1;
// Six two-byte characters and one single-byte space make 13. Another execution character set, such
// as UTF-8 with 19 bytes, stops the build here instead of storing a name in the wrong encoding.
static_assert(kStartFaceLength == 13, "the start face is 13 bytes of Shift-JIS");

// The text must be at most N bytes long, since its length is not compared with the field. The
// field is zeroed first, so no bytes of a longer earlier text remain behind the new one.
template <size_t N>
void setText(char (&field)[N], int32_t& length, const char* text)
{
    std::memset(field, 0, N);
    length = static_cast<int32_t>(std::strlen(text));
    std::memcpy(field, text, static_cast<size_t>(length));
}

void startDimSettings()
{
    DimSettingsRecord& d = DimSettings;
    d = DimSettingsRecord{};
    // Bit 8 is clear, which marks the value texts as Shift-JIS; the prefix and suffix literals
    // below rely on that.
    d.flags = 1;
    d.anchor = 6;
    setText(d.fontName, d.fontNameLength, kStartFace);
    d.charHeight = 800.0f;
    d.charWidth = 800.0f;
    d.charSpacing = 80.0f;
    d.markerKind = 4;
    d.markerSize1 = 1.0f;
    d.markerSize2 = 4.0f;
    d.optionA = 1;
    d.extLines = 3;
    d.spareValue = 1.0f;
    d.dimParamLength = 100.0;
    setText(d.diameterPrefix, d.diameterPrefixLength, "φ");
    setText(d.radiusPrefix, d.radiusPrefixLength, "ｒ");
    setText(d.angleSuffix, d.angleSuffixLength, "°");
}

void startTextSettings()
{
    TextSettingsRecord& t = TextSettings;
    t = TextSettingsRecord{};
    t.flags = 1;
    t.anchor = 3;
    setText(t.fontName, t.fontNameLength, kStartFace);
    t.textCapacity = 1024;
    t.charHeight = 1000.0f;
    t.charWidth = 1000.0f;
    t.charSpacing = 100.0f;
    t.boxHeight = 5000.0;
    t.boxWidth = 5000.0;
    t.boxHeightMode = 2;
    t.boxWidthMode = 2;
    t.autoBox = 1;
    t.keepRatio = 1;

    FittingTextSettingsRecord& f = FittingTextSettings;
    f = FittingTextSettingsRecord{};
    f.flags = 1;
    f.anchor = 3;
    setText(f.fontName, f.fontNameLength, kStartFace);
    f.charHeight = 1000.0f;
    f.charWidth = 1000.0f;
    f.charSpacing = 100.0f;
}

void startMarkerMemory()
{
    // The values go in by position, so they follow the order of the record's fields; reordering
    // those fields would silently assign the sizes to other families.
    MarkerSizeMemory = MarkerSizeMemoryRecord{4.0f, 4.0f, 1.0f, 4.0f, 4.0f, 1.0f, 1.0f, 0.2618f, 2.0f};
}

// Families: 0 none, 1 arrow, 2 circle, 3 triangle, 4 side, 5 length/angle.
constexpr std::array<int8_t, 18> kFamily = {0, 1, 1, 1, 2, 2, 3, 3, 2, 2, 5, 4, 4, 5, 3, 3, 4, 3};
constexpr std::array<int8_t, 15> kEntryKind = {0, 1, 2, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
// Indexed by panel entry, 0-14, not by marker kind: entry 8, for example, belongs to kind 11.
constexpr std::array<const char*, 15> kPicture = {"SARW0N", "SARW04", "SARW06", "SARW02", "SARW07",
                                                  "SARW11", "SARW08", "SARW12", "SARW09", "SARW14",
                                                  "SARW10", "SARW03", "SARW13", "SARW05", "SARW01"};
// Both label tables are indexed by family. The empty second label of family 2 matches the null
// that remembered returns for a circle's size 2.
constexpr std::array<const char*, 6> kLabel1 = {"", " 矢印の長さ", " 丸印の直径", " 三角の長さ", " 辺の長さ", " 長さ"};
constexpr std::array<const char*, 6> kLabel2 = {"", " 矢印の幅", "", " 三角の幅", " 辺の幅", " 角度"};

// The remembered sizes of a family (null for none; size 2 null for circles).
float* remembered(int32_t family, int32_t row)
{
    // The pointers lead into the global record, so apMarkerSizeTyped stores through them and
    // apMarkerKindSelect reads the same values later. A row other than 1 counts as row 2.
    MarkerSizeMemoryRecord& m = MarkerSizeMemory;
    switch (family) {
        case 1:
            return row == 1 ? &m.arrowLength : &m.arrowWidth;
        case 2:
            return row == 1 ? &m.circleDiameter : nullptr;
        case 3:
            return row == 1 ? &m.triangleLength : &m.triangleWidth;
        case 4:
            return row == 1 ? &m.sideLength : &m.sideWidth;
        case 5:
            return row == 1 ? &m.markerLength : &m.markerAngle;
        default:
            return nullptr;
    }
}

// Converts a text of length bytes in place into the other encoding, at
// most size bytes of UTF-16 or narrowSize of Shift-JIS; a failed conversion
// empties it. The status word is left as it was: loading goes on.
void convertText(char* text, int32_t& length, int32_t size, int32_t narrowSize, bool toUtf16)
{
    const int32_t saved = azerr;
    length = std::clamp(length, 0, size);
    if (length > 0) {
        char out[2048];
        // The cap is the smaller of the target encoding's limit and the local buffer, so the copy
        // back below cannot run past the size the caller gave for the field.
        const int32_t cap = std::min(toUtf16 ? size : narrowSize, static_cast<int32_t>(sizeof out));
        int32_t count = 0;
        const int32_t st = toUtf16 ? m_aaConvSJIStoUTF16(text, length, out, cap, &count)
                                   : m_aaConvUTF16toSJIS(text, length, out, cap, &count);
        if (st != 0 || count < 0 || count > cap) {
            // Only the length drops to 0 and the old bytes stay in place, so a reader must go by
            // the length and not look for a terminator.
            length = 0;
        } else {
            std::memcpy(text, out, static_cast<size_t>(count));
            length = count;
        }
    }
    azerr = saved;
}

void convertTexts(bool toUtf16)
{
    for (const ValueText& t : valueTexts(DimSettings)) convertText(t.bytes, *t.length, 256, 256, toUtf16);
}

// ---- record words ----

class Payload {
public:
    // The words are borrowed, not copied, so they must stay valid while the payload is in use.
    // Offsets are in bytes and start behind the record's head word.
    Payload(const int64_t* words, int32_t count)
        : bytes_(reinterpret_cast<const unsigned char*>(words)), size_(static_cast<int64_t>(count) * 8)
    {
    }
    // Offsets are 64-bit because load20029 derives them from a stored count: even the largest
    // 32-bit count gives a sum that does not overflow and is then rejected here.
    bool has(int64_t at, int64_t n) const { return at >= 0 && at + n <= size_; }
    // A field that does not lie whole inside the record leaves v untouched. That is how a shorter
    // record keeps the current settings for the fields it lacks.
    template <class T>
    bool read(int64_t at, T& v) const
    {
        if (!has(at, sizeof(T))) return false;
        std::memcpy(&v, bytes_ + at, sizeof(T));
        return true;
    }
    const unsigned char* at(int64_t offset) const { return bytes_ + offset; }
    int64_t size() const { return size_; }

private:
    const unsigned char* bytes_;
    int64_t size_;
};

// Writes without a bounds check, so the caller must keep the offsets inside its buffer. Offsets
// count from the head word and are therefore 8 higher than the same field's offset in Payload:
// extLength is put at 8 and read at 0.
class Writer {
public:
    explicit Writer(unsigned char* to) : to_(to) {}
    template <class T>
    void put(int64_t at, T v)
    {
        std::memcpy(to_ + at, &v, sizeof(T));
    }
    // The tag and the count share one 8-byte word. The count covers the payload words only, which
    // is why the loader advances by 1 + count.
    void head(int32_t tag, int32_t count)
    {
        put(0, tag);
        put(4, count);
    }

private:
    unsigned char* to_;
};

void load20032(const Payload& p)
{
    DimSettingsRecord& d = DimSettings;
    p.read(0, d.extLength);
    p.read(8, d.dimParamLength);
    p.read(16, d.extGap);
    int32_t flags = 0;
    if (p.read(24, flags)) {
        // The record carries no value texts, so the ones in memory are converted to match the new
        // flag. This must come before flags is replaced, because the old bit 8 gives the
        // direction: with old flags 1 and stored flags 9 the texts go to UTF-16.
        if ((flags & 8) != (d.flags & 8)) convertTexts((d.flags & 8) == 0);
        d.flags = flags;
    }
    p.read(28, d.direction);
    p.read(32, d.italic);
    p.read(36, d.weight);
    // Only the length comes with this record; the bytes of the name are in record 20033.
    if (p.read(40, d.fontNameLength)) d.fontNameLength = std::clamp(d.fontNameLength, 0, 64);
    p.read(44, d.charHeight);
    p.read(48, d.charWidth);
    p.read(52, d.charSpacing);
    int16_t kind = 0;
    uint16_t length = 0;
    // This is the word packInwardSettings makes, read as two halves: the marker kind below, the
    // inward length above. A kind of 128 or more marks an inward marker, so the halves 132 and 300
    // give kind 4 with length 300.
    if (p.read(56, kind) && p.read(58, length)) {
        if (kind >= 128) {
            d.markerKind = kind - 128;
            d.inward = 1;
            d.inwardLength = static_cast<float>(length);
        } else {
            d.markerKind = kind;
            d.inward = 0;
            d.inwardLength = 0.0f;
        }
    }
    p.read(60, d.decimals);
    p.read(64, d.markerSize1);
    p.read(68, d.markerSize2);
    p.read(72, d.optionA);
    p.read(76, d.optionB);
    p.read(80, d.extLines);
    p.read(84, d.spareValue);
}

void load20034(const Payload& p, int32_t count)
{
    TextSettingsRecord& t = TextSettings;
    int32_t flags = 0;
    if (p.read(0, flags)) {
        // As with the dimension texts, the entered text is converted while the old flags still
        // tell its encoding.
        if ((flags & 8) != (t.flags & 8)) convertEnteredText((t.flags & 8) == 0);
        t.flags = flags;
    }
    p.read(4, t.direction);
    p.read(8, t.anchor);
    p.read(12, t.italic);
    p.read(16, t.weight);
    if (p.read(20, t.fontNameLength)) t.fontNameLength = std::clamp(t.fontNameLength, 0, 64);
    p.read(32, t.textAngle);
    p.read(36, t.charHeight);
    p.read(40, t.charWidth);
    p.read(44, t.charSpacing);
    // Six words end at byte 48, so a record of that size keeps the current lineGap.
    if (count >= 7) p.read(48, t.lineGap);
}

void loadName(const Payload& p, char* name)
{
    // A record shorter than 64 bytes replaces only the start of the name and leaves the rest of
    // the field as it was; an empty one changes nothing.
    const int64_t n = std::min<int64_t>(64, p.size());
    std::memcpy(name, p.at(0), static_cast<size_t>(n));
}

void load20029(const Payload& p)
{
    int32_t stored = 0;
    if (!p.read(0, stored) || stored <= 0) return;
    const int64_t n = std::min(stored, 50);
    // The arrays' places follow from the stored count, not from the capped n, so a record with
    // more than 50 entries is still read at the right offsets. For 50 entries the integers start
    // at byte 408 and the states at 608, ending at 808, which is 101 words.
    const int64_t ints = 8 + 8 * static_cast<int64_t>(stored);
    const int64_t states = ints + 4 * static_cast<int64_t>(stored);
    for (int64_t i = 0; i < n; ++i) p.read(8 + 8 * i, ParamValuesD[i]);
    for (int64_t i = 0; i < n; ++i) p.read(ints + 4 * i, ParamValuesI[i]);
    int64_t take = n;
    int32_t state49 = 0;
    // A state above 3 at index 48 limits the states taken to indices 0-47, so 48 and 49 keep their
    // current ones. Their values and integers have already been taken by then.
    if (n > 48 && p.read(states + 4 * 48, state49) && state49 > 3) take = 48;
    for (int64_t i = 0; i < take; ++i) p.read(states + 4 * i, ParamKeyStates[i]);
}

}  // namespace

void convertEnteredText(bool toUtf16)
{
    // The UTF-16 limit is twice the Shift-JIS one because a single-byte character takes two bytes
    // there: 1024 such bytes fill exactly 2048.
    convertText(TextSettings.textBuffer, TextSettings.textLength, 2048, 1024, toUtf16);
}

// The entries point into d, so changes made through them alter the record itself, and they are
// valid only as long as d exists.
std::array<ValueText, 8> valueTexts(DimSettingsRecord& d)
{
    return {{{d.linearPrefix, &d.linearPrefixLength},
             {d.linearSuffix, &d.linearSuffixLength},
             {d.diameterPrefix, &d.diameterPrefixLength},
             {d.diameterSuffix, &d.diameterSuffixLength},
             {d.radiusPrefix, &d.radiusPrefixLength},
             {d.radiusSuffix, &d.radiusSuffixLength},
             {d.anglePrefix, &d.anglePrefixLength},
             {d.angleSuffix, &d.angleSuffixLength}}};
}

void resetSettings()
{
    startDimSettings();
    // The copy has to follow startDimSettings, so that the saved settings equal the start values
    // and not the previous ones.
    DimSettingsSaved = DimSettings;
    startTextSettings();
    startMarkerMemory();
    MarkerPanelEvent = MarkerPanelEventRecord{};
    TextPanelRatio = 0.0;
    SweepPickSwitch = 1;
    MakePartOnRegister = 1;
    TextBoxSwitch = 1;
    std::fill(std::begin(ParamValuesD), std::end(ParamValuesD), 0.0);
    std::fill(std::begin(ParamValuesI), std::end(ParamValuesI), 0);
    std::fill(std::begin(ParamKeyStates), std::end(ParamKeyStates), 0);
    FigDimMode = 3;
}

namespace {
// The start values hold before anything runs.
struct StartValues {
    // The object stands below the records in the same source, so its constructor runs after their
    // own initialisation, which would otherwise wipe the start values.
    StartValues() { resetSettings(); }
} startValues;
}  // namespace

}  // namespace kv::figset

using namespace kv::figset;

extern "C" {

KV_EXPORT int32_t bcGetFigMode(void) { return FigDimMode; }
KV_EXPORT void bcSetFigMode(int32_t mode) { FigDimMode = mode; }
KV_EXPORT void apFigureSettingsReset(void) { resetSettings(); }

// Gives -1 for a kind outside 0-17. Callers lean on this: apMarkerSizeLabel turns it into an empty
// label, and remembered answers it with null.
KV_EXPORT int32_t apMarkerFamily(int32_t kind)
{
    if (kind < 0 || kind > 17) return -1;
    return kFamily[static_cast<size_t>(kind)];
}

// The 18 kinds share 15 entries, because kinds 3, 5 and 10 are shown as 2, 4 and 13. So kinds 10
// and 13 both give entry 10, and a kind outside 0-17 gives -1.
KV_EXPORT int32_t apMarkerKindToEntry(int32_t kind)
{
    if (kind < 0 || kind > 17) return -1;
    if (kind == 3) kind = 2;
    else if (kind == 5) kind = 4;
    else if (kind == 10) kind = 13;
    // Each step subtracts the number of merged kinds below the given one: three from kind 11 on,
    // two for 6-9, one for 4. Kind 7 thus becomes entry 5.
    if (kind >= 11) return kind - 3;
    if (kind > 5) return kind - 2;
    if (kind > 3) return kind - 1;
    return kind;
}

// Inverse of apMarkerKindToEntry for the entries: each of 0-14 comes back unchanged after a round
// trip. The merged kinds 3, 5 and 10 are never returned; entry 7 gives kind 9 and entry 8 gives
// 11.
KV_EXPORT int32_t apMarkerEntryToKind(int32_t entry)
{
    if (entry < 0 || entry > 14) return -1;
    if (entry >= 8) return entry + 3;
    if (entry > 3) return entry + 2;
    if (entry == 3) return 4;
    return entry;
}

KV_EXPORT int32_t apMarkerSize2IsAngle(int32_t kind)
{
    // Kind 10 shares the remembered angle with 13; kind 3 is an arrow.
    return kind == 13 || kind == 10 ? 1 : 0;
}

// Takes a kind, whereas apMarkerPicture takes an entry. The result is never null: a bad kind or
// row, kind 0 and a circle's second row all give an empty text.
KV_EXPORT const char* apMarkerSizeLabel(int32_t kind, int32_t row)
{
    const int32_t family = apMarkerFamily(kind);
    if (family < 0 || (row != 1 && row != 2)) return "";
    return row == 1 ? kLabel1[static_cast<size_t>(family)] : kLabel2[static_cast<size_t>(family)];
}

KV_EXPORT const char* apMarkerPicture(int32_t entry)
{
    if (entry < 0 || entry > 14) return "";
    return kPicture[static_cast<size_t>(entry)];
}

// Selecting a kind also brings back the sizes last remembered for its family, so the sizes of the
// previous marker do not carry over. An invalid entry fails before any setting is changed.
KV_EXPORT int32_t apMarkerKindSelect(int32_t entry)
{
    const int32_t kind = apMarkerEntryToKind(entry);
    if (kind < 0) return kv::fail(2);
    const int32_t family = apMarkerFamily(kind);
    DimSettings.markerKind = kind;
    const float* one = remembered(family, 1);
    const float* two = remembered(family, 2);
    DimSettings.markerSize1 = one ? *one : 0.0f;
    DimSettings.markerSize2 = two ? *two : 0.0f;
    return 0;
}

KV_EXPORT int32_t apMarkerSizeTyped(int32_t row, float value)
{
    if (row != 1 && row != 2) return kv::fail(2);
    const int32_t family = apMarkerFamily(DimSettings.markerKind);
    float* memory = remembered(family, row);
    if (!memory) value = 0.0f;  // kind 0, or a circle's size 2
    (row == 1 ? DimSettings.markerSize1 : DimSettings.markerSize2) = value;
    // Kinds of one family share this memory: a length typed for kind 1 reappears when entry 2 is
    // selected, since both kinds are arrows.
    if (memory) *memory = value;
    return 0;
}

KV_EXPORT double apMarkerLength(void) { return DimSettings.extLines == 0 ? 0.0 : DimSettings.extGap; }

KV_EXPORT void apDimTextEncoding(int32_t utf16)
{
    const bool want = utf16 != 0;
    // Texts already in the wanted encoding must not be converted again, or their bytes would be
    // misread as the other encoding.
    if (want == ((DimSettings.flags & 8) != 0)) return;
    convertTexts(want);
    DimSettings.flags = want ? (DimSettings.flags | 8) : (DimSettings.flags & ~8);
}

// Writes seven records back to back, 152 words in all, in the form apFigureSettingsLoad reads. The
// size is reported before the arguments are checked, so a caller with no buffer or too little room
// still learns it, although the call fails and nothing is stored.
KV_EXPORT int32_t apFigureSettingsSave(int64_t* at, int32_t room, int32_t* written)
{
    constexpr int32_t kWords = 152;
    if (written) *written = kWords;
    if (!at || room < kWords) return kv::fail(1);
    // Zeroed, so that the bytes no field covers have a fixed value, such as the second half of
    // record 20035 and the gap behind fontNameLength in 20034.
    std::array<int64_t, kWords> words{};
    auto* b = reinterpret_cast<unsigned char*>(words.data());
    const DimSettingsRecord& d = DimSettings;
    const TextSettingsRecord& t = TextSettings;

    Writer w(b);  // 20031
    w.head(20031, 1);
    w.put(8, MakePartOnRegister);
    Writer(b + 16).head(20021, 1);
    Writer(b + 16).put(8, SweepPickSwitch);

    // The anchor and the eight value texts are not part of this record, so saving and loading does
    // not carry them over.
    Writer r(b + 32);  // 20032, 11 words
    r.head(20032, 11);
    r.put(8, d.extLength);
    r.put(16, d.dimParamLength);
    r.put(24, d.extGap);
    r.put(32, d.flags);
    r.put(36, d.direction);
    r.put(40, d.italic);
    r.put(44, d.weight);
    r.put(48, d.fontNameLength);
    r.put(52, d.charHeight);
    r.put(56, d.charWidth);
    r.put(60, d.charSpacing);
    // Only a whole inward length survives the save: the fraction is cut off, and the length is
    // dropped altogether unless inward is 1.
    r.put(64, packInwardSettings(d.markerKind, d.inward, d.inwardLength));
    r.put(68, d.decimals);
    r.put(72, d.markerSize1);
    r.put(76, d.markerSize2);
    r.put(80, d.optionA);
    r.put(84, d.optionB);
    r.put(88, d.extLines);
    r.put(92, d.spareValue);

    Writer n(b + 128);  // 20033, 8 words
    n.head(20033, 8);
    std::memcpy(b + 136, d.fontName, 64);

    Writer x(b + 200);  // 20034, 7 words
    x.head(20034, 7);
    x.put(8, t.flags);
    x.put(12, t.direction);
    x.put(16, t.anchor);
    x.put(20, t.italic);
    x.put(24, t.weight);
    x.put(28, t.fontNameLength);
    x.put(40, t.textAngle);
    x.put(44, t.charHeight);
    x.put(48, t.charWidth);
    x.put(52, t.charSpacing);
    x.put(56, t.lineGap);

    Writer f(b + 264);  // 20035, 16 words
    // The count claims 16 words although the name fills only 8; loadName takes the first 64 bytes
    // and the loader steps over the rest.
    f.head(20035, 16);
    std::memcpy(b + 272, t.fontName, 64);

    Writer p(b + 400);  // 20029, 101 words
    p.head(20029, 101);
    // The entry count that load20029 uses to find the three arrays. It has a word of its own, so
    // the doubles start 16 bytes after the record's start.
    p.put(8, int32_t{50});
    std::memcpy(b + 416, ParamValuesD, sizeof ParamValuesD);
    std::memcpy(b + 816, ParamValuesI, sizeof ParamValuesI);
    std::memcpy(b + 1016, ParamKeyStates, sizeof ParamKeyStates);
    static_assert(1016 + sizeof ParamKeyStates == kWords * 8, "the seven records fill 152 words");

    std::memcpy(at, words.data(), sizeof words);
    return 0;
}

KV_EXPORT void apFigureSettingsLoad(const int64_t* records, int32_t units)
{
    if (!records || units <= 0) return;
    int64_t pos = 0;
    while (pos < units) {
        int32_t tag = 0, count = 0;
        std::memcpy(&tag, records + pos, 4);
        std::memcpy(&count, reinterpret_cast<const unsigned char*>(records + pos) + 4, 4);
        // Records before the damaged one have already been applied and stay in force. The sum is
        // formed in 64 bits, so a huge count cannot wrap around and pass.
        if (count < 0 || pos + 1 + count > units) return;  // damaged: nothing past the words given
        const Payload p(records + pos + 1, count);
        int32_t first = 0;
        switch (tag) {
            case 20031:
                if (p.read(0, first)) MakePartOnRegister = first;
                break;
            case 20021:
                if (p.read(0, first)) SweepPickSwitch = first;
                break;
            case 20029:
                load20029(p);
                break;
            case 20032:
                load20032(p);
                break;
            case 20033:
                loadName(p, DimSettings.fontName);
                break;
            case 20034:
                load20034(p, count);
                break;
            case 20035:
                loadName(p, TextSettings.fontName);
                break;
            default:
                break;
        }
        // Unknown tags are stepped over in the same way, so these records may stand among others.
        // Over the output of apFigureSettingsSave the position runs 0, 2, 4, 16, 25, 33, 50 and
        // ends at 152.
        pos += 1 + static_cast<int64_t>(count);
    }
}

// Packs kind + 128 into the low half and the whole inward length into the high half: kind 4 with
// length 300.7 gives 132 and 300, together 19660932. Unless inward is 1 the plain kind is returned
// and the length is lost.
KV_EXPORT int32_t packInwardSettings(int32_t kind, int32_t inward, float inwardLength)
{
    if (inward != 1) return kind;
    const double whole = std::isfinite(inwardLength) ? std::trunc(static_cast<double>(inwardLength)) : 0.0;
    // The clamp comes before the cast because converting a double outside the target's range is
    // undefined. A negative length becomes 0, and so does one that is not finite.
    const auto high = static_cast<uint16_t>(std::clamp(whole, 0.0, 65535.0));
    const auto low = static_cast<uint16_t>(static_cast<int16_t>(kind + 128));
    return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

// Differs from packInwardSettings in the high half, which holds signed tenths here: kind 4 with
// length 12.5 gives 125 and 132, together 8192132. The two forms are not interchangeable, since
// load20032 takes the high half as unsigned whole units.
KV_EXPORT int32_t packInwardRecord(int32_t kind, int32_t inward, float inwardLength)
{
    if (inward != 1) return kind;
    const double tenths = std::isfinite(inwardLength) ? std::trunc(static_cast<double>(inwardLength) * 10.0) : 0.0;
    const auto high = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(tenths, -32768.0, 32767.0)));
    const auto low = static_cast<uint16_t>(static_cast<int16_t>(kind + 128));
    return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

}  // extern "C"

// The name field must have room for 64 bytes, as all of them are rewritten on success. Unless
// ajwChooseFont returns 1, the caller's four values stay unchanged and the result is 0.
extern "C" int32_t apChooseSettingsFont(char* fontName, int32_t* fontNameLength, int32_t* italic, int32_t* weight)
{
    // One byte more than the field, so that a name of the full 64 bytes still ends in a zero.
    char face[65] = {};
    int32_t length = std::clamp(*fontNameLength, 0, 64);
    std::memcpy(face, fontName, static_cast<size_t>(length));
    // Only a weight of exactly 700 counts as bold; any other, such as 600, goes in as not bold and
    // comes back as 0 unless bold is chosen. The point size is not handed back.
    int32_t slanted = *italic, bold = *weight == 700 ? 1 : 0, points = 0;
    if (ajwChooseFont(face, 65, &length, &slanted, &bold, &points) != 1) return 0;
    length = std::clamp(length, 0, 64);
    std::memset(fontName, 0, 64);
    std::memcpy(fontName, face, static_cast<size_t>(length));
    *fontNameLength = length;
    *italic = slanted ? 1 : 0;
    *weight = bold ? 700 : 0;
    return 1;
}
