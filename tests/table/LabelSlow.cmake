# Read by ctest after the test cases were discovered: the hints followed through 600 deals.
set_tests_properties(DrawModes/AllCertifiedDealsFollowed.SlowEveryDealIsWonByItsHints/DrawOne
                     DrawModes/AllCertifiedDealsFollowed.SlowEveryDealIsWonByItsHints/DrawThree
                     PROPERTIES LABELS slow TIMEOUT 600)
