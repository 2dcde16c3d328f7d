"""Accounts and the start of play.

    REGISTER_CHARACTER  -> REGISTER_RESULT (1 made and saved, 0 the name is taken);
                           past the accounts made at once, a registration waits
                           its turn (`Turns`) before it is made, and is dropped
                           when its connection closed meanwhile
    LOGIN_CHARACTER     -> LOGIN_RESULT (0 and a refusal code, or 1 and "ok;<name>:1");
                           an account given too many wrong passwords of late from
                           the address is refused from there ("Too many
                           connections.") without a try
    CHARACTER_DATA      -> SESSION_START (the character, with the lengths of five texts,
                           always in the world room)
    SESSION_READY 0     -> SESSION_START again (the client counted other lengths)
    SESSION_READY 1     -> the loading steps 190-197 with the reference tables and
                           the player's data between them, SESSION_DATA_DONE (221),
                           then CLAIMS_INIT
    SESSION_LOADED      -> ROOM_CHANGE naming the room, then the players and monsters
                           of the room; the others see it arrive
"""
import base64
import logging
import re

from . import character, circles, claims, lootboxes, monsters, progress, shops, staff, store, tokens, world
from .player import Player, clamp_u32

log = logging.getLogger("gameserver")

# The login screen's rules for a new character (its name field takes these
# characters only).
NAME = re.compile(r"[A-Za-z0-9-]{3,20}$")
LEAST_PASSWORD = 6
MOST_PASSWORD = 100
MOST_SESSION_TRIES = 3

REFUSED_NOT_FOUND = "0"
REFUSED_BANNED = "-1"
REFUSED_BAD_INFORMATION = "-3"
REFUSED_TOO_MANY = "-4"
REFUSED_ONLINE = "-5"
REFUSED_OUTDATED = "-6"


async def on_register(server, session, values):
    name, password, _computer, _user = values
    if (
        not NAME.match(name)
        or not LEAST_PASSWORD <= len(password) <= MOST_PASSWORD
        or password[:1] == "'"
        or password[-1:] == "'"
    ):
        log.warning("%s: a register request the login screen would not send", session.connection.peer)
        return
    made = False
    connection = session.connection
    if server.store.account(name) is not None:
        log.info("register %s: taken", name)
    elif await server.account_turns.take(lambda: not connection.gone()):
        credentials = await server.off_the_loop(store.new_credentials, password)
        made = await make_account(server, name, credentials)
    elif connection.gone():
        log.info("register %s: dropped, its connection closed while it waited its turn", name)
        return
    session.send("REGISTER_RESULT", 1 if made else 0)


async def make_account(server, name, credentials):
    """The account, with its welcome parcel, made and on the disk: it may
    log in from then on. False when the name was taken meanwhile, or when
    its save failed (the store drops an account it could not write)."""
    c = server.store.register(name, credentials)
    if c is None:
        log.info("register %s: taken", name)
        return False
    c["claims"] = [claims.welcome(server)]
    try:
        await server.store.saved()
    except store.NotSaved:
        pass  # the store says what it could not write
    made = server.store.account(name) is not None
    log.info("register %s: %s", name, "made" if made else "refused, it could not be saved")
    return made


async def on_login(server, session, values):
    name, password, version, _computer, _user = values
    account = server.store.account(name)
    if version != server.client_version:
        refuse(session, REFUSED_OUTDATED)
    elif account is None:
        refuse(session, REFUSED_NOT_FOUND)
    elif account.get("banned"):
        refuse(session, REFUSED_BANNED)
    elif server.wrong_passwords.refused(guessed(session, account)):
        log.info("%s: a login for %s refused, too many wrong passwords of late", session.connection.peer, name)
        refuse(session, REFUSED_TOO_MANY)
    elif not await server.off_the_loop(store.password_matches, account["salt"], account["hash"], password):
        server.wrong_passwords.count(guessed(session, account))
        refuse(session, REFUSED_BAD_INFORMATION)
    elif server.player(account["name"]) is not None and not server.player(account["name"]).is_bot:
        refuse(session, REFUSED_ONLINE)
    else:
        session.account = account["name"]
        log.info("%s logged in from %s", session.account, session.connection.peer)
        session.send("LOGIN_RESULT", 1, "ok;%s:1" % session.account)


def guessed(session, account):
    """What wrong passwords are counted under: guesses at one account from
    one address hold back that account from there, and no other account
    (every local player comes from the same address)."""
    return session.connection.address, account["name"].lower()


def refuse(session, code):
    session.send("LOGIN_RESULT", 0, code)


def on_character_data(server, session, values):
    if session.account is None or values[0].lower() != session.account.lower():
        return
    # A staff account's character carries the status its tools need.
    c = server.store.character(session.account)
    staff_status = staff.STAFF_STATUS if server.store.is_staff(c["name"]) else 0
    if c["status"] != staff_status:
        c["status"] = staff_status
        server.store.touch(c["name"])
    world.start_in_the_world(server, c)
    send_session_start(server, session)


def send_session_start(server, session):
    c = server.store.character(session.account)
    rules = server.rules["session"]
    rates = rules["rates"]
    movement = rules["movement"]
    flags = rules["event_flags"]
    online = len([p for p in server.players.values() if p.in_world]) + 1
    # fmt: off
    settings = ":".join([movement["agi_base"], movement["agi"], movement["jump"], movement["leap"],
                         movement["gravity"], str(online), character.clean(rules["motd"], 200),
                         str(rules["defoption"]), str(rules["platform_colour"]), str(rules["iabcd"])])
    rates_text = ":".join(rates[k] for k in ("drop_rate", "cooldowns", "xp_rate", "respawns", "attack_speed",
                                             "debugging", "billboard"))
    # fmt: on
    texts = {
        "shopinfo": shops.shop_text(server),
        "data_one": character.record(c, server.store.circles),
        "data_two": character.tab_text(c, "equipment"),
        "data_three": character.hotbar_text(c),
        "data_four": character.abilities_text(c),
        "data_five": character.tab_text(c, "consumables"),
        "data_six": character.tab_text(c, "cosmetics"),
        "data_nine": ":".join(
            str(flags[k]) for k in ("halloween", "doorbells", "christmas", "anniversary", "darkness", "tembal")
        ),
        "data_ten": ";",
        "data_skins": character.skins_text(c),
        "data_cbar": ":".join(c["combo_bar"]),
        "cbar_more": c["combo_keys"],
        "data_eight": tokens.secrets_text(c),
        "emote_info": emote_table(server),
        "data_eleven": "".join("%s:0;" % key for key in c.get("owned_emotes", [])),
        "data_twelve": circles.roster_text(server, c.get("circle", "")),
        "data_thirteen": character.tab_text(c, "storage"),
    }
    # fmt: off
    whole = ["shopinfo", "data_one", "data_two", "data_three", "data_four", "data_five", "data_six", "data_seven",
             "data_eight", "data_nine", "data_ten", "data_skins", "data_cbar", "cbar_more", "real_stats",
             "act_stats", "emote_info", "data_eleven", "data_twelve", "data_thirteen", "circle_shop",
             "initial_circle_unlocks"]
    # fmt: on
    potions = rules["potion_settings"]
    after = [
        character.potions_text(c),
        "0:%d:%s:%s:%s" % (potions["cooldown"], potions["speed"], potions["jump"], potions["impatience"]),
        "",
        "0" * 84,
    ]
    lengths = [len(texts[k]) for k in ("data_cbar", "data_two", "data_five", "data_six", "data_thirteen")]
    session.send("SESSION_START", *lengths, rates_text, settings, *[texts.get(k, "") for k in whole], 0, 0, *after)


def emote_table(server):
    """The emotes the game has, one record each: id, emote key (its item's
    key without "_icon"), name, description, loop, tier and speed."""
    rows = []
    for n, item in enumerate(
        k for k in sorted(server.items.by_key) if server.items.kind(k) == "emote" and k.endswith("_icon")
    ):
        name = character.clean(server.items.get(item, "name").replace("Emote: ", ""))
        rows.append("%d:%s:%s::0:1:0.25;" % (n + 1, item[: -len("_icon")], name))
    return "".join(rows)


def on_session_ready(server, session, values):
    if session.account is None:
        return
    if values[0] == 0:
        # The client counted other lengths than announced: the session again.
        session.session_tries += 1
        if session.session_tries <= MOST_SESSION_TRIES:
            send_session_start(server, session)
        return
    if session.player is not None:
        return
    c = server.store.character(session.account)
    earlier = server.player(c["name"])
    if earlier is not None:  # a bot of that name steps aside
        world.remove(server, earlier)
    p = Player(server, c, session)
    p.staff = server.store.is_staff(c["name"])
    session.player = p
    server.players[p.name.lower()] = p
    start_of_play(server, p)


def start_of_play(server, p):
    """Everything the client's world is built from, in the order it reads
    it; the loading steps around the tables, the end (221), then the
    waiting parcels."""
    c = p.c
    world.probe(server, p, lambda: None)  # the first step, answered as any probe is
    # The client rebuilds its item table from its own database on
    # ITEM_DATABASE, whatever the text, rows 0 on. The records the rules add
    # lie past that database's end: ITEM_DEFINITION (which writes every row
    # from 0 on) writes them first, and the rebuild leaves them standing.
    if server.items.added:
        p.send("ITEM_DEFINITION", server.items.rows())
    p.send("ITEM_DATABASE", base64.b64encode(server.items.text.encode("utf-8")).decode("ascii"))
    p.send("ITEM_LIST_END")
    p.send("ECHO_REQUEST_191")
    p.send("MONSTER_DEFINITION", monsters.table_rows(server))
    p.send("MONSTER_LIST_END")
    p.send("ECHO_REQUEST_192")
    p.send("SHOPS_DATA", shops.shop_text(server))
    p.send("ABILITIES_DATA", character.abilities_text(c))
    p.send("ECHO_REQUEST_193")
    p.send("EMOTES_DATA", emote_table(server))
    p.send("LOOTBOXES_DATA", lootboxes.lootbox_text(server))
    p.send("ECHO_REQUEST_194")
    potions = server.rules["session"]["potion_settings"]
    p.send(
        "POTION_SETTINGS", ":".join(str(potions[k]) for k in ("duration", "cooldown", "speed", "jump", "impatience"))
    )
    p.send("ECHO_REQUEST_195")
    send_just_connected_info(p)
    progress.send_level(p)
    progress.send_all_numbers(p)
    p.send("ECHO_REQUEST_196")
    p.send("ECHO_REQUEST_197")
    p.send("SESSION_DATA_DONE")
    # After the end: the client's end of the session data rebuilds the claims
    # too, and each rebuild of waiting parcels says "You have new items!".
    p.send("CLAIMS_INIT", claims.claims_text(c))


def send_just_connected_info(p):
    """The equipment tab and the player's maxima."""
    c = p.c
    # fmt: off
    p.send("JUST_CONNECTED_INFO", character.tab_text(c, "equipment"), progress.clamp_u16(p.hpmax),
           progress.clamp_u16(p.nrgmax), p.xp_needed(), min(0xFF, c["stats"]["statpoints"]))
    # fmt: on


def on_just_connected_info(server, session, values):
    if session.player is not None:
        send_just_connected_info(session.player)


def on_session_loaded(server, session, values):
    p = session.player
    if p is None or p.in_world:
        return
    # The client records the room it stands in only from a room change, so
    # the start of play names it: without it the world's shops, flags and
    # heal points would not answer until the first change of room.
    p.send("ROOM_CHANGE", p.room, clamp_u32(p.x), world.wire_y(p.room, p.y))
    world.enter(server, p)
    log.info("%s entered %s at (%d, %d)", p.name, p.room, p.x, p.y)


def on_echo_reply(server, session, values):
    """A loading step answered: nothing more to do."""


def install(server):
    for step in range(191, 198):
        server.on("ECHO_REPLY_%d" % step, on_echo_reply)
    server.on("REGISTER_CHARACTER", on_register)
    server.on("LOGIN_CHARACTER", on_login)
    server.on("CHARACTER_DATA", on_character_data)
    server.on("SESSION_READY", on_session_ready)
    server.on("SESSION_LOADED", on_session_loaded)
    server.on("GET_JUST_CONNECTED_INFO", on_just_connected_info)
    server.ignore("SEND_CLEAN_REQUEST", "the client saves and leaves by itself")
