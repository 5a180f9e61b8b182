# Drawing: textures and their caches, sprite sheets, sprites, the renderer,
# and the window and headless backends.
target_sources(dunvel_engine PRIVATE
  src/Application.cpp
  src/Desktop.cpp
  src/FramePacer.cpp
  src/FrameStats.cpp
  src/RenderContext.cpp
  src/Renderer.cpp
  src/ScreenFit.cpp
  src/Sprite.cpp
  src/SpriteFrame.cpp
  src/SpriteFrameCache.cpp
  src/Texture.cpp
  src/TextureCache.cpp
  src/TouchInput.cpp
)
