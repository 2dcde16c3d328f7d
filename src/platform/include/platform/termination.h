// Requests from outside the process to end it (SIGINT, SIGTERM). The game
// ends in order, as when its window is closed: the message pump turns a
// request into the window's quit. A second signal ends the process at once,
// and so does the first while a modal dialog holds the main thread.
#pragma once

// Installs the handlers; call before SDL is started, which otherwise turns
// the signals into quit events only its own windows see.
void Termination_Watch();

// True once per request.
bool Termination_Requested();

// Held while the main thread waits on a modal dialog, which no request can
// interrupt: then a request ends the process at once, the dialog's own
// process with it. Dialogs are shown from a child process (SDL's message
// boxes, zenity); every forked child dies with the client.
class Termination_ModalWait {
 public:
  Termination_ModalWait();
  ~Termination_ModalWait();
  Termination_ModalWait(const Termination_ModalWait&) = delete;
  Termination_ModalWait& operator=(const Termination_ModalWait&) = delete;
};
