// What the screen toolkit lends the layers below it: the window layer's
// questions about sub-windows and the opening switch, the status line's cell
// drawing, and the command language's guidance tag. The owner installs them
// once at start-up; entries owned by others are kept as they stand.
#pragma once

// Fills the toolkit's entries of WindowServices, StatusLineServices and
// ClHostServices.
void bxInstallToolkitServices();
