# Registers a test program's cases with CTest, a batch of up to BATCH GoogleTest suites (in the
# program's order) per test named after its first and last suite ("First..Last", or the suite's
# own name alone): the batch's cases run in one process, which starts the program (its loader, the
# sanitiser's set-up, its globals' registration and exit scan, about half a second of CPU in the
# sanitised tree) once instead of once per suite. A failed case is named in the output, and
# `<program> --gtest_filter=Suite.*` runs one suite alone. Included by CTest before it runs the
# tests, from the include file that skyvault_test_suite (tests/CMakeLists.txt) writes, so that a
# new suite or case needs no CMake edit: the program lists its cases itself.
#
# A suite named in OWN_PROCESS keeps one test per case ("Suite.Case"), each in its own process; a
# suite named in ALONE keeps one process of its own. Each test costs its number of cases, so that
# a fresh tree (with no times measured yet) starts the longest tables first; a case of a suite
# named in LAUNCHES starts the whole game and weighs LAUNCH_WEIGHT ordinary ones, so that such a
# suite does not start last and keep one core busy after the others are done.

# Quotes a text for a CTest script whatever brackets it holds.
function(_skyvault_bracket text out)
    set(equals "=")
    while(text MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

# Writes the batch gathered so far (if any) as one test and starts the next.
macro(_skyvault_close_batch)
    list(LENGTH batch _size)
    if(_size GREATER 0)
        list(GET batch 0 _first)
        list(GET batch -1 _last)
        set(_test "${_first}")
        if(NOT _first STREQUAL _last)
            set(_test "${_first}..${_last}")
        endif()
        list(TRANSFORM batch APPEND ".*")
        list(JOIN batch ":" _filter)
        math(EXPR _cost "${batch_cases} * ${ARG_COST}")
        string(APPEND script
               "add_test(${_test} ${program} --gtest_filter=${_filter})\n"
               "set_tests_properties(${_test} PROPERTIES WORKING_DIRECTORY ${dir} "
               "TIMEOUT ${batch_timeout} COST ${_cost} "
               "SKIP_REGULAR_EXPRESSION ${suite_skip}${labels})\n")
    endif()
    set(batch)
    set(batch_cases 0)
    set(batch_timeout 0)
endmacro()

set(LAUNCH_WEIGHT 20)

function(skyvault_suite_tests_impl)
    cmake_parse_arguments(ARG "" "PROGRAM;WORKING_DIR;CTEST_FILE;LIST_TIMEOUT;TIMEOUT;BATCH;COST"
                          "OWN_PROCESS;ALONE;LAUNCHES;LABELS" ${ARGN})
    execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
                    WORKING_DIRECTORY "${ARG_WORKING_DIR}"
                    TIMEOUT ${ARG_LIST_TIMEOUT}
                    OUTPUT_VARIABLE output
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not list the cases of ${ARG_PROGRAM} (${result}):\n${output}")
    endif()

    # Case and suite names are C++ identifiers, "/" and digits; a value-parameterised row's value
    # follows a "#" and is dropped, as the filter does not need it.
    string(REPLACE ";" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(suites)
    set(suite)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(cases_${suite})
        elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
            list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
        endif()
    endforeach()

    # Labels are a list; they go to the script as one quoted, ";"-joined value.
    set(labels)
    if(ARG_LABELS)
        list(JOIN ARG_LABELS ";" joined)
        _skyvault_bracket("${joined}" quoted)
        set(labels " LABELS ${quoted}")
    endif()
    # A case that calls GTEST_SKIP is reported as skipped, not passed.
    set(case_skip "\\[  SKIPPED \\]")
    # A suite is reported as skipped only when none of its cases passed, every one skipped and
    # nothing followed the list of the skipped (no failed case, no sanitiser report).
    set(suite_skip
        "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")
    _skyvault_bracket("${ARG_WORKING_DIR}" dir)
    _skyvault_bracket("${ARG_PROGRAM}" program)
    _skyvault_bracket("${case_skip}" case_skip)
    _skyvault_bracket("${suite_skip}" suite_skip)

    set(script "")
    set(batch)
    set(batch_cases 0)
    set(batch_timeout 0)
    foreach(suite IN LISTS suites)
        set(cases ${cases_${suite}})
        list(LENGTH cases count)
        if(count EQUAL 0)
            continue()
        endif()
        # (CTest reads this file without the project's policies: no IN_LIST.)
        list(FIND ARG_OWN_PROCESS "${suite}" own)
        list(FIND ARG_ALONE "${suite}" alone)
        list(LENGTH batch size)
        if(NOT own EQUAL -1 OR NOT alone EQUAL -1 OR size EQUAL ARG_BATCH)
            _skyvault_close_batch()
        endif()
        if(NOT own EQUAL -1)
            foreach(case IN LISTS cases)
                string(APPEND script
                       "add_test(${suite}.${case} ${program} --gtest_filter=${suite}.${case})\n"
                       "set_tests_properties(${suite}.${case} PROPERTIES WORKING_DIRECTORY ${dir} "
                       "TIMEOUT ${ARG_TIMEOUT} COST ${ARG_COST} "
                       "SKIP_REGULAR_EXPRESSION ${case_skip}${labels})\n")
            endforeach()
            continue()
        endif()
        # A whole table's limit grows with its rows, up to eight cases' worth (the slowest suites
        # take several minutes on a busy machine), and a batch's is its suites' together; it is
        # there to end a hang, not to time the tests.
        set(scale ${count})
        if(scale GREATER 8)
            set(scale 8)
        endif()
        math(EXPR batch_timeout "${batch_timeout} + ${ARG_TIMEOUT} * ${scale}")
        list(FIND ARG_LAUNCHES "${suite}" launches)
        if(NOT launches EQUAL -1)
            math(EXPR count "${count} * ${LAUNCH_WEIGHT}")
        endif()
        math(EXPR batch_cases "${batch_cases} + ${count}")
        list(APPEND batch "${suite}")
        if(NOT alone EQUAL -1)
            _skyvault_close_batch()
        endif()
    endforeach()
    _skyvault_close_batch()
    file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()
