"""Spinning processes beside a benchmark's rounds, as on a player's busy
machine; each in a session of its own, so that stopping it stops its shell."""
import os
import signal
import subprocess


def start_busy(count):
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"], start_new_session=True) for _ in range(count)]


def stop_busy(processes):
    for p in processes:
        os.killpg(p.pid, signal.SIGTERM)
        p.wait()
