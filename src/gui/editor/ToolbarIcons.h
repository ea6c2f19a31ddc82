// SPDX-License-Identifier: MIT
#pragma once
#include <QIcon>

// The pictures of the editor's toolbar buttons, drawn at run time so no image files ship with
// the program. Indices are the buttons' picture numbers: 0 clear, 1 load, 2 save, 5 cut,
// 6 paste, 7 copy; any other index gives an empty icon.
QIcon EditorToolbarIcon(int index);
