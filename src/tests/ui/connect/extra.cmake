# The connection window's fit, also at twice the scale (a high-density
# screen): its text grows with the scale, the design's twips do too.
add_test(NAME connect/tst_controlfit_scale2 COMMAND connect_tst_controlfit)
set_tests_properties(connect/tst_controlfit_scale2 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;QT_LOGGING_RULES=qt.multimedia*=false;PULSE_SERVER=unix:/nonexistent;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"
    TIMEOUT 120)

# And on a desktop with a window manager, which lays the window out in its
# own time, at both scales.
tavlo_desktop_test(NAME connect/tst_controlfit COMMAND $<TARGET_FILE:connect_tst_controlfit>)
tavlo_desktop_test(NAME connect/tst_controlfit_scale2 COMMAND $<TARGET_FILE:connect_tst_controlfit> ENVIRONMENT QT_SCALE_FACTOR=2)
