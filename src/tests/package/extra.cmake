# The Debian package: built with cpack from this build, checked with
# dpkg-deb, lintian and appstreamcli, unpacked into a scratch root and started
# there on an X server of its own. Needs dpkg-dev, lintian, appstream,
# desktop-file-utils, Xvfb, xdotool and package lists for apt.
add_test(NAME package/deb
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_check.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package/deb PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)
