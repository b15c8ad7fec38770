# Fails when a shared module holds SQLite or calls it: the programs link SQLite in, and a second
# copy in the same process would let one copy's closing of a file drop the other's locks on it.
#   cmake -DMODULE=<file> -P CheckNoSqlite.cmake
execute_process(COMMAND nm -D ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed OR symbols STREQUAL "")
  message(FATAL_ERROR "cannot read the symbols of ${MODULE}")
endif()
if(symbols MATCHES "[ \t]sqlite3_[a-z_0-9]+")
  message(FATAL_ERROR "${MODULE} holds or calls SQLite: ${CMAKE_MATCH_0}")
endif()
