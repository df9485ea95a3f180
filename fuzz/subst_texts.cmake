kv_fuzz(subst_texts LINK kvview)
