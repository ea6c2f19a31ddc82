#pragma once
// profile.txt: the settings file beside the program.
