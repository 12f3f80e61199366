# Sourced by the web scripts: where the web build lives and how emscripten is run.
# Sets root, web_out (WEB_BUILD_DIR, default build-web/), web_sysroot and web_node, and defines
# web_cmake: emcmake cmake with our toolchain file (cmake/WebToolchain.cmake).

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
web_out="${WEB_BUILD_DIR:-$root/build-web}"
mkdir -p "$web_out"
web_out="$(cd "$web_out" && pwd)"
web_sysroot="$web_out/sysroot"
export WEB_SYSROOT="$web_sysroot"

# Debian's emscripten runs node scripts of its own (the JS optimizer needs Debian's acorn, in
# /usr/share/nodejs, where a node that is not Debian's does not look by itself).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Emscripten's ports download their sources when a build asks for one (-sUSE_SDL=2 and the
# like); nothing may come from outside at build time, so the ports folder is a path that
# cannot be made and any such attempt fails at once, naming it.
mkdir -p "$web_out/deps"
touch "$web_out/deps/emscripten-ports-are-switched-off"
export EM_PORTS="$web_out/deps/emscripten-ports-are-switched-off/ports"

# The node emscripten is configured with (em-config prints it as a Python list).
web_node="$(em-config NODE_JS 2>/dev/null | tr -d "[]'\"" | cut -d, -f1)"
[ -n "$web_node" ] || web_node="$(command -v node)"

# The glue of emscripten 3.1.6 loads the .wasm through fetch() whenever fetch exists, which
# under node 18 and later fails on a file path: node runs the programs without its fetch.
# (emcmake's own emulator passes --experimental-wasm-threads, which node 20 refuses.)
web_cmake() {
  emcmake cmake "$@" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WebToolchain.cmake" \
    -DWEB_SYSROOT="$web_sysroot" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$web_node;--no-experimental-fetch"
}
