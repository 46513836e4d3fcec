# The program's place on the desktop: the frog icon in the icon theme's layout, rendered from its
# SVG at build time into the build folder's share/icons/hicolor/ (beside bin/, as once
# installed, so a program run from the build folder finds its icon too), and the install rules
# for the program, its desktop entry and the icons. `cmake --install build --prefix DIR` (or
# `make install`) puts them under DIR.
include(GNUInstallDirs)

set(QUELP_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/icons/quelp.svg)
set(QUELP_ICON_SIZES 16 22 24 32 48 64 128 256)
set(QUELP_ICON_THEME_DIR ${PROJECT_BINARY_DIR}/share/icons/hicolor)

set(_icons ${QUELP_ICON_THEME_DIR}/scalable/apps/quelp.svg)
foreach(_size IN LISTS QUELP_ICON_SIZES)
    list(APPEND _icons ${QUELP_ICON_THEME_DIR}/${_size}x${_size}/apps/quelp.png)
endforeach()
add_custom_command(OUTPUT ${_icons}
    COMMAND quelp_render_icon ${QUELP_ICON_SVG} ${QUELP_ICON_THEME_DIR} ${QUELP_ICON_SIZES}
    COMMAND ${CMAKE_COMMAND} -E copy ${QUELP_ICON_SVG} ${QUELP_ICON_THEME_DIR}/scalable/apps/quelp.svg
    DEPENDS quelp_render_icon ${QUELP_ICON_SVG}
    COMMENT "Rendering the frog icon"
    VERBATIM)
add_custom_target(quelp_icons DEPENDS ${_icons})
add_dependencies(quelp quelp_icons)

install(TARGETS quelp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Beside bin/ as the program looks for them (Quelp/platform/install/ProgramModule.h).
install(TARGETS quelp_sound_module quelp_secrets_module quelp_wayland_idle_module quelp_network_module
    LIBRARY DESTINATION lib/quelp)
install(DIRECTORY ${QUELP_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The desktop entry names the installed program by its full path, so it is written at install
# time, when the prefix (maybe given to `cmake --install --prefix`) is known.
install(CODE "
    set(QUELP_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/resources/desktop/quelp.desktop.in\")
    set(QUELP_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(QUELP_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")
