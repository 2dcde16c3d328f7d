"""The runner's TCP framing and the server's side of its handshake.

    greeting      server -> client: "KD:Vantre-Connect" and a zero byte (18 bytes)
    answer        client -> server: u32 A, u32 B, u32 16, u32 0 (16 bytes)
    confirmation  server -> client: u32 C, u32 D, u32 12
    refusal       server -> client: "KD:BYE" (6 bytes, no terminator)
    frame         u32 0xDEADC0DE, u32 12, u32 payload length, payload

All little-endian. One game message is one frame's payload.
"""
import asyncio
import struct

FRAME_MAGIC = 0xDEADC0DE
HEADER_SIZE = 12
GREETING = b"KD:Vantre-Connect\x00"
REFUSAL = b"KD:BYE"
ANSWER_A, ANSWER_B = 0xCAFEBABE, 0xDEADB00B
CONFIRM_C, CONFIRM_D = 0xDEAFBEAD, 0xF00DBEEB
ANSWER = struct.pack("<IIII", ANSWER_A, ANSWER_B, 16, 0)
CONFIRMATION = struct.pack("<III", CONFIRM_C, CONFIRM_D, 12)

# No client message comes near this; a frame that announces more is refused
# before anything is read into memory.
MOST_PAYLOAD = 1 << 20
# What a connection may send before it has logged in: the register and login
# requests (a name, a password of at most 100 characters, the version and the
# computer's and user's names) with room to spare.
MOST_LOGIN_PAYLOAD = 4096


class FramingError(Exception):
    """The peer broke the framing: the connection cannot go on."""


def frame(payload):
    return struct.pack("<III", FRAME_MAGIC, HEADER_SIZE, len(payload)) + payload


def parse_header(header, most=MOST_PAYLOAD):
    """The payload length a 12-byte header announces; FramingError for a
    header of another kind or a length past `most`."""
    magic, size, length = struct.unpack("<III", header)
    if magic != FRAME_MAGIC or size != HEADER_SIZE:
        raise FramingError("not a frame header: %s" % header.hex())
    if length > most:
        raise FramingError("a frame of %d bytes announced (at most %d here)" % (length, most))
    return length


async def handshake(reader, writer, timeout):
    """Greets, reads the answer and confirms: True when the peer is a runner
    client. A wrong or missing answer leaves without a confirmation."""
    writer.write(GREETING)
    await writer.drain()
    try:
        answer = await asyncio.wait_for(reader.readexactly(len(ANSWER)), timeout)
    except (asyncio.IncompleteReadError, asyncio.TimeoutError, ConnectionError):
        return False
    if answer != ANSWER:
        return False
    writer.write(CONFIRMATION)
    await writer.drain()
    return True


async def read_frame(reader, most=MOST_PAYLOAD, seconds=None, begun=None):
    """The next frame's payload, however long the peer waits before it
    starts (the caller bounds that wait: `begun()` is called as its first
    byte comes); None when the peer has gone (also in the middle of a
    frame). FramingError for a broken header, one that announces more than
    `most`, or a frame whose rest has not come `seconds` after its first
    byte (a frame half sent holds its memory until then)."""
    try:
        first = await reader.readexactly(1)
        if begun is not None:
            begun()
        return await asyncio.wait_for(_rest_of_frame(reader, first, most), seconds)
    except asyncio.TimeoutError:
        raise FramingError("a frame stopped arriving for %g s" % seconds) from None
    except (asyncio.IncompleteReadError, ConnectionError):
        return None


async def _rest_of_frame(reader, first, most):
    length = parse_header(first + await reader.readexactly(HEADER_SIZE - 1), most)
    return await reader.readexactly(length)
