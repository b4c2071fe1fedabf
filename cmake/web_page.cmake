# The page: tinyfront.js/.wasm, the data package (the assets, fonts included), the loading page's
# texts, index.html, the manifest, the icons and the service worker, all in build/web/site/.
set(TF_WEB_PAGE ${CMAKE_SOURCE_DIR}/app/web)
set(TF_WEB_OUT ${TF_WEB_SITE})
set_target_properties(tinyfront PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TF_WEB_OUT} SUFFIX ".js")

# The loading page speaks the player's language before the game is loaded: its texts come from
# the string tables, written out as a script of their own.
find_program(TF_PYTHON python3 REQUIRED)
file(GLOB TF_STRING_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Strings/*.json)
set(TF_PAGE_STRINGS ${TF_WEB_OUT}/strings.js)
add_custom_command(OUTPUT ${TF_PAGE_STRINGS}
  COMMAND ${TF_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_strings.py ${CMAKE_SOURCE_DIR}/assets/Strings ${TF_PAGE_STRINGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_strings.py ${TF_STRING_TABLES}
  COMMENT "Writing the loading page's texts" VERBATIM)
add_custom_target(tf_web_strings DEPENDS ${TF_PAGE_STRINGS})
add_dependencies(tinyfront tf_web_strings)

# SHELL: keeps CMake from folding the repeated flag into one. The fonts ship inside the assets.
set(TF_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
target_link_options(tinyfront PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS
  -lopenal -lidbfs.js
  "SHELL:--pre-js ${TF_WEB_PAGE}/pre.js"
  ${TF_PRELOAD})
# A change of any asset must rebuild the data package.
file(GLOB_RECURSE TF_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET tinyfront APPEND PROPERTY LINK_DEPENDS ${TF_WEB_PAGE}/pre.js ${TF_WEB_ASSETS})
# The page's own files, the service worker and the precompressed copies, after each link.
file(GLOB TF_WEB_STATIC CONFIGURE_DEPENDS ${TF_WEB_PAGE}/*.html ${TF_WEB_PAGE}/*.webmanifest
     ${TF_WEB_PAGE}/*.png ${TF_WEB_PAGE}/*.svg ${TF_WEB_PAGE}/sw.js)
set_property(TARGET tinyfront APPEND PROPERTY LINK_DEPENDS ${TF_WEB_STATIC} ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake)
find_program(TF_BROTLI brotli)
add_custom_command(TARGET tinyfront POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${TF_WEB_SITE} -DPAGE=${TF_WEB_PAGE} -DVERSION=${PROJECT_VERSION}
          -DBROTLI=${TF_BROTLI} -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  VERBATIM)
