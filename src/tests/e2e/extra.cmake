# Two real tavlo processes on a virtual X server, driven with the mouse and
# the keyboard. Needs xvfb-run, xdotool, xwininfo and ImageMagick, and the
# fixed game port 2948 free.
add_test(NAME e2e/two_processes
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/two_processes.sh $<TARGET_FILE:tavlo>)
set_tests_properties(e2e/two_processes PROPERTIES TIMEOUT 90 RUN_SERIAL TRUE)
