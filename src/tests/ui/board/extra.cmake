# The board read over AT-SPI from the real program, as a screen reader reads
# it. Needs Xvfb, dbus-run-session, at-spi2-core, python3-pyatspi and
# xdotool; runs in a network namespace of its own (the game port is fixed),
# skipped where none can be made.
add_test(NAME board/atspi
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/atspi_check.sh $<TARGET_FILE:tavlo>)
set_tests_properties(board/atspi PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# The contrast of the pieces measured on a real X server too, with a window
# manager, where the pictures it saves are the screen's own pixels.
tavlo_desktop_test(NAME board/tst_contrast COMMAND $<TARGET_FILE:board_tst_contrast>)
