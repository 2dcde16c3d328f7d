-- The particle benchmark of bench_particles.cpp in LOVE 11.4: one
-- ParticleSystem holding N particles that live for the whole run (speed 0.5
-- to 2 pixels a frame in any direction, sizes 0.1 to 0.3 of a 64 x 64 soft
-- disc, a two-colour fade, alpha 1 to 0.2), updated and drawn each frame.
--   love bench/love-particles N MODE [clip]
--   MODE = draw   : ps:update(1/60) and love.graphics.draw(ps)
--   MODE = update : ps:update(1/60) only (clear + present)
--   clip : a 1x1 scissor, so every quad is still built and submitted but
--          almost no pixel is written (the runtime's cost, not llvmpipe's).
-- Runs WARM frames, then times FRAMES frames and prints the mean frame time
-- and the time per particle.
local W, H, WARM, FRAMES = 1280, 720, 30, 300

local function makeTexture()
  local data = love.image.newImageData(64, 64)
  data:mapPixel(function(x, y)
    local r = math.sqrt((x - 31.5) ^ 2 + (y - 31.5) ^ 2) / 31
    return 1, 1, 1, math.max(0, 1 - r)
  end)
  return love.graphics.newImage(data)
end

function love.run()
  local args = love.arg.parseGameArguments(arg)
  local n, mode, clip = tonumber(args[1] or 10000), args[2] or "draw", args[3] == "clip"
  local ps = love.graphics.newParticleSystem(makeTexture(), n)
  ps:setParticleLifetime(1e9, 1e9)
  ps:setEmissionArea("uniform", W / 2, H / 2)
  ps:setPosition(W / 2, H / 2)
  ps:setSpeed(30, 120)             -- pixels a second at 60 updates a second: 0.5 to 2 a frame
  ps:setSpread(2 * math.pi)
  ps:setSizes(0.1, 0.3)
  ps:setSizeVariation(1)
  ps:setColors(1, 0.5, 0, 1, 0, 0.5, 1, 0.2)
  ps:emit(n)
  local frame, t0 = 0, 0
  io.stderr:write(("renderer: %s %s | %s | %s\n"):format(love.graphics.getRendererInfo()))

  return function()
    love.event.pump()
    for name in love.event.poll() do if name == "quit" then return 0 end end
    frame = frame + 1
    if frame == WARM + 1 then t0 = love.timer.getTime() end
    ps:update(1 / 60)
    love.graphics.origin()
    if clip then love.graphics.setScissor(0, 0, 1, 1) end
    love.graphics.clear(0.1, 0.1, 0.1)
    if mode == "draw" then love.graphics.draw(ps) end
    love.graphics.present()
    if frame == WARM + FRAMES then
      local dt = (love.timer.getTime() - t0) / FRAMES
      print(("love mode=%s%s n=%d live=%d frames=%d mean_ms=%.3f ns_per_particle=%.1f")
            :format(mode, clip and "+clip" or "", n, ps:getCount(), FRAMES, dt * 1000, dt * 1e9 / n))
      return 0
    end
  end
end
