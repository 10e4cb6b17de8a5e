# The notices test once more on a desktop of its own (virtual X server,
# session bus, openbox, dunst): there it checks the real notifications and
# the windows' attention state, asked and shown. Alone, as it owns the focus
# of its display.
add_test(NAME notify/desktop
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop.sh $<TARGET_FILE:notify_tst_notices>)
set_tests_properties(notify/desktop PROPERTIES
    ENVIRONMENT "QT_LOGGING_RULES=qt.multimedia*=false;PULSE_SERVER=unix:/nonexistent"
    SKIP_RETURN_CODE 77 RUN_SERIAL TRUE TIMEOUT 120)
# On the desktop it watches, over its own X connection, what the windows ask
# the window manager for.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVLO_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(notify_tst_notices PRIVATE PkgConfig::TAVLO_XCB)
