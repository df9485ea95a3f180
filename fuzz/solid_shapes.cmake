kv_fuzz(solid_shapes LINK kvgraphics)
