# Read by ctest after the test cases were discovered: the kill-and-restart test starts real
# processes and runs on the real clock.
set_tests_properties(AtLeastOnce.KilledBeforeAndDuringUploadsLosesNothing PROPERTIES LABELS slow TIMEOUT 300)
