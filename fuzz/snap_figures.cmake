kv_fuzz(snap_figures LINK kvview)
