// Requests from outside the process to end it (SIGINT, SIGTERM). The game
// ends in order, as when its window is closed: the message pump turns a
// request into the window's quit. A second signal ends the process at once.
#pragma once

// Installs the handlers; call before SDL is started, which otherwise turns
// the signals into quit events only its own windows see.
void Termination_Watch();

// True once per request.
bool Termination_Requested();
