# The notices test once more on a desktop of its own (virtual X server,
# session bus, openbox, dunst): there it checks the real notifications and
# the windows' attention state. Alone, as it owns the focus of its display.
add_test(NAME notify/desktop
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop.sh $<TARGET_FILE:notify_tst_notices>)
set_tests_properties(notify/desktop PROPERTIES
    ENVIRONMENT "QT_LOGGING_RULES=qt.multimedia*=false;PULSE_SERVER=unix:/nonexistent"
    SKIP_RETURN_CODE 77 RUN_SERIAL TRUE TIMEOUT 120)
