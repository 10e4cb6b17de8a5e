# The program icon is drawn by a small program of ours at build time; the
# program carries the PNGs inside itself (":/icons/tavlo-16.png" and
# ":/icons/tavlo-32.png") and the install puts them into the icon theme.
add_executable(tavlo_gen_icon ${CMAKE_CURRENT_SOURCE_DIR}/startup/icons/gen_icon.cpp)
target_link_libraries(tavlo_gen_icon PRIVATE Qt6::Gui)

set(tavlo_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/icons)
set(tavlo_icon_files ${tavlo_icon_dir}/tavlo-16.png ${tavlo_icon_dir}/tavlo-32.png)
add_custom_command(
    OUTPUT ${tavlo_icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tavlo_icon_dir}
    # The generator only paints into images; leak reports of a sanitizer
    # build about the toolkit's start-up would merely fail the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tavlo_gen_icon> ${tavlo_icon_dir}
    DEPENDS tavlo_gen_icon
    COMMENT "Drawing the program icon"
    VERBATIM)
set_source_files_properties(${tavlo_icon_files} PROPERTIES GENERATED TRUE)
qt_add_resources(tavlo_core tavlo_icons
    PREFIX "/icons"
    BASE ${tavlo_icon_dir}
    FILES ${tavlo_icon_files})

# The instructions are read from the folder the program is started in; the
# run command starts it from the build folder, so a copy lies beside it.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/startup/tavlo.txt ${CMAKE_CURRENT_BINARY_DIR}/tavlo.txt COPYONLY)

# Desktop install: the instructions beside the program, the icon in the
# hicolor theme, and a menu entry that starts the program in the folder that
# holds its instructions, so that F1 finds them. The entry is written at
# install time, because only then is the final prefix known (cmake --install
# --prefix may change it).
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/startup/tavlo.txt DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${tavlo_icon_dir}/tavlo-16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps
        RENAME tavlo.png)
install(FILES ${tavlo_icon_dir}/tavlo-32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME tavlo.png)
set(tavlo_desktop_template ${CMAKE_CURRENT_SOURCE_DIR}/startup/tavlo.desktop.in)
set(tavlo_desktop_staged ${CMAKE_CURRENT_BINARY_DIR}/generated/tavlo.desktop)
install(CODE "
    set(TAVLO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${tavlo_desktop_template}\" \"${tavlo_desktop_staged}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
         TYPE FILE FILES \"${tavlo_desktop_staged}\")
")
