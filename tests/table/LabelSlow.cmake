# Read by ctest after the test cases were discovered: the hints followed through 600 deals, and
# every hint's flight checked over whole games in every mode (fast in the optimised build only).
# (A parameterised test's name as discovered ends in its parameter.)
set_tests_properties("DrawModes/AllCertifiedDealsFollowed.SlowEveryDealIsWonByItsHints/DrawOne  # GetParam() = false"
                     "DrawModes/AllCertifiedDealsFollowed.SlowEveryDealIsWonByItsHints/DrawThree  # GetParam() = true"
                     PROPERTIES LABELS slow TIMEOUT 600)
set_tests_properties(HintGhostTest.TheHintedCardFliesToWhereItLandsFromEveryPileInEveryMode
                     PROPERTIES LABELS slow)
