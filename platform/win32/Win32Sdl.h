// The SDL window behind an HWND, for the parts of the platform layer that draw into it.
#pragma once

#include <SDL2/SDL.h>

#include "win32/Win32.h"

// Every window is created with SDL_WINDOW_OPENGL; null for a dead or unknown handle.
SDL_Window* Win32GetSdlWindow(HWND hWnd);
// The HWND of an SDL window made by CreateWindowExW, or null.
HWND Win32GetWindowFromSdl(SDL_Window* window);
