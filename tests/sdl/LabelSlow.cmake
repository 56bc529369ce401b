# Read by ctest after the test cases were discovered: the window test starts a virtual X server.
set_tests_properties(ProgramTest.SlowWindowOpensUnderAVirtualDisplay PROPERTIES LABELS slow TIMEOUT 120)
