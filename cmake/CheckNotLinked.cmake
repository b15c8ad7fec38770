# Fails when PROGRAM loads a shared library whose name matches PATTERN at start (readelf's list
# of the libraries it needs), and when the list cannot be read.
#   cmake -DPROGRAM=<file> -DPATTERN=<regex> -P CheckNotLinked.cmake
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed OR NOT dynamic MATCHES "NEEDED")
  message(FATAL_ERROR "cannot read the libraries ${PROGRAM} needs")
endif()
string(REGEX MATCHALL "\\[[^]]*\\]" needed "${dynamic}")
foreach(library IN LISTS needed)
  if(library MATCHES "${PATTERN}")
    message(FATAL_ERROR "${PROGRAM} loads ${library} at start")
  endif()
endforeach()
