# Asks the test program PROGRAM for its test cases and writes them to OUTPUT as CTest tests, each run by MACHINE.
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${MACHINE} run win7 ${PROGRAM} --list-test-cases --reporters=machines
    OUTPUT_VARIABLE listing
    COMMAND_ERROR_IS_FATAL ANY
)
# doctest's filter would not find such a case, and report success for having run nothing.
if(listing MATCHES "[],;[]")
    message(FATAL_ERROR "The name of a test case holds a comma, a semicolon or a square bracket:\n${listing}")
endif()

macro(add_case name machine suffix properties)
    set(test "[=[${name} (${machine}${suffix})]=]")
    string(APPEND script
        "add_test(${test} [=[${MACHINE}]=] run ${machine} [=[${PROGRAM}]=] [=[--test-case=${name}]=])\n"
        "set_tests_properties(${test} PROPERTIES TIMEOUT 1200 FAIL_REGULAR_EXPRESSION [=[test cases: +0 ]=] ${properties})\n")
endmacro()

set(script "")
string(REGEX MATCHALL "[^\r\n]+" cases "${listing}")
foreach(case IN LISTS cases)
    string(REGEX MATCH "^([^|]*)\\|(.*)$" _ "${case}")
    set(name "${CMAKE_MATCH_2}")
    string(REPLACE " " ";" machines "${CMAKE_MATCH_1}")
    if(NOT machines)
        set(machines win7)
    endif()
    foreach(machine IN LISTS machines)
        if(machine MATCHES "^(.*)\\*(.*)$")
            set(machine ${CMAKE_MATCH_1})
            set(shares ${CMAKE_MATCH_2})
            foreach(share RANGE 1 ${shares})
                # These are the long ones, so they start first.
                add_case("${name}" ${machine} " ${share}/${shares}" "COST 1000 ENVIRONMENT TEST_SHARE=${share}/${shares}")
            endforeach()
        else()
            add_case("${name}" ${machine} "" "")
        endif()
    endforeach()
endforeach()
file(WRITE ${OUTPUT} "${script}")
