kv_fuzz(view_rotate_axis LINK kvview)
