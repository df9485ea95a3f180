// The table of the shell's answers: its neutral defaults and its registration.
#include "shell/api.h"

KV_PROVIDER_API_DEFINE(ShellApi, 7, KV_SHELL_API);
