// The one way this frontend includes curses: the wide-character interface,
// and functions rather than macros, so names such as erase() and timeout()
// cannot collide with the standard library's.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#include <curses.h>
