kv_fuzz(envrecord_view LINK kvview kvshell)
