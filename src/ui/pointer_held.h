#pragma once
// Whether the user holds a mouse button anywhere on the desktop. A window
// manager moving a window for the user grabs the pointer, so the program sees
// no press of its own: on X the server is asked; elsewhere what the program
// last heard of the buttons answers.

namespace ui {

bool PointerButtonHeld();

}  // namespace ui
