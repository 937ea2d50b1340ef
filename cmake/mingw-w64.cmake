# The win32 thread variant: the runtime of the posix one imports functions that Windows 5.2 lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_DLLTOOL x86_64-w64-mingw32-dlltool)
