// The model display's routines the view's commands and its display code
// call, one struct per domain. Each is the real routine unless a test puts
// its own (null puts the real ones back; so does the view's reset).
#pragma once
#include <cstdint>

namespace kv::view {

// Window repaints and rebuilds, element displays dropped or rebuilt, the
// display box and the element index read and registered again.
struct DisplayListHooks {
    // Repaints a window from its display lists.
    void (*repaint)(int32_t window);
    // Rebuilds the window's displays from its index.
    void (*aordw)(int32_t n);
    // The elements' displays rebuilt and drawn in every window.
    void (*aordd)(const int32_t* elements, int32_t count);
    // Element entries (stride words apart) taken out of w's index with their lists.
    void (*aledst0)(int32_t w, const int32_t* entries, int32_t n, int32_t stride);
    // The deferred display of a group entry built for the prepared targets; 0.
    int32_t (*aoGroupRedisplay)(int32_t key);
    // What n displays, in view coordinates (mode 1 for fitting): min xyz,
    // max xyz; 0; 1 empty.
    int32_t (*aoGetDispBox)(int32_t n, int32_t mode, double* box);
    // The window's element-index entries (5 words each, at most capacity;
    // *count how many there are); 0; 1 more than capacity exist.
    int32_t (*readElemIndex)(int32_t n, int32_t* entries, int32_t capacity, int32_t* count);
    void (*registerElemIndex)(int32_t n, const int32_t* entries, int32_t count);
};
const DisplayListHooks& displayListHooks();
void setDisplayListHooks(const DisplayListHooks* hooks);

// The selection highlight: its lists, its drawing, its mode and overlays,
// and the display records a highlight box meets.
struct HighlightHooks {
    // The window's selection highlight drawn (mode 0) or taken off.
    void (*aohlsw)(int32_t n, int32_t mode);
    // The selection highlight list of w (0 the global one): 2 words an
    // entry, at most capacity words, *n the list's length; 0; 1 short.
    int32_t (*selHlList)(int32_t w, int32_t* words, int32_t capacity, int32_t* n);
    // Drawing (draw 0: the lists unchanged) over display keys and element
    // ids, and its pair form (2 words a pair).
    void (*aohls0)(int32_t draw, int32_t w, const int32_t* keys, const int32_t* ids, int32_t count);
    void (*aohls0Pairs)(int32_t draw, int32_t w, const int32_t* keys, const int32_t* pairs, int32_t count);
    int32_t (*getHighlightMode)(void);
    void (*setHighlightMode)(int32_t mode);
    // Element id's display records as overlay item overlay of w (type -1
    // replaces the item, 1 adds).
    void (*hlOverlay)(int32_t w, int32_t id, int32_t overlay, int32_t type);
    // The display records (11 words each) of a's display meeting the box,
    // with the window to draw each in and its entry flags; 0; 1 full.
    int32_t (*aoqdpr)(int32_t a, const float* box, int32_t nBox, const int32_t* keys, int32_t nKeys, int32_t* records,
                      int32_t* windows, int32_t* flags, int32_t capacity, int32_t* n);
};
const HighlightHooks& highlightHooks();
void setHighlightHooks(const HighlightHooks* hooks);

// The attribute-override sets.
struct OverrideHooks {
    // The override records among attrs (32-bit words) kept as one set, its
    // number in *number; 0.
    int32_t (*aoAttrSetStore)(int32_t* number, const int32_t* attrs, int32_t n);
    // The set applied to key's entry in w, journalled; 0.
    int32_t (*aoSetAttrSet)(int32_t w, int32_t key, int32_t number);
    // The set window w gives group (0 none).
    int32_t (*aoAttrSetGet)(int32_t w, int32_t group);
    // The set's records (8-byte words, at most capacity); 0; 1 more; 2 none.
    int32_t (*attrSetRead)(int32_t number, double* out, int32_t capacity, int32_t* words);
};
const OverrideHooks& overrideHooks();
void setOverrideHooks(const OverrideHooks* hooks);

// An element's class test, colours and boxes.
struct ElementHooks {
    // 1 when the element's class is drawn in w.
    int32_t (*aoClassShown)(int32_t w, int32_t key);
    // The element's attribute-list number and at most capacity words of its
    // attribute records; 0; 1 none.
    int32_t (*aoElemColour)(int32_t key, int32_t* list, int32_t* records, int32_t capacity, int32_t* words);
    // An element box record in window's view coordinates (6 floats); 0; 1 none.
    int32_t (*elemViewBox)(int32_t window, const int32_t* record, float* box);
    // The model box of record rec of element key as w shows it; 0; -1 none.
    int32_t (*algwbo)(int32_t w, int32_t key, int32_t rec, double* box);
    // The box fill's element boxes, the ones the build stored
    // (aoStoredBoxWin, aoStoredBoxShown): key's box through its owner's entry
    // in w, and as shown in w in view coordinates; 0; 1 none.
    int32_t (*elemBoxWin)(int32_t w, int32_t owner, int32_t key, double* box);
    int32_t (*elemBoxShown)(int32_t w, int32_t key, float* box);
};
const ElementHooks& elementHooks();
void setElementHooks(const ElementHooks* hooks);

// The members of a cut group as the conversion displays them (8-byte words).
struct CutHooks {
    // View code -6 / -1; 0; 1 none.
    int32_t (*aoCutMembers)(int32_t group, double* out, int32_t capacity, int32_t* len);
    int32_t (*aoCutMembersB)(int32_t group, double* out, int32_t capacity, int32_t* len);
    // Those with a figure (relation 5) into first, the others into second; 0; 1 none.
    int32_t (*aoCutMembersSplit)(int32_t group, double* first, int32_t firstCapacity, int32_t* firstLen, double* second,
                                 int32_t secondCapacity, int32_t* secondLen);
};
const CutHooks& cutHooks();
void setCutHooks(const CutHooks* hooks);

// A warning box with an OK button.
struct WarningHooks {
    void (*warningBox)(const char* text, int32_t length);
};
const WarningHooks& warningHooks();
void setWarningHooks(const WarningHooks* hooks);

}  // namespace kv::view
