kv_fuzz(curve_records LINK kvgraphics)
