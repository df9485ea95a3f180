kv_fuzz(shape_crossings LINK kvshape)
