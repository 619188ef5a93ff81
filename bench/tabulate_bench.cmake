# The record scan of tabulation by itself, for bench/tabulate_bench.sh.
# Included from bench/CMakeLists.txt.
add_executable(tabulate_scan ${CMAKE_CURRENT_LIST_DIR}/tabulate_scan.cpp)
target_link_libraries(tabulate_scan tavro_tabulate tavro_entry tavro_core tavro_ui tavro_platform)
set_target_properties(tabulate_scan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
