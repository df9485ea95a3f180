kv_fuzz(shape_clipboard LINK kvshape)
