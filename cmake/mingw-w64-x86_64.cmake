# Cross-compiles for 64-bit Windows with mingw-w64, its POSIX-threads compilers (std::thread
# and std::mutex need them). Used by `make test-windows`.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(FOLIMAR_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FOLIMAR_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FOLIMAR_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FOLIMAR_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${FOLIMAR_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs run under Wine, which finds no mingw run-time DLLs beside them: linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine64)
