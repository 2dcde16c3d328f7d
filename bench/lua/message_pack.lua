-- The 40-field message of bench_buffer.cpp (BM_BufferWriteRead) built with
-- string.pack and read back with string.unpack, as the Lua reference for it.
-- Run: lua5.4 bench/lua/message_pack.lua
local group = "<BBzHBI4bB"  -- u8 u8 string u16 u8 u32 s8 u8
local format = string.rep(group, 5)
local fields = {}
for i = 0, 39 do
  local kind = i % 8
  fields[#fields + 1] = (kind == 2) and "player_name" or i
end
local n = 2000000
local unpack = table.unpack
local start = os.clock()
for _ = 1, n do
  local message = string.pack(format, unpack(fields))
  local a = string.unpack(format, message)
end
local seconds = os.clock() - start
print(string.format("bench=message_pack seconds=%.6f ops=%d ns_per_op=%.2f", seconds, n, seconds / n * 1e9))
