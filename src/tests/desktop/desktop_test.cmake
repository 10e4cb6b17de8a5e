# The player's ground for tests that touch sound, windows or timing.
#
#   tavlo_desktop_test(NAME <name> COMMAND <program> [<arg>...]
#                      [TIMEOUT <seconds>] [ENVIRONMENT <VAR=value>...])
#
# Registers the test "desktop/<name>", which runs <program> inside
# src/tests/desktop/session.sh: its own Xvfb with openbox, a session D-Bus and
# a PulseAudio server with the null sink "tavlo_null" (see session.sh for
# what it exports). Qt runs on the xcb platform there. The test carries the
# label "desktop" and runs alone (RUN_SERIAL), so that nothing else competes
# with what it times or hears. TIMEOUT defaults to 120 seconds.
#
# A QtTest executable of the suite can run both offscreen (as every tst_*.cpp
# does already) and on the ground, e.g. in a folder's extra.cmake:
#   tavlo_desktop_test(NAME chat/tst_typing COMMAND $<TARGET_FILE:chat_tst_typing>)
set(TAVLO_DESKTOP_SESSION ${CMAKE_CURRENT_LIST_DIR}/session.sh)

function(tavlo_desktop_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT")
    if(NOT arg_NAME OR NOT arg_COMMAND)
        message(FATAL_ERROR "tavlo_desktop_test needs NAME and COMMAND")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    add_test(NAME desktop/${arg_NAME} COMMAND ${TAVLO_DESKTOP_SESSION} ${arg_COMMAND})
    set_tests_properties(desktop/${arg_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_LOGGING_RULES=qt.multimedia*=false;${arg_ENVIRONMENT}"
        LABELS desktop
        RUN_SERIAL TRUE
        TIMEOUT ${arg_TIMEOUT})
endfunction()
