# The instructions test reads the shipped instructions both where they are
# kept and where the build puts them beside the program.
target_compile_definitions(startup_tst_instructions PRIVATE
    TAVLO_SOURCE_INSTRUCTIONS="${CMAKE_SOURCE_DIR}/src/ui/startup/tavlo.txt"
    TAVLO_BUILT_INSTRUCTIONS="${CMAKE_BINARY_DIR}/src/tavlo.txt")

# The desktop install: cmake --install into a fresh prefix, then check the
# program, its instructions, the menu entry and the icons.
add_test(NAME startup/install
    COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${CMAKE_BINARY_DIR}
        -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
        -DSOURCE_INSTRUCTIONS=${CMAKE_SOURCE_DIR}/src/ui/startup/tavlo.txt
        -P ${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/install_check.cmake)
set_tests_properties(startup/install PROPERTIES TIMEOUT 120)

# The splash's picture as it is painted on a real X display (its own pixel
# layout there differs from the offscreen platform's).
tavlo_desktop_test(NAME startup/tst_splash COMMAND $<TARGET_FILE:startup_tst_splash>)

# The program under Wayland: its own headless weston, in which the splash
# must go and two copies must play (skipped where weston cannot start).
add_test(NAME startup/tst_wayland_weston
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/with_weston.sh $<TARGET_FILE:startup_tst_wayland>)
set(tavlo_wayland_env "QT_LOGGING_RULES=qt.multimedia*=false;PULSE_SERVER=unix:/nonexistent;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")
if(TAVLO_SANITIZE)
    # The GPU buffer integration loads the system's EGL, which keeps an
    # allocation that LeakSanitizer cannot name once the library is
    # unloaded. The widgets draw into shared memory either way.
    string(APPEND tavlo_wayland_env ";QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none")
endif()
set_tests_properties(startup/tst_wayland_weston PROPERTIES
    ENVIRONMENT "${tavlo_wayland_env}"
    SKIP_RETURN_CODE 77
    TIMEOUT 120)
