// The found-files selector opens a file only when the user picks an entry in its drop-down list.
#pragma once

class QComboBox;

// The mouse wheel, the arrow keys while the list is closed, and Enter on typed text pick
// nothing. Alt+Down and F4 still open the list.
void acceptOnlyDeliberatePicks(QComboBox& selector);
