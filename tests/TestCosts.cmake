# ctest reads this after the discovered tests are defined (CMakeLists.txt adds it to the test
# directory's include files): the long tests start first. Without a record of earlier runs (a
# fresh clone) ctest starts tests in the order they are defined, so a long test defined late runs
# on alone at the end of a parallel run while the other cores stand idle. Once ctest has timed a
# test (build/*/Testing/Temporary/CTestCostData.txt) its own figure replaces the one here.
#
# Figures: seconds in the sanitizer build on a shared machine, four tests at a time; only the
# order matters. A test not listed costs nothing and runs in the order it is defined.

set(vornak_test_costs
    "^ColourCheck\\.ShippedSkinsReadInTheBotsPictures$" 24
    "^BotSimTest\\.SameSeedSameRun$" 20
    "^AdPacingRunTest\\." 18
    "^MotionRunTest\\.TheBallGlidesThroughEveryDash$" 17
    "^BotSimTest\\.SkilledBotCompletesTheFirstTenLevels$" 12
    "^ReplayTest\\.RecordedSimRunWithDeathsAndRevivalsReplaysIdentically$" 10
    "^AllScreens/ScreenLayout\\." 8
    "^PlaceholderAdsPicture\\.EachViewDrawsCleanlyOverTheGame$" 7
    "^BotSimTest\\.ClumsyBotDiesButStillGetsOn$" 7
    "^SimDigestTest\\.SeededBotRunMatchesTheCheckedInDigest$" 6
    "^ShotPicture\\.NamedScreensDrawTheirPanelsOverTheGame$" 5
    "^BotSimTest\\.RollingModelBoughtFromTheOfferPassesTheNextLevels$" 4
    "^OutputStreams\\.ACOrPosixOrUnsetLocaleIsEnglishWithoutAWord$" 4
    "^ShotScreens\\." 3
    "^CommandLine\\.ShotStoppedBySigtermFails$" 3
    "^CommandLine\\.DumpTowerPrintsTheWholeLevelWithoutChangingTheRun$" 3
    "^CommandLine\\.RunsUseAThrowAwayStoreAndPlayOnWithoutAUsableFolder$" 2
    "^Layouts/WholeRunTest\\." 2
    "^ReplayTest\\.ChangedTouchesGiveADifferentRun$" 2
    "^ShotPicture\\.BallAndObstaclesShowTheSkinsColoursWhereTheyAre$" 2)

list(LENGTH vornak_test_costs vornak_test_cost_items)
math(EXPR vornak_test_cost_last "${vornak_test_cost_items} - 2")
foreach(vornak_cost_at RANGE 0 ${vornak_test_cost_last} 2)
  list(GET vornak_test_costs ${vornak_cost_at} vornak_cost_pattern)
  math(EXPR vornak_cost_value_at "${vornak_cost_at} + 1")
  list(GET vornak_test_costs ${vornak_cost_value_at} vornak_cost_seconds)
  set(vornak_cost_matched FALSE)
  foreach(vornak_cost_test IN LISTS vornak_tests_TESTS)
    # Parameterised tests carry their parameter after the name ("Case  # GetParam() = ...").
    string(REGEX REPLACE "  # GetParam\\(\\).*$" "" vornak_cost_name "${vornak_cost_test}")
    if(vornak_cost_name MATCHES "${vornak_cost_pattern}")
      set_tests_properties("${vornak_cost_test}" PROPERTIES COST ${vornak_cost_seconds})
      set(vornak_cost_matched TRUE)
    endif()
  endforeach()
  # A test renamed or gone: its figure no longer orders anything (and the list wants mending).
  if(vornak_tests_TESTS AND NOT vornak_cost_matched)
    message(WARNING "tests/TestCosts.cmake: no test matches ${vornak_cost_pattern}")
  endif()
endforeach()
