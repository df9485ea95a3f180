// The start of the parts library: installs the routines the subsystem has
// built into PartsApi (include/parts/api.h).
#include "parts/start.h"

#include "db/options.h"
#include "db/setcopy.h"
#include "parts/api.h"
#include "parts/command.h"
#include "parts/copy.h"
#include "parts/content.h"
#include "parts/current.h"
#include "parts/decompose.h"
#include "parts/expandscale.h"
#include "parts/keys.h"
#include "parts/listwindow.h"
#include "parts/maintain.h"
#include "parts/members.h"
#include "parts/modelplace.h"
#include "parts/names.h"
#include "parts/openings.h"
#include "parts/params.h"
#include "parts/panels.h"
#include "parts/paramtable.h"
#include "parts/pictures.h"
#include "parts/placement.h"
#include "parts/register.h"
#include "parts/reorder.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "shell/services.h"
#include "view/repr.h"
#include "parts/switches.h"
#include "shell/toolrows.h"

namespace {

// The callers start at the first member; a cursor of their own they do not keep.
void listMembersFromStart(int32_t id, int32_t* ids, int32_t capacity, int32_t* count, int32_t options)
{
    *count = 0;
    // With any option set the list stays empty: the count is already 0 and nothing is looked up.
    if (options != 0) return;
    // Lives for this one call, so members beyond the capacity cannot be fetched by calling again;
    // a second call starts at the first member once more.
    int32_t cursor = 0;
    abListMembers(id, ids, capacity, count, &cursor);
}

// The view passes the window's representation relation; the box is that of
// the part in the parts database as its view function shows it.
int32_t boxForView(int32_t part, int32_t relation, double* box)
{
    // The relation code is first turned into a view function, which is what the box routine
    // expects.
    return abgboxViewPartsDb(part, aoViewFuncOfCode(relation), box);
}

// The point input hands the face it snapped with its length.
int32_t workPlaneFromFace(const double* face, int32_t words, const double* plane, double* out)
{
    // Nothing is reported back from the frame computation; the caller gets 0 in every case.
    abFaceFrame(face, words, plane, out);
    return 0;
}

// The transform editor adds its rows one at a time, at the end.
int32_t appendMemberRow(int32_t part, int32_t code) { return abMemberListPut(-1, &part, &code, 1); }

}  // namespace

namespace kv::parts {

namespace {

// The parts switches: the fittings' second outline and making registered
// elements a placement.
int32_t switchTool(int32_t sub, int32_t* event, int32_t*, int32_t, void**, const int32_t*)
{
    // Both panels want a window to work with, and the tool call brings none that is used here, so
    // each call starts with a fresh 0.
    int32_t window = 0;
    // The numbers must match those registered at the end of start. A number registered there
    // without a case here would do nothing and return 0.
    switch (sub) {
    case 112: {
        int32_t result = 0;
        // Only the panel's return value goes back; result is there because the panel needs
        // somewhere to put it.
        return abFittingOutlinePanel(&window, event, &result);
    }
    case 221: return abMakeIntoPartPanel(&window, event);
    default: return 0;
    }
}

}  // namespace

// Fills in the parts table, the handlers of the list popup, one shell service and two tools. It
// has to run before other code reaches the parts routines through the table.
void start()
{
    // A copy of the present table is changed and then installed as a whole, so members not bound
    // below keep what they had, and no caller sees a table that is half filled.
    PartsApi api = kv::parts::api();
    KV_BIND(api, ABMAIN, ABMAIN);
    // The first name is the table's member and the second the routine behind it. The two often
    // differ, as here, so a search for callers of a routine has to look for the member's name too.
    KV_BIND(api, abSetPlacementSlot, abSetPlacementVariant);
    KV_BIND(api, abSelectDbSlot, abSelectDbSlot);
    KV_BIND(api, abSetDbSlot, abSetDbSlot);
    KV_BIND(api, abGetDbSlot, abGetDbSlot);
    KV_BIND(api, abOpenDbSlot, abOpenDbSlot);
    KV_BIND(api, abCloseDbSlot, abCloseDbSlot);
    KV_BIND(api, abSetDbSlotName, abSetDbSlotName);
    KV_BIND(api, abSlotFileName, abSlotFileName);
    KV_BIND(api, abReleaseDirCache, abReleaseDirCache);
    KV_BIND(api, abResetDbCaches, abResetDbCaches);
    KV_BIND(api, abFindName, abFindName);
    KV_BIND(api, abRegisterName, abRegisterName);
    KV_BIND(api, abRegisterLibraryName, abRegisterLibraryName);
    KV_BIND(api, abFindOrAddEntry, abFindOrAddEntry);
    KV_BIND(api, abFindOrAddClass, abFindOrAddClass);
    KV_BIND(api, abFindClassInSlot, abFindSlotClass);
    KV_BIND(api, abFindInList, abFindInList);
    // Goes through the adapter above because abListMembers takes a cursor where this member takes
    // options.
    KV_BIND(api, abGetOwnerSet, listMembersFromStart);
    KV_BIND(api, abGetItemName, abGetItemName);
    KV_BIND(api, abgimg, abPreviewPicture);
    KV_BIND(api, partShown, abPartFlagClear);
    KV_BIND(api, partClass, partClass);
    KV_BIND(api, abSlotForCurrentWindow, abSlotForCurrentWindow);
    KV_BIND(api, abRemoveCurrentName, abRemoveCurrentName);
    KV_BIND(api, abOpenDrawingItemInSlot, abOpenDrawingItemInSlot);
    KV_BIND(api, abOpenLibraryItemInSlot, abOpenLibraryItemInSlot);
    KV_BIND(api, abRemoveLibraryName, abRemoveLibraryName);
    KV_BIND(api, abListInstances, abListInstances);
    KV_BIND(api, abGetDbSlotDb, abGetDbSlotDb);
    KV_BIND(api, abgetk, abgetk);
    // The member receives a relation code, so it is bound to the adapter that converts it and not
    // to abgboxViewPartsDb itself.
    KV_BIND(api, abgboxView, boxForView);
    KV_BIND(api, abgboxTwin, abgboxTwin);
    KV_BIND(api, partKeyTest, abqinfbkcc);
    KV_BIND(api, hasSubParts, abHasSubParts);
    KV_BIND(api, partInRange, abInRangeTest);
    KV_BIND(api, abPlacedPartId, abPlacedPartId);
    KV_BIND(api, abOpeningWall, abOpeningWall);
    KV_BIND(api, abFindPartRef, abFindKeyedRef);
    KV_BIND(api, abCopyPartIn, abCopyToInternal);
    KV_BIND(api, abSelectPlacedPart, abSelectPlacedPart);
    KV_BIND(api, abFindClass, abFindClass);
    KV_BIND(api, abSetPartSize, abSetPartSize);
    KV_BIND(api, ABYINH, ABYINH);
    KV_BIND(api, abMakePart, abMakePartOfElements);
    KV_BIND(api, abFindKeyPrefix, abFindKeyPrefix);
    KV_BIND(api, ABTIP1, ABTIP1);
    KV_BIND(api, ABTIP2, ABTIP2);
    KV_BIND(api, abParamEditOpen, abParamEditOpen);
    KV_BIND(api, abParamEditFill, abParamEditFill);
    KV_BIND(api, abParamEditEnd, abParamEditEnd);
    // Bound to the adapter, which adds the return value that this member has.
    KV_BIND(api, apWorkPlaneFromFace, workPlaneFromFace);
    KV_BIND(api, abtipa, abtipa);
    KV_BIND(api, abRunPartProgram, abRunPartProgram);
    KV_BIND(api, abProgramPrimitive, abProgramPrimitive);
    KV_BIND(api, abRedrawOpenings, abRedisplayDoorsWindows);
    KV_BIND(api, abCheckBuhinVar, abCheckBuhinVar);
    KV_BIND(api, abcsdl, abcsdl);
    KV_BIND(api, abycb4, abycb4);
    KV_BIND(api, abycb4Twin, abycb4Twin);
    KV_BIND(api, abycb4Twin2, abycb4Twin2);
    KV_BIND(api, placedPartTest, abPlacementNeedsOwnDisplay);
    KV_BIND(api, abycrt, abycrt);
    KV_BIND(api, abParamKindInfo, [](int32_t kind, int32_t* code, int32_t* offset, int32_t* valueKind) {
        // Kinds 1 to 7 are passed on. For 0 or 8, say, the code is set to 0 and the result is 1,
        // while offset and valueKind are left as the caller had them.
        if (kind < 1 || kind > 7) {
            *code = 0;
            return int32_t{1};
        }
        abParamTypeInfo(kind, code, offset, valueKind);
        return int32_t{0};
    });
    KV_BIND(api, abDefineParam, abAddParam);
    KV_BIND(api, abpgidTwin, abpgidTwin);
    KV_BIND(api, abPartParamNumbers, abParamNumbers);
    KV_BIND(api, abPartParamDef,
            [](int32_t part, int32_t number, char* name, int32_t capacity, int32_t* length, int32_t* kind) {
                int32_t valueKind = 0, code = 0, offset = 0;
                *length = 0;
                *kind = 0;
                // The header gives a code and an offset, while callers of this member want the
                // single kind number, so abParamTypeOf works it out from the two. The header's own
                // valueKind is not passed on.
                const int32_t r = abParamHeader(part, number, name, capacity, length, &valueKind, &code, &offset);
                // A parameter without a name counts as not found, even if the header was read
                // without an error. The kind is still 0 then.
                if (r != 0 || *length <= 0) return int32_t{1};
                abParamTypeOf(code, offset, kind);
                return int32_t{0};
            });
    KV_BIND(api, abParamFigureNext,
            [](int32_t part, int32_t number, int32_t* figure, int32_t* relation, int32_t* state) {
                int32_t element = 0, offset = 0;
                *figure = *relation = 0;
                // The outputs are cleared beforehand so that they are 0 if the search does not set
                // them. The element and offset of the use are found as well but have no place in
                // this member, so they are dropped.
                return abParamFindUse(part, number, 0, figure, relation, &element, &offset, state);
            });
    KV_BIND(api, abDeleteKey, abDeleteKey);
    KV_BIND(api, abqblst, abqblst);
    KV_BIND(api, ABYDMN, ABYDMN);
    KV_BIND(api, abKindExpandScale, abKindExpandScale);
    KV_BIND(api, ABPHPT, ABPHPT);
    KV_BIND(api, absinp, absinp);
    KV_BIND(api, abAddClassName, abAddClassName);
    KV_BIND(api, abOpenPartFile, abOpenPartFile);
    KV_BIND(api, abCurrentPartFile, abCurrentPartFile);
    KV_BIND(api, abWritePartInstance, abWritePartInstance);
    KV_BIND(api, abPlacePartModel, abPlacePartModel);
    KV_BIND(api, abScalePanelRefresh, abScalePanelRefresh);
    KV_BIND(api, abPitchPanel, abPitchPanel);
    KV_BIND(api, abpthpt, abpthpt);
    KV_BIND(api, abPitchPanelClose, abPitchPanelClose);
    KV_BIND(api, abGetPartsKind, abGetPartsKind);
    KV_BIND(api, ablpz, ablpz);
    KV_BIND(api, abptz, abptz);
    KV_BIND(api, abstz, abstz);
    KV_BIND(api, abMemberListOpen, abMemberListOpen);
    // The table's form carries one row and no position; the adapter passes position -1 and a count
    // of 1.
    KV_BIND(api, abMemberListPut, appendMemberRow);
    KV_BIND(api, abMemberListDraw, abMemberListDraw);
    KV_BIND(api, abMemberListEvent, abMemberListEvent);
    KV_BIND(api, abMemberListClose, abMemberListClose);
    KV_BIND(api, abMemberListRemove, abMemberListRemove);
    KV_BIND(api, abSetMembers, abSetMembers);
    KV_BIND(api, abSetMemberExtract, abSetMemberExtract);
    KV_BIND(api, abstzrep, abstzrep);
    ::kv::lateTable<PartsApi>().install(&api);
    // The list popup's 部品削除.
    kv::parts::listPopupHandlers().deletePart = abmhyo_del;
    // The list popup's DXF読込 and 並び替え.
    kv::parts::listPopupHandlers().readDxf = abcdxf;
    kv::parts::listPopupHandlers().reorder = [](int32_t* event) {
        // The reorder panel takes a window by pointer, but the popup's handler is given just the
        // event, so each call passes a local one that starts at 3.
        int32_t window = 3;
        return abReorderPart(&window, event);
    };

    // Read, changed and set again as a whole, so the services installed by others survive.
    ShellServices shell = shellServices();
    // A save under a new database id hands the drawing's option and set
    // copies to the new id: neither lost nor read again.
    KV_BIND(shell, b1ReplaceDbIds, [](int32_t oldDb, int32_t newDb) {
        // All three calls belong together: each moves entries from the old database id to the new
        // one, and one left out would keep its entries under an id no longer in use.
        b4OptRekey(oldDb, newDb);
        b5RekeyDb(oldDb, newDb);
        abReplaceDbId(oldDb, newDb);
    });
    setShellServices(&shell);
    // The two numbers share one routine, which tells them apart by sub. A further switch needs its
    // number here and a case in switchTool.
    for (const int32_t sub : {112, 221}) kv::shell::registerTool(sub, switchTool);
}

}  // namespace kv::parts
