# The network test makes two network namespaces (root only, else it skips),
# so it runs alone: the veth pair and the real discovery port 2948.
set_tests_properties(discovery/tst_lan PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
