# SPDX-License-Identifier: GPL-3.0-or-later
# Manual pages and the package's changelog are installed gzip-compressed, as Debian expects.
# -n leaves the file's name and time stamp out of the gzip header, so the same text always
# gives the same bytes.
include_guard(GLOBAL)
find_program(GALVISTA_GZIP gzip REQUIRED)

# Installs `file`, which lies in the build folder, as `<its name>.gz` into `destination`.
function(galvista_install_compressed file destination)
  get_filename_component(name ${file} NAME)
  string(MAKE_C_IDENTIFIER "compress_${name}" target)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${GALVISTA_GZIP} -n9 -k -f ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destination})
endfunction()
