kv_fuzz(avi_files LINK kvoutput)
