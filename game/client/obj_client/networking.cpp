// The client object's networking event: every message of the game server
// arrives here, one per data event, and is dispatched by its id to the one
// handler of the table (message_table.cpp). What the server sends is never
// trusted: only data from the game's own connection is heard, a message too
// short for its fields, or carrying a number no world can use, is dropped
// whole before its handler runs, and a runtime error its handler raises
// drops the message with one debug line naming it (no dialog opens, the
// game goes on).
#include <cstdint>
#include <span>
#include <string>

#include "client/server_connection.h"
#include "client/server_messages.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "world/unit_world.h"

namespace game {

GAME_VARS(eventid, type, port, timesincelast, buff, event, showthisevent, howmanyevents, packet_size, connected);
GAME_VAR_AS(packet_count, "_packet_count");

GAME_EVENT(obj_client, Other, 68) {
  // The map's fields read in one look-up, in the order the poll fills them
  // (each is then found at once); reading them has no effect, so the ones a
  // data event alone needs are read for every event.
  const auto [eventType, socket, buffer, size, address, eventPort] =
      MapFindValues(me[async_load], {&kNetworkTypeKey, &kNetworkSocketKey, &kNetworkBufferKey, &kNetworkSizeKey,
                                     &kNetworkAddressKey, &kNetworkPortKey});
  me[eventid] = socket;
  me[type] = eventType;
  me[port] = eventPort;
  if (eventType != network_type_data || !from_game_server(socket, address)) return;

  // The counters count every data event, whatever becomes of it.
  me[timesincelast] = 0;
  me[buff] = buffer;
  // A message's buffer is measured where it lies; only an id that names no
  // buffer of bytes takes the builtin, for its answer and its report.
  const std::span<const uint8_t> bytes = buffer.Raw()->IsReal() ? BufferBytes(buffer.Int())
                                                                : std::span<const uint8_t>();
  const Value bufferSize = !bytes.empty() ? Value(double(bytes.size())) : buffer_get_size(buffer);
  Incoming in(buffer.Int(), bytes, bufferSize.Int());
  const Value messageId = in.u8();
  me[event] = messageId;
  if (messageId != from_server::PLAYER_VITALS && messageId != from_server::MONSTER_SYNC) me[showthisevent] = messageId;
  me[howmanyevents] += 1;
  me[packet_size] = size;
  me[packet_count] += 1;
  if (size != bufferSize || !(messageId > 0)) return;

  const int id = messageId.Int();
  const ServerMessage& message = server_message(id);
  if (message.handler != nullptr && (!message.gated || all_whole({global[connected]}))) {
    std::string problem;
    const auto end = in.fields_end(message.steps, message.layout, &problem);
    if (!end || !numbers_fit_the_world(message.numbers, in, &problem) ||
        !rows_fit_the_world(message.rows, message.layout, in, &problem)) {
      show_debug_message("Server message " + std::to_string(id) + " (" + message.name + ") dropped: " + problem);
      return;
    }
    const bool applied = ApplyOutsideInput(message.what, [&] { message.handler(self, other, me, in); });
    // A handler reads at least its layout; it reads further only where the
    // message's later fields depend on what it found, and then tests for a
    // short read itself.
    if (applied && in.position() < *end) {
      show_debug_message("Server message " + std::to_string(id) + " (" + message.name + "): its handler read " +
                         std::to_string(in.position()) + " bytes of the " + std::to_string(*end) + " its layout gives");
    }
    // A handled message ends the event; the runner deletes its buffer after
    // it. Only the inventory snapshot goes on, to the deletion below.
    if (id != from_server::JUST_CONNECTED_INFO) return;
  }
  if (!DeleteBufferQuietly(buffer)) buffer_delete(buffer);
}

}  // namespace game
