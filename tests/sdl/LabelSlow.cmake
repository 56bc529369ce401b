# Read by ctest after the test cases were discovered: the window tests start a virtual X server.
set_tests_properties(ProgramTest.SlowWindowOpensUnderAVirtualDisplay ProgramTest.SlowTheWindowLaysTheTableOutForItsNewShape
                     ProgramTest.SlowTheClockKeepsTimeInAnIdleWindow
                     WindowDrawingTest.SlowAFrameDrawnAgainInPartHasThePixelsOfTheWholeFrame
                     WindowDrawingTest.SlowTheOutputSizeFollowsTheWindow
                     WindowDrawingTest.SlowAWindowWithNothingDueStepsNoFramesWhileItSleeps PROPERTIES LABELS slow TIMEOUT 120)
