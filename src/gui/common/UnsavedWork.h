// SPDX-License-Identifier: MIT
#pragma once
// Saving the template and the tags, and the question before unsaved work would be lost.

#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/Workspace.h"

// The parts of the project an action would replace.
enum UnsavedPart { kTemplatePart = 1, kTagsPart = 2, kBothParts = 3 };

// Saves the template: into its own file when it has one that holds text (`ask` false), else
// into the file the save dialog names. False when the dialog was cancelled or the write failed
// (the error is shown).
bool SaveTemplateFile(AppState& state, Platform& platform, Workspace& ws, bool ask);
// The same for the tag store, into its own tag file or the one the dialog names.
bool SaveTagFile(AppState& state, Platform& platform, Workspace& ws, bool ask);

// Before an action that replaces `parts`: for each part changed since it was loaded or saved,
// asks "Сохранить", "Не сохранять" or "Отмена". True when the action may go on: nothing was
// unsaved, the user gave it up, or it was saved; a save cancelled or failed stops the action.
bool MayReplace(AppState& state, Platform& platform, Workspace& ws, int parts);
