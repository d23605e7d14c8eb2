// Marks what libplatform_win.so offers; everything else in it stays hidden.
#pragma once

#define PLATFORM_WIN_API __attribute__((visibility("default")))
