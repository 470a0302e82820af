# The wall checks' common step: the include lines of some units that name a
# forbidden folder, one "  <unit>: <header>" line each, the unit named from
# base.
#   inclusiones_prohibidas(<out> <base> <regex after the quote> <units...>)
function(inclusiones_prohibidas salida base patron)
  set(faltas "")
  foreach(unidad IN LISTS ARGN)
    file(STRINGS "${unidad}" lineas REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${patron}")
    file(RELATIVE_PATH nombre "${base}" "${unidad}")
    foreach(linea IN LISTS lineas)
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*" "\\1" cabecera "${linea}")
      string(APPEND faltas "  ${nombre}: ${cabecera}\n")
    endforeach()
  endforeach()
  set(${salida} "${faltas}" PARENT_SCOPE)
endfunction()
