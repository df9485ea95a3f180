// Binds the figure command line and its parameter table into the tables that
// wait for them.
#include "edit3bind.h"

#include "edit/create.h"
#include "edit/services.h"
#include "figgen/figgen.h"
#include "figgen/params.h"
#include "figset/services.h"
#include "shell/services.h"

namespace klvstart {

void bindFigureCommands()
{
    EditServices e = b0EditServices();
    KV_BIND(e, apip, apip);
    b0SetEditServices(&e);

    FigSetServices f = *apGetFigSetServices();
    KV_BIND(f, ParamTable, [] {
        return ParamTableRecord{kApParamEntries, apParamValuesD, apParamValuesI, apParamKeyStates, apParamKinds};
    });
    KV_BIND(f, APPMNT, APPMNT);
    apSetFigSetServices(&f);

    ShellServices s = shellServices();
    KV_BIND(s, b0LayerNameOf, b0LayerNameOf);
    setShellServices(&s);
}

}  // namespace klvstart
