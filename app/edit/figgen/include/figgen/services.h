// What the figure command line takes from generators built later: one slot
// per generator of the dispatch table, and the texture coordinates of the
// wrapped faces. Each entry starts on the neutral default its comment names;
// the owner fills it at start-up, tests put doubles in.
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

// One generator call: the mode arguments the dispatch table puts in front,
// the five protocol arguments and, for a resumable generator, apip's pending
// list (keyList or wordList), its capacity and count.
struct ApGenCall {
    int32_t number;     // the command number that chose the slot
    int32_t frontCount;
    int32_t front[2];
    int32_t* source;
    int32_t* code;
    double* buffer;
    int32_t capacity;
    int32_t* words;
    int32_t* keyList;
    double* wordList;
    int32_t listCapacity;
    int32_t* pendingCount;
};
typedef int32_t (*ApGenerator)(const struct ApGenCall* call);

#define KV_FIGGEN_ENTRIES(X) \
    X(appnt1, "figure generation commands") \
    X(appnt2, "figure generation commands") \
    X(apSegment, "") \
    X(apcdo, "figure generation commands") \
    X(apcdc, "figure generation commands") \
    X(apcir, "figure generation commands") \
    X(apcirr, "figure generation commands") \
    X(apcir3, "figure generation commands") \
    X(apcil1, "figure generation commands") \
    X(apcil2, "figure generation commands") \
    X(aparc, "figure generation commands") \
    X(aparcc, "figure generation commands") \
    X(apeln, "figure generation commands") \
    X(aprect, "figure generation commands") \
    X(aprectr, "figure generation commands") \
    X(appgon, "figure generation commands") \
    X(appgon3, "figure generation commands") \
    X(apbzlo, "figure generation commands") \
    X(apbzlc, "figure generation commands") \
    X(aphelix, "figure generation commands") \
    X(appln, "figure generation commands") \
    X(aplns, "figure generation commands") \
    X(aptgs, "figure generation commands") \
    X(aprgs, "figure generation commands") \
    X(apHeightWall, "figure generation commands") \
    X(apwdsf, "figure generation commands") \
    X(apprsm, "figure generation commands") \
    X(appyrd, "figure generation commands") \
    X(apfrst, "figure generation commands") \
    X(apsphr, "figure generation commands") \
    X(aplnv, "figure generation commands") \
    X(aptgv, "figure generation commands") \
    X(aprgv, "figure generation commands") \
    X(apHeightWall2, "figure generation commands") \
    X(apThickBoard, "figure generation commands") \
    X(aphbr, "figure generation commands") \
    X(apmojbs, "figure generation commands") \
    X(aphshn, "figure generation commands") \
    X(aphdia, "figure generation commands") \
    X(aphrad, "figure generation commands") \
    X(aphang, "figure generation commands") \
    X(apboard, "figure generation commands") \
    X(apcolsq, "figure generation commands") \
    X(apcolrd, "figure generation commands") \
    X(apcolh, "figure generation commands") \
    X(apbmsq, "figure generation commands") \
    X(apbmh, "figure generation commands") \
    X(aptori, "figure generation commands") \
    X(apboards, "figure generation commands") \
    X(apboardp, "figure generation commands") \
    X(apwall, "figure generation commands") \
    X(apcmpo, "figure generation commands") \
    X(apcmpc, "figure generation commands") \
    X(apscun, "figure generation commands") \
    X(apmrcp, "figure generation commands") \
    X(apnmm, "figure generation commands") \
    X(apboardf, "figure generation commands") \
    X(apcdo2, "figure generation commands") \
    X(apmlin, "figure generation commands") \
    X(m_aphatch, "figure generation commands") \
    X(apLeader, "figure generation commands") \
    X(apdist, "figure generation commands") \
    X(apcloop, "figure generation commands") \
    X(bcTexMapCoordsB, "materials and lights") \
    X(agmojnR, "annotation I") \
    X(agDimSegLengths2d, "annotation III") \
    X(awGetViewScale, "view commands") \
    X(awWorkPlaneVecToCoordSys, "view commands") \
    X(bwGetGuideTrack, "view commands") \
    X(bwSetGuideTrack, "view commands") \
    X(aoIdxBoxScan, "attributes") \
    X(apipl, "figure generation commands") \
    X(agblbv, "solid generators") \
    X(arAttrListOpen, "attributes") \
    X(arAttrListClose, "attributes") \
    X(arAttrItemListClose, "attributes") \
    X(arElemAttrRecord, "attributes") \
    X(arItemTextable, "attributes") \
    X(AR1PNTZ, "attributes") \
    X(ARGIDAT, "attributes") \
    X(abSelectDbSlot, "parts library") \
    X(abFindOrAddEntry, "parts library") \
    X(abFindName, "parts library") \
    X(abRegisterName, "parts library")

// Generator slots default to the refusal of an unknown number: 1 with no
// words, which apip reports with message 10025 before it waits for input.
// bcTexMapCoordsB (attribute records, count in 4-byte words, stream, words):
// 0; default leaves the stream without texture coordinates.
// agmojnR (text element, corners: 12 doubles 3D, 8 2D): the text's frame;
// 0. Default: 1, the frame cannot be measured.
// agDimSegLengths2d (2D dimension element): its measured lengths stored;
// 0. Default: 5, nothing written.
// awGetViewScale (window): the display scale value (shown as 1/x). Default:
// 1.
// awWorkPlaneVecToCoordSys (window, vectors, n, system, out): n vectors of
// the window's work plane expressed in the system. Default: copied as they
// are (the identity plane).
// bwGetGuideTrack / bwSetGuideTrack: the point input's guide tracking.
// Default: off, nothing.
// aoIdxBoxScan (window, box of 6 doubles, keys, max, *n, *cursor): the next
// elements (at most max) of the window's element index whose boxes overlap
// box's x and y range, in index order, resuming at *cursor (0 starts; not 0
// on return while more may follow); 0. Default: no element found.
// apipl (source, event, path buffer, capacity in doubles, *words): the path
// input's command line; the last event and the path element. Default: 2,
// no path.
// agblbv (width a, width b, plane normal, curve, out, capacity, *written):
// the band of two curves a to the left and b to the right of the curve.
// Default: 1, no band.
// The attribute items a text links to: arAttrListOpen (element; 0 empty)
// lists the element's items in sub-window 9, 0 shown (default 1, no
// window); arAttrListClose closes 9, arAttrItemListClose 59 with its lists
// (default nothing); arElemAttrRecord (element) 0 when the element has an
// attribute record (default 1, none); arItemTextable (item) 1 when the
// item's type can be shown as text (default 0); AR1PNTZ (source, event,
// *item, *index) the item and index chosen by an event of 9 or 59, 0 with
// both (default 1, none); ARGIDAT (element, item, index, buffer, bytes,
// *length) the item's display text, 0 (default 1, nothing).
// The parts database for the user hatches: abSelectDbSlot (slot) makes the
// slot current, 0; abFindOrAddEntry (name, length, level, *id) the class
// entry, made when missing, 0; abFindName (name, length, *id) the entry of
// a name in the main name index (*id 0 none), 0; abRegisterName (name,
// length, *id) a new entry, 0. Defaults: 1, nothing found or registered.
struct FigGenServices {
    ApGenerator appnt1;
    ApGenerator appnt2;
    ApGenerator apSegment;
    ApGenerator apcdo;
    ApGenerator apcdc;
    ApGenerator apcir;
    ApGenerator apcirr;
    ApGenerator apcir3;
    ApGenerator apcil1;
    ApGenerator apcil2;
    ApGenerator aparc;
    ApGenerator aparcc;
    ApGenerator apeln;
    ApGenerator aprect;
    ApGenerator aprectr;
    ApGenerator appgon;
    ApGenerator appgon3;
    ApGenerator apbzlo;
    ApGenerator apbzlc;
    ApGenerator aphelix;
    ApGenerator appln;
    ApGenerator aplns;
    ApGenerator aptgs;
    ApGenerator aprgs;
    ApGenerator apHeightWall;
    ApGenerator apwdsf;
    ApGenerator apprsm;
    ApGenerator appyrd;
    ApGenerator apfrst;
    ApGenerator apsphr;
    ApGenerator aplnv;
    ApGenerator aptgv;
    ApGenerator aprgv;
    ApGenerator apHeightWall2;
    ApGenerator apThickBoard;
    ApGenerator aphbr;
    ApGenerator apmojbs;
    ApGenerator aphshn;
    ApGenerator aphdia;
    ApGenerator aphrad;
    ApGenerator aphang;
    ApGenerator apboard;
    ApGenerator apcolsq;
    ApGenerator apcolrd;
    ApGenerator apcolh;
    ApGenerator apbmsq;
    ApGenerator apbmh;
    ApGenerator aptori;
    ApGenerator apboards;
    ApGenerator apboardp;
    ApGenerator apwall;
    ApGenerator apcmpo;
    ApGenerator apcmpc;
    ApGenerator apscun;
    ApGenerator apmrcp;
    ApGenerator apnmm;
    ApGenerator apboardf;
    ApGenerator apcdo2;
    ApGenerator apmlin;
    ApGenerator m_aphatch;
    ApGenerator apLeader;
    ApGenerator apdist;
    ApGenerator apcloop;
    int32_t (*bcTexMapCoordsB)(const int32_t* attrs, int32_t n, double* stream, int32_t words);
    int32_t (*agmojnR)(const double* text, double* corners);
    int32_t (*agDimSegLengths2d)(double* element);
    double (*awGetViewScale)(int32_t window);
    void (*awWorkPlaneVecToCoordSys)(int32_t window, const double* vectors, int32_t n, int32_t system, double* out);
    int32_t (*bwGetGuideTrack)(void);
    void (*bwSetGuideTrack)(int32_t on);
    int32_t (*aoIdxBoxScan)(int32_t window, const double* box, int32_t* keys, int32_t max, int32_t* n,
                            int32_t* cursor);
    int32_t (*apipl)(int32_t* source, int32_t* code, double* path, int32_t capacity, int32_t* words);
    int32_t (*agblbv)(double a, double b, const double* normal, const double* curve, double* out, int32_t capacity,
                      int32_t* written);
    int32_t (*arAttrListOpen)(int32_t element);
    void (*arAttrListClose)(void);
    void (*arAttrItemListClose)(void);
    int32_t (*arElemAttrRecord)(int32_t element);
    int32_t (*arItemTextable)(int32_t item);
    int32_t (*AR1PNTZ)(int32_t* source, int32_t* event, int32_t* item, int32_t* index);
    int32_t (*ARGIDAT)(int32_t element, int32_t item, int32_t index, char* buffer, int32_t bytes, int32_t* length);
    int32_t (*abSelectDbSlot)(int32_t slot);
    int32_t (*abFindOrAddEntry)(const char* name, int32_t length, int32_t level, int32_t* id);
    int32_t (*abFindName)(const char* name, int32_t length, int32_t* id);
    int32_t (*abRegisterName)(const char* name, int32_t length, int32_t* id);
};

void apSetFigGenServices(const FigGenServices* services);
const FigGenServices& apFigGenServices(void);

}  // extern "C"

namespace kv {
std::vector<LateEntry> unboundEntries(const FigGenServices& table);
}  // namespace kv
