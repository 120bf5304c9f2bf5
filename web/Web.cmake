# The browser build: the same sources as the desktop program, compiled with emscripten against
# the libraries tools/web built from Debian's sources into VORNAK_WEB_DEPS. Produces the static
# site in <build>/site: index.html, vornak.js, vornak.wasm, vornak.data.

set(VORNAK_WEB_DEPS "${CMAKE_SOURCE_DIR}/.cache/web-deps" CACHE PATH "Libraries built by tools/web")
set(WEB_PREFIX "${VORNAK_WEB_DEPS}/prefix")
if(NOT EXISTS "${WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build's libraries are missing in ${WEB_PREFIX}: run tools/web")
endif()

# Clang 14 warns that the coroutine support the shim in web/include maps to will go in a later
# version; this toolchain is the one it is for.
set(VORNAK_WARNINGS -Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine)
# Exceptions as WebAssembly exceptions (bad files are reported, not fatal); symmetric transfer
# between coroutines needs tail calls.
set(WEB_CODEGEN -fwasm-exceptions -mtail-call)
set(WEB_PRELUDE -include ${CMAKE_SOURCE_DIR}/web/include/WebPrelude.h)

file(GLOB_RECURSE VORNAK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER VORNAK_SOURCES EXCLUDE REGEX "/src/app/main\\.cpp$")
# The counting allocator belongs to the tests and the benchmarks only.
list(FILTER VORNAK_SOURCES EXCLUDE REGEX "/src/platform/core/AllocCounter\\.cpp$")
add_library(vornak_lib STATIC ${VORNAK_SOURCES})
target_include_directories(vornak_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(vornak_lib SYSTEM PUBLIC
  ${CMAKE_SOURCE_DIR}/web/include ${WEB_PREFIX}/include ${WEB_PREFIX}/include/bullet
  ${WEB_PREFIX}/include/imgui ${VORNAK_WEB_DEPS}/include)
target_compile_options(vornak_lib PUBLIC ${WEB_CODEGEN} ${WEB_PRELUDE} PRIVATE ${VORNAK_WARNINGS})
target_compile_definitions(vornak_lib PUBLIC
  VORNAK_VERSION="${PROJECT_VERSION}"
  VORNAK_SOURCE_DIR="/"
  GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL FMT_HEADER_ONLY)
target_link_libraries(vornak_lib PUBLIC
  ${WEB_PREFIX}/lib/libimgui.a ${WEB_PREFIX}/lib/libSDL2.a
  ${WEB_PREFIX}/lib/libBulletDynamics.a ${WEB_PREFIX}/lib/libBulletCollision.a
  ${WEB_PREFIX}/lib/libLinearMath.a ${WEB_PREFIX}/lib/libsqlite3.a)

set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${WEB_SITE})
add_executable(vornak src/app/main.cpp web/NoChildren.c)
target_compile_options(vornak PRIVATE ${VORNAK_WARNINGS})
target_link_libraries(vornak PRIVATE vornak_lib)
set_target_properties(vornak PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE})

# What the page downloads at start: the assets and the Latin faces, at the paths the desktop
# finds them. The wide-coverage face is a package of its own (below), fetched only for the
# languages that need it.
set(WEB_FONTS /usr/share/fonts/truetype/dejavu)
# (SHELL: keeps CMake from folding the repeated option into one.)
set(WEB_PRELOAD
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans.ttf@${WEB_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans-Bold.ttf@${WEB_FONTS}/DejaVuSans-Bold.ttf")
target_link_options(vornak PRIVATE ${WEB_CODEGEN}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sTOTAL_STACK=1MB -sFORCE_FILESYSTEM=1 -sEXPORTED_FUNCTIONS=_main,_vornak_status -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  # The JavaScript helpers SDL's audio calls (emscripten's own SDL port would pull them in).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
  -lidbfs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js" ${WEB_PRELOAD})
set_property(TARGET vornak APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js
  ${CMAKE_SOURCE_DIR}/web/library-funcs.json)

# The wide-coverage (CJK) collection and its bold face, packed apart: about 40 MB that an
# English, French or Russian player never needs.
set(WEB_WIDE /usr/share/fonts/opentype/noto)
find_program(PYTHON3 python3 REQUIRED)
add_custom_command(OUTPUT ${WEB_SITE}/cjk.data ${WEB_SITE}/cjk.js
  COMMAND ${PYTHON3} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${WEB_SITE}/cjk.data
    --preload ${WEB_WIDE}/NotoSansCJK-Regular.ttc@${WEB_WIDE}/NotoSansCJK-Regular.ttc
    ${WEB_WIDE}/NotoSansCJK-Bold.ttc@${WEB_WIDE}/NotoSansCJK-Bold.ttc
    --js-output=${WEB_SITE}/cjk.js --use-preload-cache
  DEPENDS ${WEB_WIDE}/NotoSansCJK-Regular.ttc ${WEB_WIDE}/NotoSansCJK-Bold.ttc VERBATIM)
add_custom_command(OUTPUT ${WEB_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${WEB_SITE}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html VERBATIM)
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/cjk.data ${WEB_SITE}/index.html)
