# A number a person types (a box, a prompt, a grid cell) is read by one rule,
# data::ParseTypedNumber (platform/data/TypedCell.h), or a thin wrapper of
# it: the point is the decimal point and a comma only groups thousands. No
# unit reads a box's text by hand, drops or swaps its commas before a
# conversion, or converts it by the locale or the C library. Texts from
# files and the database are not typed: their readers are named below with
# their reason. Run with
#   cmake -DRAIZ=<source dir> -P MuroNumeroTecleado.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT RAIZ)
  message(FATAL_ERROR "Falta -DRAIZ=<carpeta de las fuentes>")
endif()

# The places each reading may stand, with their reason.
set(excepciones_mano
  # the old helper itself, kept for what the old system's files hold
  "core/util/CvnUtilsNumeros.")
set(excepciones_miles
  "core/util/CvnUtilsNumeros."
  # an order number in a file from the old system, not a typed one
  "exchange/CvnImportaDOSPedidos.cpp"
  # writes an amount for the bank terminal: it formats, it reads nothing
  "pos/payments/CvnTerminalBancaria.cpp")
set(excepciones_caja "")
set(excepciones_coma
  # the rule itself
  "platform/data/Format.cpp")
set(excepciones_local
  "core/util/CvnUtilsNumeros.")
set(excepciones_c "")
set(excepciones_propio "")
set(excepciones_recorte "")

set(carpetas backoffice core exchange installer launcher platform pos programs reports tools)
set(archivos "")
foreach(carpeta IN LISTS carpetas)
  file(GLOB_RECURSE encontrados "${RAIZ}/${carpeta}/*.cpp" "${RAIZ}/${carpeta}/*.h")
  list(APPEND archivos ${encontrados})
endforeach()
if(NOT archivos)
  message(FATAL_ERROR "No hay fuentes bajo ${RAIZ}")
endif()

set(conversion "\\.?to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short)[ \t]*\\(")
# the old helpers of a typed number
set(patron_mano "(^|[^A-Za-z_])TextoANumero[ \t]*\\(")
set(patron_miles "(^|[^A-Za-z_])QuitaSeparadorMiles[ \t]*\\(")
# a box's text converted as it stands
set(patron_caja "(->|\\.)text\\(\\)(\\.trimmed\\(\\)|\\.simplified\\(\\))?${conversion}")
# commas dropped or made points, then a conversion within three statements
set(patron_coma
    "(remove|replace)\\((QLatin1Char\\(|QChar\\()?','\\)?[^@]*(@[^@]*)?(@[^@]*)?${conversion}")
# a conversion by a locale
set(patron_local "QLocale(::c|::system)?\\(\\)[ \t]*\\.to(Double|Float|Int|LongLong)[ \t]*\\(")
# a text trimmed and converted as it stands
set(patron_recorte "(^|[^A-Za-z_])[A-Za-z_]+\\.trimmed\\(\\)\\.to(Double|Float)[ \t]*\\(")
# the C library's conversions
set(patron_c "(^|[^A-Za-z_])(strtod|strtof|strtold|atof|std::stod|std::stof|std::stold)[ \t]*\\(")
# a unit's own reader of a number: a function of one text whose body
# converts it by hand
set(patron_propio
    "(double|bool|float)[ \t]+[A-Za-z_]*(Numero|Importe|Cantidad|Margen|Porcentaje)[A-Za-z_]*\\([^()@{}]*QString[^()@{}]*\\)[ \t\r\n]*\\{[^{}]*\\.toDouble\\(")

function(exceptuado relativo lista salida)
  set(${salida} FALSE PARENT_SCOPE)
  foreach(e IN LISTS ${lista})
    string(FIND "${relativo}" "${e}" pos)
    if(pos EQUAL 0)
      set(${salida} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

set(reglas mano miles caja coma local recorte c propio)
set(fallas "")
foreach(archivo IN LISTS archivos)
  file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
  file(READ "${archivo}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  foreach(regla IN LISTS reglas)
    exceptuado("${relativo}" excepciones_${regla} fuera)
    if(fuera)
      continue()
    endif()
    # each hit with its line
    set(resto "${texto}")
    set(linea 1)
    while(TRUE)
      string(REGEX MATCH "${patron_${regla}}" hallado "${resto}")
      if(hallado STREQUAL "")
        break()
      endif()
      string(FIND "${resto}" "${hallado}" pos)
      string(SUBSTRING "${resto}" 0 ${pos} antes)
      string(REGEX MATCHALL "\n" saltos "${antes}")
      list(LENGTH saltos n)
      math(EXPR linea "${linea} + ${n}")
      string(LENGTH "${hallado}" largo)
      math(EXPR sigue "${pos} + ${largo}")
      string(SUBSTRING "${resto}" ${sigue} -1 resto)
      string(REGEX MATCHALL "\n" saltos "${hallado}")
      list(LENGTH saltos n)
      set(donde ${linea})
      math(EXPR linea "${linea} + ${n}")
      string(REGEX REPLACE "[ \t\r\n]+" " " hallado "${hallado}")
      string(STRIP "${hallado}" hallado)
      string(SUBSTRING "${hallado}" 0 70 hallado)
      string(APPEND fallas "  ${relativo}:${donde}: ${regla}: ${hallado}\n")
    endwhile()
  endforeach()
endforeach()
if(fallas)
  message(FATAL_ERROR "Números tecleados leídos a mano:\n${fallas}"
    "Un número tecleado se lee con data::ParseTypedNumber (platform/data/TypedCell.h) "
    "o una envoltura delgada suya (LeeNumeroCapturado, LeeEnteroCapturado).")
endif()
list(LENGTH archivos n)
message(STATUS "Números tecleados: ${n} fuentes, todas con la regla única")
