# The page: tinyfront.js/.wasm, the data package (assets and fonts, at the paths the desktop reads
# them from), index.html, the manifest, the icons and the service worker, all in build/web/site/.
set(TF_WEB_PAGE ${CMAKE_SOURCE_DIR}/app/web)
set(TF_WEB_OUT ${TF_WEB_SITE})
set(TF_LATIN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(TF_CJK_FONT /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
set_target_properties(tinyfront PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TF_WEB_OUT} SUFFIX ".js")

# The CJK font is 4 MB; the page carries only the characters the game's texts use (Debian's
# fontTools, hence Debian's python).
find_program(TF_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB_RECURSE TF_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json
     ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/uikit/*.cpp
     ${CMAKE_SOURCE_DIR}/uikit/*.h)
set(TF_CJK_SUBSET ${CMAKE_BINARY_DIR}/fonts/DroidSansFallbackFull.ttf)
add_custom_command(OUTPUT ${TF_CJK_SUBSET}
  COMMAND ${TF_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_font_subset.py ${TF_CJK_FONT} ${TF_CJK_SUBSET}
          ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_font_subset.py ${TF_CJK_FONT} ${TF_TEXT_SOURCES}
  COMMENT "Cutting the CJK font down to the game's characters" VERBATIM)
add_custom_target(tf_web_fonts DEPENDS ${TF_CJK_SUBSET})
add_dependencies(tinyfront tf_web_fonts)

# SHELL: keeps CMake from folding the repeated flag into one. Fonts sit where the desktop finds them.
set(TF_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
               "SHELL:--preload-file ${TF_LATIN_FONT}@${TF_LATIN_FONT}"
               "SHELL:--preload-file ${TF_CJK_SUBSET}@${TF_CJK_FONT}")
target_link_options(tinyfront PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS
  -lopenal -lidbfs.js
  "SHELL:--pre-js ${TF_WEB_PAGE}/pre.js"
  ${TF_PRELOAD})
# A change of any asset must rebuild the data package.
file(GLOB_RECURSE TF_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET tinyfront APPEND PROPERTY LINK_DEPENDS ${TF_WEB_PAGE}/pre.js ${TF_WEB_ASSETS} ${TF_CJK_SUBSET})
# The page's own files, the service worker and the precompressed copies, after each link.
file(GLOB TF_WEB_STATIC CONFIGURE_DEPENDS ${TF_WEB_PAGE}/*.html ${TF_WEB_PAGE}/*.webmanifest
     ${TF_WEB_PAGE}/*.png ${TF_WEB_PAGE}/*.svg ${TF_WEB_PAGE}/sw.js)
set_property(TARGET tinyfront APPEND PROPERTY LINK_DEPENDS ${TF_WEB_STATIC} ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake)
find_program(TF_BROTLI brotli)
add_custom_command(TARGET tinyfront POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${TF_WEB_SITE} -DPAGE=${TF_WEB_PAGE} -DVERSION=${PROJECT_VERSION}
          -DBROTLI=${TF_BROTLI} -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  VERBATIM)
