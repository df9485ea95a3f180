// Linkage of exported routines and data: C names, default visibility.
// Everything not marked KV_EXPORT stays hidden (-fvisibility=hidden).
#pragma once

#define KV_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define KV_EXTERN_C extern "C"
#define KV_BEGIN_C extern "C" {
#define KV_END_C }
#else
#define KV_EXTERN_C
#define KV_BEGIN_C
#define KV_END_C
#endif
