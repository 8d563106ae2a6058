# Included from bench/CMakeLists.txt: include("${PROJECT_SOURCE_DIR}/engine/storage/bench.cmake")
add_executable(storage_bench "${PROJECT_SOURCE_DIR}/bench/storage_bench.cpp")
target_link_libraries(storage_bench PRIVATE sf_engine_storage benchmark::benchmark_main)
