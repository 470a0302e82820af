# The sale document sits at the bottom of pos/: its units (CvnDMVentas*)
# include no header of pos/payments, pos/cut, pos/customers or pos/invoices.
#   cmake -DCARPETA=<folder of the units> -P MuroDocumentoVenta.cmake
if(NOT CARPETA)
  message(FATAL_ERROR "Falta -DCARPETA=<carpeta del documento de venta>")
endif()
file(GLOB unidades "${CARPETA}/CvnDMVentas*.h" "${CARPETA}/CvnDMVentas*.cpp")
if(NOT unidades)
  # a rename must not leave the wall unchecked
  message(FATAL_ERROR "No hay unidades CvnDMVentas* en ${CARPETA}")
endif()
set(arriba "(payments|cut|customers|invoices)/")
set(faltas "")
foreach(unidad IN LISTS unidades)
  file(STRINGS "${unidad}" lineas
       REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](pos/|\\.\\./)${arriba}")
  get_filename_component(nombre "${unidad}" NAME)
  foreach(linea IN LISTS lineas)
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*" "\\1" cabecera "${linea}")
    string(APPEND faltas "  ${nombre}: ${cabecera}\n")
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "El documento de venta incluye cabeceras de carpetas de arriba:\n${faltas}"
                      "Pase la pregunta por el diálogo o por un gancho (CvnDMVentasRenglon.h).")
endif()
list(LENGTH unidades n)
message(STATUS "Documento de venta: ${n} unidades sin cabeceras de carpetas de arriba")
