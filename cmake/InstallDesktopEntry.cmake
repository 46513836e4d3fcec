# Runs inside `cmake --install`: writes share/applications/quelp.desktop from its template with
# Exec and TryExec naming the installed program. Needs QUELP_DESKTOP_TEMPLATE, QUELP_BINDIR and
# QUELP_DATADIR (both relative to the prefix, or absolute).
if(IS_ABSOLUTE "${QUELP_BINDIR}")
    set(_program "${QUELP_BINDIR}/quelp")
else()
    set(_program "${CMAKE_INSTALL_PREFIX}/${QUELP_BINDIR}/quelp")
endif()
if(IS_ABSOLUTE "${QUELP_DATADIR}")
    set(_entry "${QUELP_DATADIR}/applications/quelp.desktop")
else()
    set(_entry "${CMAKE_INSTALL_PREFIX}/${QUELP_DATADIR}/applications/quelp.desktop")
endif()

# Exec is a command line: a path with a reserved character goes in double quotes, inside which
# " ` $ \ take a backslash; the key's string escaping then doubles every backslash, and % is
# written %%.
set(_exec "${_program}")
if(_exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _exec "${_exec}")
    set(_exec "\"${_exec}\"")
endif()
string(REPLACE "\\" "\\\\" _exec "${_exec}")
string(REPLACE "%" "%%" _exec "${_exec}")
string(REPLACE "\\" "\\\\" _tryexec "${_program}")

set(QUELP_DESKTOP_EXEC "${_exec}")
set(QUELP_DESKTOP_TRYEXEC "${_tryexec}")
set(_target "$ENV{DESTDIR}${_entry}")
message(STATUS "Installing: ${_target}")
configure_file("${QUELP_DESKTOP_TEMPLATE}" "${_target}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_target}")
