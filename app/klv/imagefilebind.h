// Binds the figure store's image-file entries to the toolkit's image reader.
#pragma once

namespace klvstart {

void bindImageFiles();

}  // namespace klvstart
