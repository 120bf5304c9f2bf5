// Included first in every file of the browser build (-include). The C library of emscripten
// defines PAGE_SIZE (the WebAssembly page) as a macro, which breaks any member of that name;
// nothing of ours wants the macro, so it goes once its header is in.
#pragma once

#include <limits.h>

#undef PAGE_SIZE
#undef PAGESIZE
