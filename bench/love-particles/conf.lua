function love.conf(t)
  t.window.title = "particles"
  t.window.width, t.window.height = 1280, 720
  t.window.vsync = 0
  -- modules a particle benchmark does not use (no sound device under Xvfb)
  t.modules.audio, t.modules.sound, t.modules.joystick = false, false, false
  t.modules.physics, t.modules.video = false, false
end
