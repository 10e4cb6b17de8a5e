# Installs the build into PREFIX and checks what a desktop needs there.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_INSTRUCTIONS=... -P install_check.cmake

function(fail what)
    message(FATAL_ERROR "install check: ${what}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    fail("cmake --install failed:\n${out}")
endif()

# The program, runnable.
set(program "${PREFIX}/bin/tavlo")
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
    fail("no program at ${program}")
endif()
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    fail("${program} is not executable")
endif()

# The instructions in the data folder, where the program looks for them
# from its own folder, byte for byte as shipped (CR LF kept).
file(SHA256 "${SOURCE_INSTRUCTIONS}" want)
if(NOT EXISTS "${PREFIX}/share/tavlo/tavlo.txt")
    fail("no tavlo.txt in the data folder")
endif()
file(SHA256 "${PREFIX}/share/tavlo/tavlo.txt" got)
if(NOT got STREQUAL want)
    fail("the installed tavlo.txt differs from the shipped one")
endif()

# The menu entry: valid, starting the installed program in its folder, with
# the themed icon.
set(entry "${PREFIX}/share/applications/tavlo.desktop")
if(NOT EXISTS "${entry}")
    fail("no desktop entry at ${entry}")
endif()
find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
    fail("desktop-file-validate is missing (package desktop-file-utils)")
endif()
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    fail("desktop-file-validate: ${out}")
endif()
file(STRINGS "${entry}" lines)
foreach(want_line "Exec=\"${PREFIX}/bin/tavlo\"" "Path=${PREFIX}/bin" "Icon=tavlo" "Type=Application"
                  "Name=Tavlo")
    list(FIND lines "${want_line}" at)
    if(at EQUAL -1)
        fail("desktop entry lacks the line ${want_line}")
    endif()
endforeach()

# The icon in the hicolor theme: PNGs of the size their folder names.
foreach(size 16 24 32 48 64 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tavlo.png")
    if(NOT EXISTS "${icon}")
        fail("no icon at ${icon}")
    endif()
    file(READ "${icon}" head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 0 16 magic)
    string(SUBSTRING "${head}" 32 16 dims)
    math(EXPR w "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" w "${w}")
    string(TOLOWER "${w}" w)
    string(LENGTH "${w}" n)
    while(n LESS 8)
        string(PREPEND w "0")
        math(EXPR n "${n} + 1")
    endwhile()
    if(NOT magic STREQUAL "89504e470d0a1a0a")
        fail("${icon} is not a PNG")
    endif()
    if(NOT dims STREQUAL "${w}${w}")
        fail("${icon} is not ${size} x ${size} (header ${dims})")
    endif()
endforeach()

message(STATUS "install check: program, instructions, desktop entry and icons in place under ${PREFIX}")
