target_sources(dunvel_game PRIVATE WinMission.cpp)
