# Toolchain for the phone's processor (64-bit ARM) with Debian's cross compiler and the arm64
# builds of the libraries (multiarch: their files in /usr/lib/aarch64-linux-gnu, the headers
# shared in /usr/include). Test programs run under user-mode emulation, so that CTest and the
# test discovery step work as on the build machine. scripts/cross-arm64.sh uses it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 loader and libraries live in the ordinary multiarch paths of this machine, so the
# emulator needs no separate root.
find_program(PAPERCHASE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAPERCHASE_QEMU_AARCH64})

# Libraries and headers from the arm64 packages only; programs (cmake, pkg-config, javac) from
# the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
