# The till (pos/till) is the top floor of pos/: the folders it stands on
# (customers, cut, invoices, payments) include none of its headers; what
# they need of it comes through a hook the till sets.
#   cmake -DRAIZ=<pos folder> -DCARPETAS=customers,cut,... -P MuroCaja.cmake
if(NOT RAIZ OR NOT CARPETAS)
  message(FATAL_ERROR "Faltan -DRAIZ=<carpeta pos> y -DCARPETAS=<carpetas separadas por coma>")
endif()
string(REPLACE "," ";" carpetas "${CARPETAS}")
set(unidades "")
foreach(carpeta IN LISTS carpetas)
  file(GLOB deCarpeta "${RAIZ}/${carpeta}/*.h" "${RAIZ}/${carpeta}/*.cpp")
  if(NOT deCarpeta)
    # a rename must not leave the wall unchecked
    message(FATAL_ERROR "No hay unidades en ${RAIZ}/${carpeta}")
  endif()
  list(APPEND unidades ${deCarpeta})
endforeach()
list(SORT unidades)
include("${CMAKE_CURRENT_LIST_DIR}/Inclusiones.cmake")
inclusiones_prohibidas(faltas "${RAIZ}" "(pos/|\\.\\./)till/" ${unidades})
if(faltas)
  message(FATAL_ERROR "Carpetas bajo la caja incluyen cabeceras de pos/till:\n${faltas}"
                      "Lo que necesiten de la caja páselo por un gancho que ella fije.")
endif()
list(LENGTH unidades n)
message(STATUS "Bajo la caja: ${n} unidades sin cabeceras de pos/till")
