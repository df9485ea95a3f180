kv_fuzz(outline2d_shapes LINK kvgraphics)
