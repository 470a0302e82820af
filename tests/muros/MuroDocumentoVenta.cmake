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
include("${CMAKE_CURRENT_LIST_DIR}/Inclusiones.cmake")
inclusiones_prohibidas(faltas "${CARPETA}" "(pos/|\\.\\./)${arriba}" ${unidades})
if(faltas)
  message(FATAL_ERROR "La venta (pos/sale) incluye cabeceras de carpetas de arriba:\n${faltas}"
                      "Pase la pregunta por el diálogo o por un gancho (CvnDMVentasRenglon.h); "
                      "lo que es de la ventana va en pos/till.")
endif()
list(LENGTH unidades n)
message(STATUS "Venta: ${n} unidades sin cabeceras de carpetas de arriba")
