# Identifiers issued by the games service and the advertising network for this
# app. They are build settings, so a store build sets its own with -D...; the
# defaults name the desktop's local services and house adverts.
set(TILEFALL_LEADERBOARD_CLASSIC_ID "tilefall.leaderboard.classic" CACHE STRING "Leaderboard of Classic games")
set(TILEFALL_LEADERBOARD_TIMED_ID "tilefall.leaderboard.timed" CACHE STRING "Leaderboard of Timed games")
set(TILEFALL_LEADERBOARD_MOVES_ID "tilefall.leaderboard.moves" CACHE STRING "Leaderboard of Move games")
set(TILEFALL_LEADERBOARD_1STAGE_ID "tilefall.leaderboard.1stage" CACHE STRING "Leaderboard of OneStage games")
set(TILEFALL_ACHIEVEMENT_CLEANUP_ID "tilefall.achievement.cleanup" CACHE STRING "Board ended with no block left")
set(TILEFALL_ACHIEVEMENT_MEGASHOT_ID "tilefall.achievement.megashot" CACHE STRING "A group of 20 or more")
set(TILEFALL_ACHIEVEMENT_SEMIPRO_ID "tilefall.achievement.semipro" CACHE STRING "2000 points in one stage")
set(TILEFALL_ACHIEVEMENT_PRO_ID "tilefall.achievement.pro" CACHE STRING "3500 points in one stage")
set(TILEFALL_ACHIEVEMENT_MASTER_ID "tilefall.achievement.master" CACHE STRING "5000 points in one stage")
set(TILEFALL_AD_UNIT_INTERSTITIAL "tilefall-house/interstitial" CACHE STRING "Advert unit of the interstitial")
set(TILEFALL_AD_UNIT_BANNER "tilefall-house/banner" CACHE STRING "Advert unit of the banner")
set(TILEFALL_AD_UNIT_APP_OPEN "tilefall-house/app-open" CACHE STRING "Advert unit of the app-open advert")
set(TILEFALL_AD_TEST_DEVICE_ID "tilefall-desktop" CACHE STRING "Test device registered with the advertising network")
configure_file(${CMAKE_SOURCE_DIR}/src/services/online_ids.h.in ${CMAKE_BINARY_DIR}/generated/services/online_ids.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
