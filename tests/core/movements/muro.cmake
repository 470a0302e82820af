# core/movements, the writer of stock and movements, sits just above
# core/util: its files include the platform, core/util and each other,
# never a data module nor an area above the core.
#   cmake -DCARPETA=<folder of the writer> -P muro.cmake
if(NOT CARPETA)
  message(FATAL_ERROR "Falta -DCARPETA=<carpeta de los movimientos>")
endif()
file(GLOB archivos "${CARPETA}/*.h" "${CARPETA}/*.cpp")
if(NOT archivos)
  # a move must not leave the wall unchecked
  message(FATAL_ERROR "No hay unidades en ${CARPETA}")
endif()
set(faltas "")
foreach(archivo IN LISTS archivos)
  file(STRINGS "${archivo}" lineas
       REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./|core/|pos/|backoffice/|reports/|exchange/|installer/|launcher/|programs/|tools/)")
  get_filename_component(nombre "${archivo}" NAME)
  foreach(linea IN LISTS lineas)
    if(NOT linea MATCHES "[\"<]core/(util|movements)/")
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*" "\\1" cabecera "${linea}")
      string(APPEND faltas "  ${nombre}: ${cabecera}\n")
    endif()
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "core/movements incluye cabeceras de arriba:\n${faltas}"
                      "Lo que comparta con ellas baja a core/movements o a core/util.")
endif()
list(LENGTH archivos n)
message(STATUS "Movimientos: ${n} unidades sin cabeceras de arriba")
