// What the figure command line takes through its table from generators of
// other libraries: one slot per generator of the dispatch table, and the texture coordinates of the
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

#define KV_FIGGEN_ENTRIES(X)        \
    X(appnt1, 26)                   \
    X(appnt2, 26)                   \
    X(apSegment, "")                \
    X(apcdo, 26)                    \
    X(apcdc, 26)                    \
    X(apcir, 26)                    \
    X(apcirr, 26)                   \
    X(apcir3, 26)                   \
    X(apcil1, 26)                   \
    X(apcil2, 26)                   \
    X(aparc, 26)                    \
    X(aparcc, 26)                   \
    X(apeln, 26)                    \
    X(aprect, 26)                   \
    X(aprectr, 26)                  \
    X(appgon, 26)                   \
    X(appgon3, 26)                  \
    X(apbzlo, 26)                   \
    X(apbzlc, 26)                   \
    X(aphelix, 26)                  \
    X(appln, 26)                    \
    X(aplns, 26)                    \
    X(aptgs, 26)                    \
    X(aprgs, 26)                    \
    X(apHeightWall, 26)             \
    X(apwdsf, 26)                   \
    X(apprsm, 26)                   \
    X(appyrd, 26)                   \
    X(apfrst, 26)                   \
    X(apsphr, 26)                   \
    X(aplnv, 26)                    \
    X(aptgv, 26)                    \
    X(aprgv, 26)                    \
    X(apHeightWall2, 26)            \
    X(apThickBoard, 26)             \
    X(aphbr, 26)                    \
    X(apmojbs, 26)                  \
    X(aphshn, 26)                   \
    X(aphdia, 26)                   \
    X(aphrad, 26)                   \
    X(aphang, 26)                   \
    X(apboard, 26)                  \
    X(apcolsq, 26)                  \
    X(apcolrd, 26)                  \
    X(apcolh, 26)                   \
    X(apbmsq, 26)                   \
    X(apbmh, 26)                    \
    X(aptori, 26)                   \
    X(apboards, 26)                 \
    X(apboardp, 26)                 \
    X(apwall, 26)                   \
    X(apcmpo, 26)                   \
    X(apcmpc, 26)                   \
    X(apscun, 26)                   \
    X(apmrcp, 26)                   \
    X(apnmm, 26)                    \
    X(apboardf, 26)                 \
    X(apcdo2, 26)                   \
    X(apmlin, 26)                   \
    X(m_aphatch, 26)                \
    X(apLeader, 26)                 \
    X(apdist, 26)                   \
    X(apcloop, 26)                  \
    X(agDimSegLengths2d, 26)        \
    X(awGetViewScale, 26)           \
    X(awWorkPlaneVecToCoordSys, 26) \
    X(bwGetGuideTrack, 26)          \
    X(bwSetGuideTrack, 26)          \
    X(apipl, 26)                    \
    X(agblbv, 26)

// Generator slots default to the refusal of an unknown number: 1 with no
// words, which apip reports with message 10025 before it waits for input.
// agDimSegLengths2d (2D dimension element): its measured lengths stored;
// 0. Default: 5, nothing written.
// awGetViewScale (window): the display scale value (shown as 1/x). Default:
// 1.
// awWorkPlaneVecToCoordSys (window, vectors, n, system, out): n vectors of
// the window's work plane expressed in the system. Default: copied as they
// are (the identity plane).
// bwGetGuideTrack / bwSetGuideTrack: the point input's guide tracking.
// Default: off, nothing.
// apipl (source, event, path buffer, capacity in doubles, *words): the path
// input's command line; the last event and the path element. Default: 2,
// no path.
// agblbv (width a, width b, plane normal, curve, out, capacity, *written):
// the band of two curves a to the left and b to the right of the curve.
// Default: 1, no band.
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
    int32_t (*agDimSegLengths2d)(double* element);
    double (*awGetViewScale)(int32_t window);
    void (*awWorkPlaneVecToCoordSys)(int32_t window, const double* vectors, int32_t n, int32_t system, double* out);
    int32_t (*bwGetGuideTrack)(void);
    void (*bwSetGuideTrack)(int32_t on);
    int32_t (*apipl)(int32_t* source, int32_t* code, double* path, int32_t capacity, int32_t* words);
    int32_t (*agblbv)(double a, double b, const double* normal, const double* curve, double* out, int32_t capacity,
                      int32_t* written);
};

void apSetFigGenServices(const FigGenServices* services);
const FigGenServices& apFigGenServices(void);

}  // extern "C"

KV_LATE_TABLE_OF(FigGenServices);
