kv_fuzz(hatch_elements LINK kvgraphics kvsolid)
