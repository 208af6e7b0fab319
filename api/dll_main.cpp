// The DLL entry point accepts every attach and detach and does nothing: the
// library's state exists only between Initialize_API and Uninitialize_API.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
