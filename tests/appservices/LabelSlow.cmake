# Read by ctest after the test cases were discovered: these run the game program against the
# local back end on the real clock, for several seconds each.
set_tests_properties(GameAgainstDevServer.AnalyticsServerOpensASessionUploadsStartupEventsAndFetchesConfig
                     GameAgainstDevServer.GameServerInstallsInitsAndLogsStartupEvents
                     PROPERTIES LABELS slow TIMEOUT 240)
