# Read by CPack when it packs (CPACK_PROJECT_CONFIG_FILE): the package's description, which the
# build writes with the number of levels from the level data, so it cannot be read when the
# project is configured.
file(READ "${CPACK_HOPLARK_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
