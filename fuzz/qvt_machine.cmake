kv_fuzz(qvt_machine LINK kvqvf)
