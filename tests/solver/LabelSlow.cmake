# Read by ctest after the test cases were discovered: random playouts, every position searched
# twice.
set_tests_properties(PlayoutProof.ALossProvenWithTwinsAlikeIsNeverAPositionTheSolverWins PROPERTIES LABELS slow)
