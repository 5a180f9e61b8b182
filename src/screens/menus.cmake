target_sources(dunvel_game PRIVATE
  HelpCR.cpp
  HelpMainCR.cpp
  MainMenuCR.cpp
  MenuCR.cpp
  MissionPass.cpp
  ToolHelpCR.cpp
)
