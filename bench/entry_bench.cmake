# Data entry on big file sets: the record store and the search (Google Benchmark).
# Included from bench/CMakeLists.txt; skipped where libbenchmark-dev is missing.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(record_store_bench ${CMAKE_CURRENT_LIST_DIR}/record_store_bench.cpp)
  target_link_libraries(record_store_bench tavro_entry tavro_core tavro_ui tavro_platform benchmark::benchmark)
  target_compile_definitions(record_store_bench PRIVATE MAKE_FILE_SET="$<TARGET_FILE:make_file_set>")
  add_dependencies(record_store_bench make_file_set)
  set_target_properties(record_store_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
