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
    e.apip = apip;
    b0SetEditServices(&e);

    FigSetServices f = *apGetFigSetServices();
    f.ParamTable = [] {
        return ParamTableRecord{kApParamEntries, apParamValuesD, apParamValuesI, apParamKeyStates, apParamKinds};
    };
    f.APPMNT = APPMNT;
    apSetFigSetServices(&f);

    ShellServices s = shellServices();
    s.b0LayerNameOf = b0LayerNameOf;
    setShellServices(&s);
}

}  // namespace klvstart
