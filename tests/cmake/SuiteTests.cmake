# Registers a test program's cases with CTest as one test per GoogleTest suite: the suite's cases
# run in one process, which starts the program (its loader, the sanitiser's set-up and exit scan)
# once instead of once per case. Included by CTest before it runs the tests, from the include
# file that skyvault_test_suite (tests/CMakeLists.txt) writes, so that a new suite or case needs
# no CMake edit: the program lists its cases itself.
#
# A suite named in OWN_PROCESS keeps one test per case ("Suite.Case"), each in its own process.

# Quotes a text for a CTest script whatever brackets it holds.
function(_skyvault_bracket text out)
    set(equals "=")
    while(text MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

function(skyvault_suite_tests_impl)
    cmake_parse_arguments(ARG "" "PROGRAM;WORKING_DIR;CTEST_FILE;LIST_TIMEOUT;TIMEOUT"
                          "OWN_PROCESS;LABELS" ${ARGN})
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
    foreach(suite IN LISTS suites)
        set(cases ${cases_${suite}})
        list(LENGTH cases count)
        if(count EQUAL 0)
            continue()
        endif()
        # (CTest reads this file without the project's policies: no IN_LIST.)
        list(FIND ARG_OWN_PROCESS "${suite}" own)
        if(NOT own EQUAL -1)
            foreach(case IN LISTS cases)
                string(APPEND script
                       "add_test(${suite}.${case} ${program} --gtest_filter=${suite}.${case})\n"
                       "set_tests_properties(${suite}.${case} PROPERTIES WORKING_DIRECTORY ${dir} "
                       "TIMEOUT ${ARG_TIMEOUT} SKIP_REGULAR_EXPRESSION ${case_skip}${labels})\n")
            endforeach()
        else()
            # A whole table in one process: the limit grows with the rows, up to eight cases'
            # worth (the slowest suites take several minutes on a busy machine); it is there to
            # end a hang, not to time the suite.
            set(scale ${count})
            if(scale GREATER 8)
                set(scale 8)
            endif()
            math(EXPR timeout "${ARG_TIMEOUT} * ${scale}")
            string(APPEND script
                   "add_test(${suite} ${program} --gtest_filter=${suite}.*)\n"
                   "set_tests_properties(${suite} PROPERTIES WORKING_DIRECTORY ${dir} "
                   "TIMEOUT ${timeout} SKIP_REGULAR_EXPRESSION ${suite_skip}${labels})\n")
        endif()
    endforeach()
    file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()
