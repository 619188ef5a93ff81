# Runs pagebind on the help text: cmake -DPAGEBIND=... -DHELP_TEXT=... -DHELP_FILE=...
# -P make_help_file.cmake. pagebind writes the help file only when the whole text
# passed its checks, and says why otherwise; it ends with 0 either way, so success
# is a fresh file. It is written beside the old one and renamed over it, so a failed
# run leaves no help file that looks made.
set(fresh "${HELP_FILE}.new")
file(REMOVE "${fresh}")
execute_process(
  COMMAND "${PAGEBIND}" "${HELP_TEXT}" "${fresh}"
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE said
  ERROR_VARIABLE said
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${fresh}")
  file(REMOVE "${fresh}")
  message(FATAL_ERROR "pagebind made no help file from ${HELP_TEXT} (exit ${result}):\n${said}")
endif()
file(RENAME "${fresh}" "${HELP_FILE}")
