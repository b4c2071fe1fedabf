# The page: tinyfront.js/.wasm, the data package (assets and fonts, at the paths the desktop reads
# them from), index.html, the manifest and the icons, all in build/web/.
set(TF_WEB_PAGE ${CMAKE_SOURCE_DIR}/app/web)
set(TF_WEB_OUT ${CMAKE_BINARY_DIR})
set(TF_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
             /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
set_target_properties(tinyfront PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TF_WEB_OUT} SUFFIX ".js")
# SHELL: keeps CMake from folding the repeated flag into one.
set(TF_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${TF_FONTS})
  list(APPEND TF_PRELOAD "SHELL:--preload-file ${font}@${font}")
endforeach()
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
# The page's static files are copied beside the build.
file(GLOB TF_WEB_STATIC CONFIGURE_DEPENDS ${TF_WEB_PAGE}/*.html ${TF_WEB_PAGE}/*.webmanifest
     ${TF_WEB_PAGE}/*.png ${TF_WEB_PAGE}/*.svg)
add_custom_command(TARGET tinyfront POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TF_WEB_STATIC} ${TF_WEB_OUT}
  VERBATIM)
