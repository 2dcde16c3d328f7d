"""The message log of `--log FILE`: every message both ways, decoded, one a
line: the time, the direction ("<" from a client, ">" to it), the peer, the
id, the name and the fields. A message that does not decode is logged as
its bytes. A log that cannot be written (a full disk) fails alone: the
server's log says so once, the message log stops, and the world goes on."""
import json
import logging
import time

from . import codec

log = logging.getLogger("gameserver")


# Requests whose fields after the name are not written down.
SECRET = {"REGISTER_CHARACTER", "LOGIN_CHARACTER"}
SECRET_IDS = {codec.REQUESTS[name].id for name in SECRET}


class MessageLog:
    def __init__(self, path):
        self.path = path
        self.file = open(path, "a", encoding="utf-8", buffering=1) if path else None

    def write(self, direction, peer, payload):
        if self.file is None:
            return
        try:
            if direction == "<":
                message, values = codec.decode_request(payload)
            else:
                message, values = codec.decode_server(payload)
            # A log holds what a client typed; passwords stay out of it.
            if message.name in SECRET:
                values = values[:1] + ["(not logged)"] * (len(values) - 1)
            what = "%3d %s %s" % (message.id, message.name, json.dumps(values, ensure_ascii=False))
        except codec.LayoutError as error:
            secret = direction == "<" and payload and payload[0] in SECRET_IDS
            shown = "%d bytes" % len(payload) if secret else payload.hex()
            what = "%3d ? %s (%s)" % (payload[0] if payload else -1, shown, error)
        self._put("%.3f %s %s %s\n" % (time.time(), direction, peer, what))

    def note(self, text):
        if self.file is not None:
            self._put("%.3f - %s\n" % (time.time(), text))

    def _put(self, line):
        try:
            self.file.write(line)
        except OSError as error:
            log.error("the message log %s could not be written (%s): it is written no more", self.path, error)
            self._let_go()

    def _let_go(self):
        file, self.file = self.file, None
        try:
            file.close()  # what it still holds cannot be written either
        except OSError:
            pass

    def close(self):
        if self.file is not None:
            self._let_go()
