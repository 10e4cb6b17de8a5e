# The program icon is drawn by a small program of ours at build time; the
# program carries the PNGs inside itself (":/icons/tavlo-<size>.png") and the
# install puts them, and the SVG, into the icon theme.
add_executable(tavlo_gen_icon ${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/icons/gen_icon.cpp)
target_link_libraries(tavlo_gen_icon PRIVATE Qt6::Gui)

set(tavlo_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/icons)
set(tavlo_icon_sizes 16 24 32 48 64 128 256)
set(tavlo_icon_files "")
foreach(size ${tavlo_icon_sizes})
    list(APPEND tavlo_icon_files ${tavlo_icon_dir}/tavlo-${size}.png)
endforeach()
set(tavlo_icon_svg ${tavlo_icon_dir}/tavlo.svg)
add_custom_command(
    OUTPUT ${tavlo_icon_files} ${tavlo_icon_svg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tavlo_icon_dir}
    # The generator only paints into images; leak reports of a sanitizer
    # build about the toolkit's start-up would merely fail the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tavlo_gen_icon> ${tavlo_icon_dir}
    DEPENDS tavlo_gen_icon
    COMMENT "Drawing the program icon"
    VERBATIM)
set_source_files_properties(${tavlo_icon_files} ${tavlo_icon_svg} PROPERTIES GENERATED TRUE)
qt_add_resources(tavlo_core tavlo_icons
    PREFIX "/icons"
    BASE ${tavlo_icon_dir}
    FILES ${tavlo_icon_files})

# The splash's title picture is drawn at build time by the program's own
# drawing code, so that the first window needs no fonts to show; it is
# carried inside the program as ":/title/tavlo-title.png".
add_executable(tavlo_gen_title ${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/title/gen_title.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/titlepicture.cpp)
target_include_directories(tavlo_gen_title PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavlo_gen_title PRIVATE Qt6::Gui)
set(tavlo_title_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/title)
set(tavlo_title_file ${tavlo_title_dir}/tavlo-title.png)
add_custom_command(
    OUTPUT ${tavlo_title_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tavlo_title_dir}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:tavlo_gen_title> ${tavlo_title_file}
    DEPENDS tavlo_gen_title
    COMMENT "Drawing the title picture"
    VERBATIM)
set_source_files_properties(${tavlo_title_file} PROPERTIES GENERATED TRUE)
qt_add_resources(tavlo_core tavlo_title
    PREFIX "/title"
    BASE ${tavlo_title_dir}
    FILES ${tavlo_title_file})

# The instructions are looked for in the folder the program is started in,
# beside the program (the build puts a copy beside it) and in the data folder
# it is installed with, named here from the program's folder: <prefix>/bin
# and /usr/games alike lie one level below <prefix>.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/tavlo.txt ${CMAKE_CURRENT_BINARY_DIR}/tavlo.txt COPYONLY)
set(tavlo_data_dir ${CMAKE_INSTALL_DATADIR}/tavlo)
if(IS_ABSOLUTE "${tavlo_data_dir}")
    set(tavlo_data_from_program "${tavlo_data_dir}")
else()
    set(tavlo_data_from_program "../${tavlo_data_dir}")
endif()
target_compile_definitions(tavlo_core PRIVATE TAVLO_DATA_FROM_PROGRAM="${tavlo_data_from_program}")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/tavlo.txt DESTINATION ${tavlo_data_dir})

# Desktop install: the program, the icon in the hicolor theme, and a menu
# entry that starts the program in its own folder. The program's folder
# and the entry are settled at install time, because only then is the final
# prefix known (cmake --install --prefix may change it): under /usr, where
# the Debian package puts it, a game lives in /usr/games; anywhere else in
# <prefix>/bin, which is on the user's PATH.
foreach(size ${tavlo_icon_sizes})
    install(FILES ${tavlo_icon_dir}/tavlo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tavlo.png)
endforeach()
install(FILES ${tavlo_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME tavlo.svg)
set(tavlo_desktop_template ${CMAKE_CURRENT_SOURCE_DIR}/ui/startup/tavlo.desktop.in)
set(tavlo_desktop_staged ${CMAKE_CURRENT_BINARY_DIR}/generated/tavlo.desktop)
install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(tavlo_bin games)
    else()
        set(tavlo_bin \"${CMAKE_INSTALL_BINDIR}\")
    endif()
    set(TAVLO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/\${tavlo_bin}\")
    file(INSTALL DESTINATION \"\${TAVLO_BINDIR}\" TYPE PROGRAM FILES \"$<TARGET_FILE:tavlo>\")
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${TAVLO_BINDIR}/tavlo\")
    endif()
    configure_file(\"${tavlo_desktop_template}\" \"${tavlo_desktop_staged}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
         TYPE FILE FILES \"${tavlo_desktop_staged}\")
")
