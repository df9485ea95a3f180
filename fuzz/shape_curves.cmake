kv_fuzz(shape_curves LINK kvshape)
