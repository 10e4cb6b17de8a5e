# The benchmarks: `cmake --build <dir> --target bench` builds and runs them.
# The start-up probe and the real-process figures need an X server, so the
# run goes through xvfb-run.
include_guard(GLOBAL)

set(bench_dir ${CMAKE_SOURCE_DIR}/src/bench)

# Notes the moment a process first puts an image on the X server: the first
# paint of its first window. Preloaded, it changes nothing the program does.
add_library(tavlo_paintprobe SHARED ${bench_dir}/paintprobe.cpp)
target_link_libraries(tavlo_paintprobe PRIVATE dl)

add_executable(tavlo_bench ${bench_dir}/bench.cpp)
target_link_libraries(tavlo_bench PRIVATE tavlo_testkit)
add_dependencies(tavlo_bench tavlo tavlo_paintprobe)

add_custom_target(bench
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:tavlo_bench>
            --program $<TARGET_FILE:tavlo> --probe $<TARGET_FILE:tavlo_paintprobe>
    DEPENDS tavlo_bench
    USES_TERMINAL
    COMMENT "Running the benchmarks")
