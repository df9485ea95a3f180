kv_fuzz(forms_pictures LINK kvforms)
