# The flood test measures how long the copy takes to come through a flood;
# it runs alone, so that the other tests do not share its processor time.
set_tests_properties(link/tst_flood PROPERTIES RUN_SERIAL TRUE)
