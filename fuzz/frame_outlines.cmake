kv_fuzz(frame_outlines LINK kvlayers)
