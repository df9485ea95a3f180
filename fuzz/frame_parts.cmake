kv_fuzz(frame_parts LINK kvlayers)
