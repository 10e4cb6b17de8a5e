# The flood test floods the copy from a thread of its own and holds it to
# "not held up" only; the speed figures are the benchmark's. It runs alone, as
# it keeps a core busy for a while.
set_tests_properties(link/tst_flood PROPERTIES RUN_SERIAL TRUE)
