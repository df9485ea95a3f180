kv_fuzz(memo_figures LINK kvattributes)
