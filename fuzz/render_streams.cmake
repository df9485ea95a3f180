kv_fuzz(render_streams LINK kvgraphics)
