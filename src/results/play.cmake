target_sources(dunvel_game PRIVATE WinCross.cpp FailCR.cpp)
