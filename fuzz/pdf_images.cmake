kv_fuzz(pdf_images LINK kvoutput hlwaz)
