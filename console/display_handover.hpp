// The display at the two ends of a run. Internal to console/.
#pragma once

namespace console {

// Start-up: records the display found into the saved state and takes it over
// (mode, colours, cursor) without touching the screen.
void adopt_display();

// Program end, when the screen was used: the start-up mode again if it
// differs, the default palette, the cursor in its start-up shape and visible.
void restore_display();

}  // namespace console
