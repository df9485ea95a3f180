// The start of the figure command line: its generators fill the command
// line's slots, and what they take from the text geometry, the view
// commands, the model display and the loop kernel is bound beside them; the
// edit commands and the figure settings get the command line, its parameter
// table and panel.
#include "figgen/start.h"

#include "edit/services.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/figgen.h"
#include "figgen/generators.h"
#include "figgen/loops.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figgen/solids.h"
#include "figset/services.h"
#include "materials/api.h"
#include "graphics/annotation.h"
#include "graphics/outline2d.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"
#include "solid/dimension.h"
#include "solid/services.h"
#include "view/outline.h"
#include "view/planeinput.h"
#include "view/transform.h"
#include "view/workplane.h"

namespace kv::figgen {

void start()
{
    FigGenServices table = apFigGenServices();
    fillGeneratorSlots(table);
    KV_BIND(table, agDimSegLengths2d, agDimSegLengths2d);
    KV_BIND(table, awGetViewScale, awGetViewScale);
    KV_BIND(table, bwGetGuideTrack, [] {
        int32_t value = 0;
        bwGetGuideTrack(&value);
        return value;
    });
    KV_BIND(table, bwSetGuideTrack, bwSetGuideTrack);
    KV_BIND(table, awWorkPlaneVecToCoordSys, awPlaneToModelVecs);
    // The curve, annotation and solid commands (4-15, 18, 19, 59, 60, 66,
    // 67) and the offset bands' builder the band command uses.
    fillCurveSlots(table);
    fillAnnotationSlots(table);
    fillSolidSlots(table);
    KV_BIND(table, agblbv, &agblbv);
    apSetFigGenServices(&table);

    EditServices e = b0EditServices();
    KV_BIND(e, apip, apip);
    KV_BIND(e, apParamPanelShow, apParamPanelShow);
    b0SetEditServices(&e);

    FigSetServices f = *apGetFigSetServices();
    KV_BIND(f, ParamTable, [] {
        return ParamTableRecord{kApParamEntries, apParamValuesD, apParamValuesI, apParamKeyStates, apParamKinds};
    });
    KV_BIND(f, APPMNT, APPMNT);
    apSetFigSetServices(&f);

    // The figure-input heights follow the floor height the layers change.
    MaterialsApi m = kv::materials::api();
    KV_BIND(m, bcFollowFloorHeight, apParamFollowValue);
    KV_BIND(m, apcpts, apcpts);
    KV_BIND(m, apRefreshPreviews, [](int32_t) { apRestorePreviews(); });
    kv::lateTable<MaterialsApi>().install(&m);

    // The solid constructions take points as curves while a figure command
    // admits them.
    SolidServices solid = kv::solid::services();
    KV_BIND(solid, figPointsAdmitted, [] { return PointPickAllowed == 1 ? int32_t{1} : int32_t{0}; });
    a8SetSolidServices(&solid);
}

}  // namespace kv::figgen
