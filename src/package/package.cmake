# The Debian package: `cpack -G DEB` in the build folder makes
# tavlo_<version>_<arch>.deb from the same install rules as `cmake --install`,
# plus what a package carries beyond them: the man page, the AppStream
# metainfo, the copyright file and the changelog.

set(tavlo_package_dir ${CMAKE_CURRENT_LIST_DIR})
set(tavlo_package_out ${CMAKE_CURRENT_BINARY_DIR}/generated/package)
file(MAKE_DIRECTORY ${tavlo_package_out})

# Debian wants pages and changelogs compressed with gzip -9n (no name, no
# time stamp), so that rebuilding gives the same bytes.
find_program(TAVLO_GZIP gzip REQUIRED)
set(tavlo_man_gz ${tavlo_package_out}/tavlo.6.gz)
set(tavlo_changelog_gz ${tavlo_package_out}/changelog.gz)
configure_file(${tavlo_package_dir}/tavlo.6.in ${tavlo_package_out}/tavlo.6 @ONLY)
configure_file(${tavlo_package_dir}/changelog.in ${tavlo_package_out}/changelog @ONLY)
configure_file(${tavlo_package_dir}/tavlo.metainfo.xml.in ${tavlo_package_out}/org.tavlo.Tavlo.metainfo.xml @ONLY)
foreach(pair "tavlo.6|${tavlo_man_gz}" "changelog|${tavlo_changelog_gz}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 plain)
    list(GET pair 1 packed)
    add_custom_command(
        OUTPUT ${packed}
        COMMAND ${TAVLO_GZIP} -9n -c ${tavlo_package_out}/${plain} > ${packed}
        DEPENDS ${tavlo_package_out}/${plain}
        COMMENT "Compressing ${plain}")
endforeach()
add_custom_target(tavlo_package_docs ALL DEPENDS ${tavlo_man_gz} ${tavlo_changelog_gz})

install(FILES ${tavlo_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${tavlo_package_out}/org.tavlo.Tavlo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${tavlo_package_dir}/copyright ${tavlo_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavlo)

set(CPACK_PACKAGE_NAME tavlo)
set(CPACK_PACKAGE_VENDOR "The Tavlo developers")
set(CPACK_PACKAGE_CONTACT "The Tavlo developers <maintainers@tavlo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess and checkers with a friend over the network")
set(CPACK_PACKAGE_DESCRIPTION "Two copies of Tavlo keep one board, one chat and one turn marker in step\n\
over TCP port 2948. No rule is enforced: either player may move, change or\n\
remove any piece, just as on a real board.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
# The menu entry names the final prefix; staging through DESTDIR keeps the
# install prefix /usr while the files are gathered.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugin and the sound server's client library are loaded at run
# time, so the binary's own links do not name them. Without libpulse the
# program plays no sounds and lacks nothing else.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpulse0")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavlo.invalid/")
include(CPack)
