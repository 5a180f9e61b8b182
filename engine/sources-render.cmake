# Drawing: textures and their caches, sprite sheets, sprites, the renderer
# (decoding, uploads ahead, scaled copies, the software path, batching, the
# frame), and the window and headless backends.
target_sources(dunvel_engine PRIVATE
  src/Application.cpp
  src/Desktop.cpp
  src/FramePacer.cpp
  src/FrameStats.cpp
  src/PictureDecode.cpp
  src/QuadBatch.cpp
  src/RenderContext.cpp
  src/RenderFrame.cpp
  src/Renderer.cpp
  src/ScaledCopies.cpp
  src/ScreenFit.cpp
  src/SoftwareRaster.cpp
  src/Sprite.cpp
  src/SpriteFrame.cpp
  src/SpriteFrameCache.cpp
  src/Texture.cpp
  src/TextureCache.cpp
  src/TouchInput.cpp
  src/UploadQueue.cpp
)
