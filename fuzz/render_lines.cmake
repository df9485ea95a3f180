kv_fuzz(render_lines LINK kvgraphics kvsolid)
