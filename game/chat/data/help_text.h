// The lines "/help" writes into the chat, in order: a name, then its text.
#pragma once

namespace game {

struct HelpLine {
  const char* name;
  const char* text;
};

inline constexpr HelpLine kHelpText[] = {
    {"Help", "Here are a list of commands and keys used."},
    {"/ping", "Displays your ping to the server."},
    {"/fps", "Displays your current FPS."},
    {"/sound", "Enables or disables sounds."},
    {"/online", "Displays the current number of players online."},
    {"/parallax", "Enables or disables parallax backgrounds."},
    {"/clouds", "Enables or disables the moving clouds."},
    {"/fog", "Enables or disables the fog effect from the upper mountain."},
    {"/snow", "Enables or disables the snow effect during the Christmas event."},
    {"/fireworks", "Enables or disables the display of all fireworks."},
    {"/gui", "Enables or disables all GUI window displays."},
    {"/guilock", "Enables or disables moving GUI windows."},
    {"/asecretclue", "I was the first but not the last.  Jump from the tree and enter me fast."},
    {"/resetgui", "Resets all GUI windows to their default locations."},
    {"/combokey1 <key>", "Changes the 1st combo key to <key>. Single keys only."},
    {"/combokey2 <key>", "Changes the 2nd combo key to <key>. Single keys only."},
    {"/combokey3 <key>", "Changes the 3rd combo key to <key>. Single keys only."},
    {"/combokey4 <key>", "Changes the 4th combo key to <key>. Single keys only."},
    {"/combokey5 <key>", "Changes the 5th combo key to <key>. Single keys only."},
    {"/resetcombokeys", "Resets all 5 combo keys to their default keys."},
    {"/titles", "Enables or disables always-on titles above all players."},
    {"/chatsize <s,m,l>", "Changes the chat size to (s)mall, (m)edium, or (l)arge."},
    {"/chatdim <on,off>", "Sets the chat to hide after a certain period of inactivity."},
    {"/chatdimtimer <NUMBER>", "If chatdim is set to on, chat will hide after NUMBER minutes of inactivity."},
    {"/chat", "Enables or disables the chat display."},
    {"/nope", "Toggles particle effects. Does not apply to rare mobs."},
    {"Hotkeys", "Here are a list of default keys and their function."},
    {"ESC", "First press closes any GUI windows that are open and takes your chat input away."},
    {"ESC", "If there aren't any GUI windows open, or text in your chat input, this triggers the game closing."},
    {"ESC", "If you press ESC a second time with a couple of seconds, the disconnect from game process begins."},
    {"ESC",
     "To cancel, press ESC once more within 10 seconds of starting the disconnect process. If you do not, you will "
     "be disconnected and returned to the login screen."},
    {"I", "This opens your player's inventory."},
    {"P", "This turns on or off PvP mode for your player."},
    {"M", "This mounts or dismounts your equipped mount, if any."},
    {"A", "This is the jump key."},
    {"X", "This is the sit key. Sitting regenerates your health and stamina"},
    {"Arrow Keys", "These are your movement keys."},
    {"Arrow Keys", "Left and right move your character left and right."},
    {"Arrow Keys", "Down makes your character crouch. If you crouch and then jump, you will jump higher."},
    {"Combo Keys", "S D Q W E are the default five keys of your combo bar used for attacking"},
    {"Tilde", "Opens your Emotes UI."},
    {"Tilde", "Hover over an emote to see it play."},
    {"Tilde", "Left click the emote to use."},
};

}  // namespace game
