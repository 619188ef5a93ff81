# Runs the literal probe built by GCC and the one built by clang from the
# converted copy; their prints must be byte-for-byte the same.
execute_process(COMMAND ${GCC_PROBE} OUTPUT_VARIABLE gcc_out RESULT_VARIABLE gcc_rc)
execute_process(COMMAND ${CLANG_PROBE} OUTPUT_VARIABLE clang_out RESULT_VARIABLE clang_rc)
if(NOT gcc_rc EQUAL 0 OR NOT clang_rc EQUAL 0)
  message(FATAL_ERROR "a literal probe failed to run (gcc ${gcc_rc}, clang ${clang_rc})")
endif()
if(NOT gcc_out STREQUAL clang_out)
  message(FATAL_ERROR "the literals differ\n--- GCC\n${gcc_out}--- clang\n${clang_out}")
endif()
message(STATUS "literal probe: GCC and clang builds hold the same bytes\n${gcc_out}")
