// The controls of the options dialog "OPTIONS" and the program options they
// edit: filling them from app_settings and storing them back.
#pragma once

#include <windows.h>

// Sets 101, 102 and 105 (checked when subtrees are not descended into), 106
// to 108 from the rights flags, 103 and 104 from the texts.
void app_options_fill(HWND dialog);
// Reads the controls back; the rights flags become exactly the three boxes'
// bits, and each text at most 126 characters.
void app_options_store(HWND dialog);
