# Per package kind: the .deb installs under /usr; the .tar.gz unpacks to a folder that runs where it
# lies (the game finds its assets in ../share/tinyfront).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
