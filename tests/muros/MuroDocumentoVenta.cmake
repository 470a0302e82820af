# pos/sale is the ground floor of pos/: the sale document (CvnDMVentas*) and
# its prompts include no header of pos/payments, pos/cut, pos/customers,
# pos/invoices or of the till's window (pos/till).
#   cmake -DCARPETA=<folder of the units> -P MuroDocumentoVenta.cmake
if(NOT CARPETA)
  message(FATAL_ERROR "Falta -DCARPETA=<carpeta del documento de venta>")
endif()
file(GLOB unidades "${CARPETA}/*.h" "${CARPETA}/*.cpp")
list(SORT unidades)
file(GLOB documento "${CARPETA}/CvnDMVentas*.h" "${CARPETA}/CvnDMVentas*.cpp")
if(NOT documento)
  # a rename must not leave the wall unchecked
  message(FATAL_ERROR "No hay unidades CvnDMVentas* en ${CARPETA}")
endif()
set(arriba "(payments|cut|customers|invoices|till)/")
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
  message(FATAL_ERROR "La venta (pos/sale) incluye cabeceras de carpetas de arriba:\n${faltas}"
                      "Pase la pregunta por el diálogo o por un gancho (CvnDMVentasRenglon.h); "
                      "lo que es de la ventana va en pos/till.")
endif()
list(LENGTH unidades n)
message(STATUS "Venta: ${n} unidades sin cabeceras de carpetas de arriba")
