# The web build's toolchain: emscripten's own CMake platform, searching first the libraries
# scripts/web-deps builds into WEB_SYSROOT (default: build-web/sysroot of this checkout).
# Use it through emcmake, which then keeps it instead of its own:
#   emcmake cmake -S web -B build-web/check -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake \
#     "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch"
# (scripts/lib/web-env.sh does exactly that; see there why the emulator is named).
if(NOT WEB_SYSROOT)
  if(DEFINED ENV{WEB_SYSROOT})
    set(WEB_SYSROOT "$ENV{WEB_SYSROOT}")
  else()
    get_filename_component(WEB_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-web/sysroot" ABSOLUTE)
  endif()
endif()
# try_compile projects read this file again: hand them the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WEB_SYSROOT)

execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _web_em_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _web_em_rc)
if(NOT _web_em_rc EQUAL 0 OR NOT EXISTS "${_web_em_root}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten not found (em-config EMSCRIPTEN_ROOT): run scripts/install-deps --web")
endif()
include("${_web_em_root}/cmake/Modules/Platform/Emscripten.cmake")

# Emscripten's platform searches only inside its find roots; ours comes first.
list(PREPEND CMAKE_FIND_ROOT_PATH "${WEB_SYSROOT}")
list(PREPEND CMAKE_PREFIX_PATH "${WEB_SYSROOT}")
# pkg-config sees the sysroot's .pc files and never the machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${WEB_SYSROOT}/lib/pkgconfig:${WEB_SYSROOT}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Debian's emscripten runs node scripts that need Debian's node modules (acorn); a node that
# is not Debian's own does not look in /usr/share/nodejs by itself. Configure-time links see
# this environment; build-time links get it through the launcher.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
