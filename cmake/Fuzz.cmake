# libFuzzer targets: a build of its own, with clang, ASan and UBSan (scripts/fuzz makes it):
#   cmake -S . -B build-fuzz -DFUZZ=ON -DSANITIZE=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
# Only the engine, the game (for the targets that ask for it) and the fuzz targets are built.
# Each target is one line at the end:
#   fuzz_target(NAME [GAME] SEEDS pattern ...)
# builds fuzz/NAME_fuzz.cpp into fuzz_NAME, linked with the engine (with the game too for
# GAME), takes fuzz/NAME.dict as its dictionary and the files matching the SEEDS patterns
# (relative to the source tree, searched recursively: "assets/*.csb" is every .csb under
# assets/) as its seeds. The targets go to fuzz/targets.txt in the build folder and their seeds
# to fuzz/NAME.seeds; scripts/fuzz reads both.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "FUZZ=ON needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
endif()

# Coverage for the fuzzer in everything the targets reach; the fuzzer's main only in them.
# The GCC builds hold the code to -Werror; clang's extra warnings stay warnings here, but for
# an init(...) that hides Node::init() (a `using Base::init;` beside it says it is meant).
target_compile_options(engine PRIVATE -fsanitize=fuzzer-no-link -Wno-error -Werror=overloaded-virtual)
set(FUZZ_TARGET_LIST ${CMAKE_BINARY_DIR}/fuzz/targets.txt)
file(WRITE ${FUZZ_TARGET_LIST} "")

# The game's code, built only when a target links it.
file(GLOB_RECURSE FUZZ_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
add_library(fuzz_game STATIC EXCLUDE_FROM_ALL ${FUZZ_GAME_SOURCES})
target_link_libraries(fuzz_game PUBLIC engine)
target_compile_options(fuzz_game PRIVATE -fsanitize=fuzzer-no-link -Wno-error
                       -Werror=overloaded-virtual)

function(fuzz_target name)
  cmake_parse_arguments(F "GAME" "" "SEEDS" ${ARGN})
  add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/${name}_fuzz.cpp)
  target_link_libraries(fuzz_${name} PRIVATE $<IF:$<BOOL:${F_GAME}>,fuzz_game,engine>)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer -Wno-error)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_${name} PRIVATE FUZZ_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")
  list(TRANSFORM F_SEEDS PREPEND ${CMAKE_SOURCE_DIR}/)
  file(GLOB_RECURSE seeds CONFIGURE_DEPENDS ${F_SEEDS})
  list(JOIN seeds "\n" seeds)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds "${seeds}\n")
  file(APPEND ${FUZZ_TARGET_LIST} "${name} ${CMAKE_SOURCE_DIR}/fuzz/${name}.dict\n")
endfunction()

fuzz_target(scenefile SEEDS assets/*.csb tests/engine/timeline/corpus/*.csb)
fuzz_target(particle SEEDS assets/*.plist tests/engine/scene/corpus/*.plist)
fuzz_target(deployment GAME SEEDS assets/deployment.json)
fuzz_target(script GAME SEEDS scripts/*.script tests/*.script)
fuzz_target(feedtags GAME SEEDS scripts/demo/feed/*.xml tests/game/promotion/*.xml)
fuzz_target(picture SEEDS tests/engine/asset/corpus/*.png tests/engine/asset/corpus/*.jpg
            tests/engine/asset/corpus/*.gif tests/engine/asset/corpus/*.webp tests/engine/asset/corpus/*.bmp)
