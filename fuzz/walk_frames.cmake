kv_fuzz(walk_frames LINK kvoutput kvview kvwindow)
