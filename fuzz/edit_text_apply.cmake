kv_fuzz(edit_text_apply LINK kvedit)
