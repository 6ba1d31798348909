# Installs the game into a fresh prefix and runs it from the root directory:
# the installed executable must find its assets beside itself.
#   cmake -DBUILD_DIR=<build tree> -P InstallRun.cmake
# The prefix lies outside the source tree, whose assets the executable would
# otherwise find by looking upward.
string(RANDOM LENGTH 8 suffix)
set(WORK_DIR /tmp/leafgame-install-${suffix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
execute_process(COMMAND env -u LEAFGAME_ASSETS ${WORK_DIR}/prefix/bin/leafgame --headless --frames 5
                        --data-dir ${WORK_DIR}/data
                WORKING_DIRECTORY /
                RESULT_VARIABLE ran OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed leafgame exited with ${ran}:\n${out}")
endif()
