# Runs the program headless for a number of frames and checks that it wrote a landscape
# 1024x768 PNG. Called by CTest with SKYVAULT, OUT_DIR and FRAMES set; EXPECT, when not empty,
# is a text the run must print.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
            ${SKYVAULT} --headless --frames ${FRAMES} --screenshot ${OUT_DIR}/out.png
            --documents ${OUT_DIR}/Documents --caches ${OUT_DIR}/Caches
            --defaults ${OUT_DIR}/UserDefaults.plist
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "skyvault ended with ${status}\n${output}\n${errors}")
endif()
if(EXPECT)
    string(FIND "${output}" "${EXPECT}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "skyvault did not print \"${EXPECT}\":\n${output}\n${errors}")
    endif()
endif()
if(NOT output MATCHES "screenshot written to ${OUT_DIR}/out.png")
    message(FATAL_ERROR "skyvault did not say where the screenshot went:\n${output}")
endif()
# PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
file(READ ${OUT_DIR}/out.png header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452")
    message(FATAL_ERROR "not a PNG: ${header}")
endif()
string(SUBSTRING ${header} 32 16 size)
if(NOT size STREQUAL "0000040000000300")
    message(FATAL_ERROR "the screenshot is not 1024x768: ${size}")
endif()
