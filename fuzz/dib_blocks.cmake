kv_fuzz(dib_blocks LINK kvoutput)
