kv_fuzz(importfig_pipes LINK kvimportfig)
