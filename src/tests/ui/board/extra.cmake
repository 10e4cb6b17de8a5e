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

# The board's sizes on a desktop scaled by two as well: the glyphs are drawn
# for both densities at once, pixel for pixel.
add_test(NAME board/tst_boardsize_scale2 COMMAND ${CMAKE_SOURCE_DIR}/src/tests/own_network.sh $<TARGET_FILE:board_tst_boardsize>)
tavlo_scratch_env(board/tst_boardsize_scale2 boardsize_scratch)
set_tests_properties(board/tst_boardsize_scale2 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;QT_LOGGING_RULES=qt.multimedia*=false;PULSE_SERVER=unix:/nonexistent;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus;${boardsize_scratch}"
    SKIP_RETURN_CODE 77
    TIMEOUT 120)
