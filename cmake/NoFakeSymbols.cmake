# Reads a program's symbol table with nm and judges the test doubles in it (the classes named
# TFake... and TScripted... of the snipcase namespace):
#   cmake -DNM=nm -DPROGRAM=file -DEXPECT=none|some -P NoFakeSymbols.cmake
# EXPECT=none: a shipped program, which must carry none. EXPECT=some: a test program, which
# shows that the pattern finds the doubles where they are linked in.
foreach(var NM PROGRAM EXPECT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "NoFakeSymbols.cmake: ${var} is not set")
    endif()
endforeach()
execute_process(COMMAND ${NM} --demangle ${PROGRAM}
    OUTPUT_VARIABLE symbols ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${PROGRAM}: ${problem}")
endif()
# A stripped program would pass for want of names: it must at least name the namespace.
if(NOT symbols MATCHES "snipcase::")
    message(FATAL_ERROR "${PROGRAM} names no snipcase symbol: nm cannot judge it")
endif()
string(REGEX MATCHALL "[^\n]*snipcase::(TFake|TScripted)[A-Za-z0-9_]*[^\n]*" fakes "${symbols}")
list(LENGTH fakes count)
if(EXPECT STREQUAL "none" AND count GREATER 0)
    list(GET fakes 0 first)
    message(FATAL_ERROR "${PROGRAM} carries ${count} symbols of test doubles, e.g.\n${first}")
elseif(EXPECT STREQUAL "some" AND count EQUAL 0)
    message(FATAL_ERROR "no test double found in ${PROGRAM}: the pattern misses them")
endif()
message(STATUS "${PROGRAM}: ${count} symbols of test doubles")
