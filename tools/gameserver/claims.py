"""Item claims: parcels waiting for a player (a new character's welcome
parcel, or one staff sent), collected in the claim window.

    CLAIMS_INIT          the waiting parcels, at the start of play
    CLAIM_ITEM id        -> ITEM_CLAIM_LIST "items>gold>credits>ack": the
                            parcel leaves the list, the client takes its
                            contents and answers
    CLAIM_ITEMS_ACK ack  -> CLAIMS_UPDATE: the list without it

The list text is "claims|" + one record a parcel, each closed by "|"; a
record is sender~subject~message~items~gold~credits~id, its items
"key:count;" entries.
"""
import logging

from . import character, drops

log = logging.getLogger("gameserver")

SOURCE = "ItemClaim"
CLEAN = "~|>"


def new_claim(server, sender, subject, message, items, gold, credits):
    # fmt: off
    return {"id": server.store.next_unique(), "sender": sender, "subject": subject, "message": message,
            "items": [[key, int(count)] for key, count in items], "gold": int(gold), "credits": int(credits)}
    # fmt: on


def welcome(server):
    w = server.rules["claims"]["welcome"]
    return new_claim(server, w["sender"], w["subject"], w["message"], w["items"], w["gold"], w["credits"])


def field(text):
    return "".join(ch for ch in character.clean(text, 200) if ch not in CLEAN)


def claims_text(c):
    records = []
    for claim in c.get("claims", []):
        items = "".join("%s:%d;" % (key, count) for key, count in claim["items"])
        # fmt: off
        records.append("~".join([field(claim["sender"]), field(claim["subject"]), field(claim["message"]), items,
                                 str(claim["gold"]), str(claim["credits"]), claim["id"]]) + "|")
        # fmt: on
    return "claims|" + "".join(records) if records else ""


def on_claim(server, session, values):
    """The contents of one parcel; the client will report each item it
    takes, and its gold, credits and potions are the character's now."""
    p = session.player
    claim = next((k for k in p.c.get("claims", []) if k["id"] == values[0]), None) if p else None
    if claim is None:
        if p is not None:
            p.send("ITEM_CLAIM_LIST", "er")
        return
    p.c["claims"].remove(claim)
    entries = []
    for key, count in claim["items"]:
        unique = drops.promise(server, p, key, count, coins=False)
        entries.append("%s:%d:%s;" % (key, count, unique))
    for purse, amount in (("spr_gold", claim["gold"]), ("spr_credit", claim["credits"])):
        if amount > 0:
            drops.credit(server, p, purse, amount)
    server.store.touch(p.name)
    p.send("ITEM_CLAIM_LIST", "%s>%d>%d>%s" % ("".join(entries), claim["gold"], claim["credits"], claim["id"]))


def on_ack(server, session, values):
    p = session.player
    if p is not None:
        p.send("CLAIMS_UPDATE", claims_text(p.c))


def send(server, name, claim):
    """A parcel for a character, online or not; False when no such one."""
    c = server.store.character(name)
    if c is None:
        return False
    c.setdefault("claims", []).append(claim)
    server.store.touch(name)
    p = server.player(name)
    if p is not None and not p.is_bot:
        p.send("CURRENT_CLAIMS", claims_text(c))
    return True


def command_claim(server, words, by):
    """claim <name> <item key> [count]: a parcel from the operator."""
    if len(words) < 2 or words[1] not in server.items:
        return "claim <name> <item> [count]"
    count = int(words[2]) if len(words) > 2 and words[2].isdigit() else 1
    claim = new_claim(server, by, "A parcel", "Something for you.", [[words[1], max(1, min(count, 1000))]], 0, 0)
    return "sent %s to %s" % (words[1], words[0]) if send(server, words[0], claim) else "no such character"


def install(server):
    server.on("CLAIM_ITEM", on_claim)
    server.on("CLAIM_ITEMS_ACK", on_ack)
