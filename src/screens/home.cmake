target_sources(dunvel_game PRIVATE HomeCR.cpp HomeTip.cpp)
