// The calls the WebAssembly module makes into its page. Each is a function of
// the page's script, imported under module "page". The two that wait
// (wait_for_key and pause) suspend the module until the page resumes it, so
// the tab runs no code while the program waits.
#pragma once

#include <stdint.h>

#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(name)))

namespace web {

// Returns once a key press is waiting in the module's queue (at once when one
// already is). Suspends the module meanwhile.
PAGE_IMPORT("wait_for_key") void page_wait_for_key();
// Returns after about `milliseconds`; key presses meanwhile are queued.
// Suspends the module meanwhile.
PAGE_IMPORT("pause") void page_pause(uint32_t milliseconds);
// The screen changed: the page paints it at its next animation frame.
PAGE_IMPORT("screen_changed") void page_screen_changed();
// The program took a key press that ends its wait: the page takes over the
// screen on the first.
PAGE_IMPORT("key_taken") void page_key_taken();
// The local time of day: hour << 24 | minute << 16 | second << 8 | hundredths.
PAGE_IMPORT("local_time") uint32_t page_local_time();
// Ends the run with `status`: the page keeps the last screen, gives back
// fullscreen and the locks, and records the status. Never returns.
[[noreturn]] PAGE_IMPORT("exit") void page_exit(uint32_t status);

}  // namespace web

#undef PAGE_IMPORT
