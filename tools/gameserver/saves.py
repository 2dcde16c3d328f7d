"""The client's saves: what the player arranged on its side (the tabs, the
hotbar, the combo bar, the settings) and the gold it collected.

A save comes in two halves. SAVE_STATE carries the equipment and
consumables tabs with the rest; the server answers SAVE_SECOND_ACK, and the
client sends SAVE_STATE_SECOND with the cosmetics and storage tabs. The
tabs are taken together once both halves are in, so an item moved between
a tab and storage is seen leaving one and arriving in the other
(`character.reconcile`); a first half whose second never comes is taken
alone, as far as it goes. The server holds every item the character has: a
save may only move them (and say how much gold was collected).
"""
import logging

from . import character, drops

log = logging.getLogger("gameserver")

END_OF_EQUIPMENT = "__eo"
END_OF_SAVE = "_eop"


def on_save_state(server, session, values):
    p = session.player
    if p is None:
        return
    # fmt: off
    (equipment, csg, _credits, _n_equipment, _n_consumables, hotbar, consumables, settings, _cosmetics, combo_bar,
     combo_keys, end) = values
    # fmt: on
    if end != END_OF_SAVE or not equipment.endswith(END_OF_EQUIPMENT):
        log.info("%s sent a save that is not whole", p.name)
        return
    c = p.c
    session.first_half = {
        "equipment": character.parse_list(equipment[: -len(END_OF_EQUIPMENT)], True),
        "consumables": character.parse_list(consumables, False),
    }
    character.apply_hotbar(c, hotbar, server.items)
    character.apply_settings(c, settings)
    character.apply_combo(c, combo_bar, combo_keys, server.items)
    drops.collected_gold(server, p, csg)
    p.remember_place()
    server.store.touch(p.name)
    p.send("SAVE_SECOND_ACK")


def on_save_second(server, session, values):
    p = session.player
    first = getattr(session, "first_half", None)
    _n_cosmetics, _n_storage, cosmetics, storage, end = values
    if p is None or first is None or end != END_OF_SAVE:
        return
    session.first_half = None
    take(
        server,
        p,
        dict(first, cosmetics=character.parse_list(cosmetics, False), storage=character.parse_list(storage, False)),
        whole=True,
    )


def take(server, p, tabs, whole):
    refused = character.reconcile(p.c, tabs, server.items, whole=whole)
    if refused:
        log.info("%s: a save names %d items otherwise than the server holds them", p.name, refused)
    server.store.touch(p.name)


def finish(server, session):
    """A session ends: a first half still waiting for its second is taken
    alone."""
    first = getattr(session, "first_half", None)
    if session.player is not None and first is not None:
        session.first_half = None
        take(server, session.player, first, whole=False)


def install(server):
    server.on("SAVE_STATE", on_save_state)
    server.on("SAVE_STATE_SECOND", on_save_second)
    server.when_leaving(finish)
