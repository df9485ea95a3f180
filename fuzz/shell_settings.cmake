kv_fuzz(shell_settings LINK kvshell)
