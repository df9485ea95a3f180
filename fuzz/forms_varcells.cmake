kv_fuzz(forms_varcells LINK kvforms)
