# The benchmarks: `cmake --build <dir> --target bench` builds and runs them.
# The start-up probe and the real-process figures need an X server, so the
# run has an X server of its own (src/tests/with_x.sh).
include_guard(GLOBAL)

set(bench_dir ${CMAKE_SOURCE_DIR}/src/bench)
set(bench_with_x ${CMAKE_SOURCE_DIR}/src/tests/with_x.sh)

# Notes the moment a process first puts an image on the X server: the first
# paint of its first window. Preloaded, it changes nothing the program does.
add_library(tavlo_paintprobe SHARED ${bench_dir}/paintprobe.cpp)
target_link_libraries(tavlo_paintprobe PRIVATE dl)

add_executable(tavlo_bench ${bench_dir}/bench.cpp)
target_link_libraries(tavlo_bench PRIVATE tavlo_testkit)
add_dependencies(tavlo_bench tavlo tavlo_paintprobe)

# The floor the between-process figures hold Tavlo against.
add_executable(tavlo_floor ${bench_dir}/floor.cpp)
target_link_libraries(tavlo_floor PRIVATE Qt6::Widgets Qt6::Network)
# The port only, from the header that defines it.
target_include_directories(tavlo_floor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

set(bench_commands
    COMMAND ${bench_with_x} $<TARGET_FILE:tavlo_bench>
            --program $<TARGET_FILE:tavlo> --probe $<TARGET_FILE:tavlo_paintprobe>)
set(bench_depends tavlo_bench)

# The between-process figures: an observer that is the guest of a real tavlo
# process and watches its window with the X DAMAGE extension. Building it
# needs libxcb-damage's headers; tavlo hosts on its fixed port, so the run
# has a network namespace of its own.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(XCB_DAMAGE IMPORTED_TARGET xcb xcb-damage)
endif()
if(XCB_DAMAGE_FOUND)
    add_executable(tavlo_between ${bench_dir}/between.cpp)
    target_link_libraries(tavlo_between PRIVATE Qt6::Core PkgConfig::XCB_DAMAGE)
    target_include_directories(tavlo_between PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    add_dependencies(tavlo_between tavlo tavlo_floor tavlo_paintprobe)
    list(APPEND bench_commands
         COMMAND unshare -rn sh -c "ip link set lo up && exec \"$0\" \"$@\"" ${bench_with_x}
                 $<TARGET_FILE:tavlo_between> --program $<TARGET_FILE:tavlo> --floor $<TARGET_FILE:tavlo_floor>
                 --probe $<TARGET_FILE:tavlo_paintprobe>)
    list(APPEND bench_depends tavlo_between)
else()
    message(STATUS "libxcb-damage not found: the between-process benchmark is not built")
endif()

add_custom_target(bench ${bench_commands}
    DEPENDS ${bench_depends}
    USES_TERMINAL
    COMMENT "Running the benchmarks")
