# Compiler flags shared by every Socketfall target.
add_library(socketfall_options INTERFACE)
target_compile_options(socketfall_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter
  # Replays and determinism hashes must match across builds: no fused multiply-add.
  -ffp-contract=off)
if(SOCKETFALL_WERROR)
  # The test build holds the game, its engine, its tools and their tests to zero warnings.
  # GCC 12 reports -Wrestrict inside libstdc++'s std::string for inlined appends of
  # literals (GCC bug 105329), a false positive in the library's own code: it stays a
  # warning rather than an error.
  target_compile_options(socketfall_options INTERFACE -Werror
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>>:-Wno-error=restrict>)
endif()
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
