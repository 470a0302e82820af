# IVA and IEPS of an amount have one home (core/datamodule/CvnDMOperaArticulos.h):
# IEPS on the base, IVA on the base plus IEPS. Outside it no unit turns a
# tax rate into a fraction by hand, and every call names its two rates
# ({.iva = a, .ieps = b}), so the order cannot be swapped. Run with
#   cmake -DRAIZ=<source dir> -P MuroImpuestos.cmake
if(NOT RAIZ)
  message(FATAL_ERROR "Falta -DRAIZ=<carpeta de las fuentes>")
endif()

set(excepciones
  # the home itself
  "core/datamodule/CvnDMOperaArticulos.cpp"
  "core/datamodule/CvnDMOperaArticulos.h"
  # the provider's file takes IVA alone out of the price, as its format asks
  "pos/invoices/CvnArchivoFacturaElectronica.cpp")

set(carpetas backoffice core exchange installer launcher platform pos programs reports tools)
set(archivos "")
foreach(carpeta IN LISTS carpetas)
  file(GLOB_RECURSE encontrados "${RAIZ}/${carpeta}/*.cpp" "${RAIZ}/${carpeta}/*.h")
  list(APPEND archivos ${encontrados})
endforeach()
if(NOT archivos)
  message(FATAL_ERROR "No hay fuentes bajo ${RAIZ}")
endif()

# Arguments of a call, up to two levels of parentheses, within one statement
# (the statement's ';' is read as '@').
set(arg "([^()@]|\\(([^()@]|\\([^()@]*\\))*\\))*")
set(tasa "([Ii][Vv][Aa]|[Ii][Ee][Pp][Ss])")
# a rate of IVA or IEPS in percent made a fraction
set(patron_mano "[A-Za-z_0-9.>-]*${tasa}[A-Za-z_0-9]*(\\(\\))?[ \t]*/[ \t]*100")
# a call of the home
set(patron_llamada "(CalculaImpuestos|CalculaImpuestosCosto|ImpuestosEnCascada|SinImpuestos|ConImpuestos)[ \t]*\\(${arg}\\)")
# rates given by position: a brace list that does not start with a designator
set(patron_posicion "\\{[ \t\r\n]*[^.} \t\r\n]")
set(patron_variable "TPorcentajesImpuesto[ \t]*([A-Za-z_0-9]+[ \t]*)?(=[ \t]*)?(\\{[ \t\r\n]*[^.} \t\r\n]|\\()")

set(fallas "")
foreach(archivo IN LISTS archivos)
  file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
  set(fuera FALSE)
  foreach(e IN LISTS excepciones)
    if(relativo STREQUAL e)
      set(fuera TRUE)
    endif()
  endforeach()
  if(fuera)
    continue()
  endif()
  file(READ "${archivo}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  string(REGEX MATCHALL "${patron_mano}" hallados "${texto}")
  foreach(hallado IN LISTS hallados)
    string(APPEND fallas "  ${relativo}: a mano: ${hallado}\n")
  endforeach()
  string(REGEX MATCHALL "${patron_llamada}" llamadas "${texto}")
  foreach(llamada IN LISTS llamadas)
    if(llamada MATCHES "${patron_posicion}")
      string(REGEX REPLACE "[ \t\r\n]+" " " llamada "${llamada}")
      string(APPEND fallas "  ${relativo}: sin nombres: ${llamada}\n")
    endif()
  endforeach()
  string(REGEX MATCHALL "${patron_variable}" variables "${texto}")
  foreach(variable IN LISTS variables)
    string(REGEX REPLACE "[ \t\r\n]+" " " variable "${variable}")
    string(APPEND fallas "  ${relativo}: sin nombres: ${variable}\n")
  endforeach()
endforeach()
if(fallas)
  message(FATAL_ERROR "IVA e IEPS fuera de su lugar:\n${fallas}"
    "Use CalculaImpuestos, CalculaImpuestosCosto, ImpuestosEnCascada, SinImpuestos o ConImpuestos "
    "(core/datamodule/CvnDMOperaArticulos.h) con las tasas nombradas: {.iva = a, .ieps = b}.")
endif()
list(LENGTH archivos n)
message(STATUS "Impuestos: ${n} fuentes sin IVA ni IEPS a mano ni tasas por posición")
