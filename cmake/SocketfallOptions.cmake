# Compiler flags shared by every Socketfall target.
add_library(socketfall_options INTERFACE)
target_compile_options(socketfall_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter
  # Replays and determinism hashes must match across builds: no fused multiply-add.
  -ffp-contract=off)
if(SOCKETFALL_SANITIZE)
  target_compile_options(socketfall_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(socketfall_options INTERFACE -fsanitize=address,undefined)
endif()
if(SOCKETFALL_FUZZ)
  # Coverage hooks for libFuzzer in every library; only the fuzz_<name> executables link its main.
  # clang 14 cannot emit the function sanitizer's prologue for split coroutines.
  target_compile_options(socketfall_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
  target_link_options(socketfall_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(EMSCRIPTEN)
  # Small and fast for phones: size-optimised, link-time optimised.
  target_compile_options(socketfall_options INTERFACE -Oz -flto -Wno-deprecated-experimental-coroutine)
endif()
