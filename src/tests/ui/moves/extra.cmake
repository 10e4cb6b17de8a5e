# The tool window under a real window manager (openbox on Xvfb): the
# player's close key must not take it away. Needs Xvfb, openbox, xmessage
# and xdotool.
add_test(NAME moves/tst_toolwindow_openbox
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_openbox.sh $<TARGET_FILE:moves_tst_toolwindow>
                 closedByWindowManager)
set_tests_properties(moves/tst_toolwindow_openbox PROPERTIES
    ENVIRONMENT "QT_LOGGING_RULES=qt.multimedia*=false;PULSE_SERVER=unix:/nonexistent"
    TIMEOUT 60)

# Minimized by the window manager, the tool window comes back with the main
# window (xdotool drives openbox).
tavlo_desktop_test(NAME moves/tst_toolwindow COMMAND $<TARGET_FILE:moves_tst_toolwindow> comesBackWithTheMainWindow)
