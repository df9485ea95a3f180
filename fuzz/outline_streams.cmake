kv_fuzz(outline_streams LINK kvgraphics)
