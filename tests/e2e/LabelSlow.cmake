# Read by ctest after the test cases were discovered: these run the program many times over.
set_tests_properties(PlayThroughTest.SlowWinnableDealPlayedByTapsSurvivesAKill PROPERTIES LABELS slow TIMEOUT 180)
