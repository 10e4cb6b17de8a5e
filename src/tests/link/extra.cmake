# The flood test floods the copy from a thread of its own and holds it to
# "not held up" only; the speed figures are the benchmark's. It runs alone, as
# it keeps a core busy for a while.
set_tests_properties(link/tst_flood PROPERTIES RUN_SERIAL TRUE)

# The connection window's fit, also at twice the scale (a high-density
# screen): its text grows with the scale, the design's twips do too.
add_test(NAME link/tst_controlfit_scale2 COMMAND link_tst_controlfit)
set_tests_properties(link/tst_controlfit_scale2 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;QT_LOGGING_RULES=qt.multimedia*=false;PULSE_SERVER=unix:/nonexistent;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"
    TIMEOUT 120)

# And on a desktop with a window manager, which lays the window out in its
# own time, at both scales.
tavlo_desktop_test(NAME link/tst_controlfit COMMAND $<TARGET_FILE:link_tst_controlfit>)
tavlo_desktop_test(NAME link/tst_controlfit_scale2 COMMAND $<TARGET_FILE:link_tst_controlfit> ENVIRONMENT QT_SCALE_FACTOR=2)

# The tests of what two copies do close together play their other copy in a
# process of its own (peercopy, driven by lines on its standard input), so
# that the two meet as two programs do, each with an event loop of its own.
add_executable(link_peercopy ${CMAKE_CURRENT_LIST_DIR}/peercopy.cpp ${CMAKE_CURRENT_LIST_DIR}/peerprocess.h)
target_link_libraries(link_peercopy PRIVATE tavlo_testkit)
foreach(t link_tst_closetogether link_tst_framedsession)
    target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/peerprocess.cpp ${CMAKE_CURRENT_LIST_DIR}/peerprocess.h)
    target_compile_definitions(${t} PRIVATE TAVLO_PEERCOPY="$<TARGET_FILE:link_peercopy>")
    add_dependencies(${t} link_peercopy)
endforeach()
