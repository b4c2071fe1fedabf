# Targets the browser build needs in place of the host's packages. The sysroot of emscripten must
# not see /usr/include as a whole (its glibc headers clash), so the header-only libraries we use are
# linked into a folder of their own.
set(TF_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${TF_HOST_HEADERS})
foreach(lib nlohmann boost stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run tools/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${TF_HOST_HEADERS}/${lib} SYMBOLIC)
endforeach()

add_library(tf_host_headers INTERFACE)
target_include_directories(tf_host_headers SYSTEM INTERFACE ${TF_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS tf_host_headers)
add_library(Boost::boost ALIAS tf_host_headers)
# No threads in the browser: the game runs on the page's main thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# The game throws and catches content errors; emscripten leaves exceptions off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The site, as it is served and zipped: only the page's files (CMake's stay in the build folder).
set(TF_WEB_SITE ${CMAKE_BINARY_DIR}/site)
