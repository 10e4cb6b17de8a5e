# Two real tavlo processes on an X server of their own, driven with the
# mouse and the keyboard, in a network namespace of their own (the game port
# is fixed; skipped where none can be made). Needs Xvfb, xdotool and
# ImageMagick.
add_test(NAME e2e/two_processes
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/two_processes.sh $<TARGET_FILE:tavlo>)
set_tests_properties(e2e/two_processes PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)
