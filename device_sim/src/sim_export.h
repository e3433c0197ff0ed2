#pragma once
// Marks a function the library exports by its plain C name. SIM_CALL goes
// between the result type and the name: the C calling convention, which a
// 32-bit Windows library exports with no "@<bytes>" suffix, as the real
// library does.

#ifdef _WIN32
#define SIM_EXPORT extern "C" __declspec(dllexport)
#define SIM_CALL __cdecl
#else
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))
#define SIM_CALL
#endif
