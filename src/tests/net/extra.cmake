# The flood test floods the copy from a thread of its own and holds it to
# "not held up" only; the speed figures are the benchmark's. It runs alone, as
# it keeps a core busy for a while.
set_tests_properties(net/tst_flood PROPERTIES RUN_SERIAL TRUE)

# The tests of what two copies do close together play their other copy in a
# process of its own (peercopy, driven by lines on its standard input), so
# that the two meet as two programs do, each with an event loop of its own.
add_executable(net_peercopy ${CMAKE_CURRENT_LIST_DIR}/peercopy.cpp ${CMAKE_CURRENT_LIST_DIR}/peerprocess.h)
target_link_libraries(net_peercopy PRIVATE tavlo_testkit)
foreach(t net_tst_closetogether net_tst_framedsession net_tst_lostlink)
    target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/peerprocess.cpp ${CMAKE_CURRENT_LIST_DIR}/peerprocess.h)
    target_compile_definitions(${t} PRIVATE TAVLO_PEERCOPY="$<TARGET_FILE:net_peercopy>")
    add_dependencies(${t} net_peercopy)
endforeach()

# A host behind a real home router (miniupnpd) in network namespaces of its
# own, played by a guest on the router's internet side: the mapping the host
# asks for, and its removal. Root only, else skipped.
add_test(NAME net/port_mapping COMMAND ${CMAKE_CURRENT_LIST_DIR}/port_mapping.sh $<TARGET_FILE:net_peercopy>)
set_tests_properties(net/port_mapping PROPERTIES TIMEOUT 240)

# The lost links wait out drops of up to 12 s, in four ways, each with a
# game before and after.
set_tests_properties(net/tst_lostlink PROPERTIES TIMEOUT 240)
