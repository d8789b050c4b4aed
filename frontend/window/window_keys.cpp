/*
 * Turns one SDL key press into an action and, for an ordinary key, the BIOS key that goes with it.
 * The first match wins, so the tests run from the special to the general: break and fullscreen
 * combinations, then letters, digits and function keys by range, then Ctrl with a navigation key,
 * then plain keys. `key` is written only when the answer is Key.
 */
#include "frontend/window/window_keys.h"

#include "frontend/pc_keys.h"

WindowKeyAction MapWindowKey(const SDL_Keysym& keysym, BiosKey& key) {
  const SDL_Keycode sym = keysym.sym;
  const bool control = (keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
  const bool caps = (keysym.mod & KMOD_CAPS) != 0;
  // Must precede the letter range, which would otherwise take Ctrl+C as an ordinary key.
  if (control && (sym == SDLK_c || sym == SDLK_PAUSE || sym == SDLK_CANCEL)) {
    return WindowKeyAction::Break;
  }
  if (sym == SDLK_F11 ||
      ((keysym.mod & KMOD_ALT) && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    return WindowKeyAction::Fullscreen;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    // Shift and Caps Lock cancel out: either alone gives true, both together false.
    key = LetterKey(static_cast<char>(sym), shift != caps, control);
    return WindowKeyAction::Key;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    key = DigitKey(static_cast<char>(sym));
    return WindowKeyAction::Key;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    key = FunctionKey(static_cast<int>(sym - SDLK_F1) + 1);
    return WindowKeyAction::Key;
  }
  // Other keys held with Ctrl, such as Ctrl+Up, fall through to their plain codes below.
  if (control) {
    switch (sym) {
      case SDLK_LEFT: key = ExtendedKey(ScanCtrlLeft); return WindowKeyAction::Key;
      case SDLK_RIGHT: key = ExtendedKey(ScanCtrlRight); return WindowKeyAction::Key;
      case SDLK_HOME: key = ExtendedKey(ScanCtrlHome); return WindowKeyAction::Key;
      case SDLK_END: key = ExtendedKey(ScanCtrlEnd); return WindowKeyAction::Key;
      default: break;
    }
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = EnterKey; break;
    case SDLK_ESCAPE: key = EscKey; break;
    case SDLK_SPACE: key = SpaceKey; break;
    case SDLK_BACKSPACE: key = BackspaceKey; break;
    case SDLK_TAB: key = TabKey; break;
    case SDLK_UP: key = ExtendedKey(ScanUp); break;
    case SDLK_DOWN: key = ExtendedKey(ScanDown); break;
    case SDLK_LEFT: key = ExtendedKey(ScanLeft); break;
    case SDLK_RIGHT: key = ExtendedKey(ScanRight); break;
    case SDLK_HOME: key = ExtendedKey(ScanHome); break;
    case SDLK_END: key = ExtendedKey(ScanEnd); break;
    case SDLK_PAGEUP: key = ExtendedKey(ScanPageUp); break;
    case SDLK_PAGEDOWN: key = ExtendedKey(ScanPageDown); break;
    case SDLK_INSERT: key = ExtendedKey(ScanInsert); break;
    case SDLK_DELETE: key = ExtendedKey(ScanDelete); break;
    default: return WindowKeyAction::Ignore;
  }
  return WindowKeyAction::Key;
}
