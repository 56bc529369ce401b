# Read by ctest after the test cases were discovered: these run against the local back end on
# the real clock (the game program for several seconds; the back end's keep-alive connections
# hold its stop for a few seconds more).
set_tests_properties(GameAgainstDevServer.AnalyticsServerOpensASessionUploadsStartupEventsAndFetchesConfig
                     GameAgainstDevServer.GameServerInstallsInitsAndLogsStartupEvents
                     ServicesHostResume.FrontEndExistsBeforeTheLoopStartsAndServicesStartWithIt
                     ServicesHostResume.ShortAbsenceKeepsTheSessionAndTheInit
                     ServicesHostResume.LongAbsenceRepeatsTheInitAndStartsANewSession
                     PROPERTIES LABELS slow TIMEOUT 240)
# A game program killed after its init call and started again, against the local back end.
set_tests_properties(SettingsFileFaults.AKillRightAfterTheInitCallKeepsTheIdentityAndTheSessionNumber
                     PROPERTIES LABELS slow TIMEOUT 240)
