# A number a person types (a box, a prompt, a grid cell) is read by one rule,
# data::ParseTypedNumber (platform/data/TypedCell.h), or a thin wrapper of
# it: the point is the decimal point and a comma only groups thousands. No
# unit reads a box's text by hand, drops or swaps its commas before a
# conversion, or converts it by the locale or the C library. Texts from
# files and the database are not typed: their readers are named below with
# their reason.
#
# Window and dialog code is held to more: there every conversion of a text
# to a number (the class, not a spelling: Qt's to*(), the C and C++
# libraries' sto*, ato*, strto*, wcsto*, *scanf, from_chars, string streams,
# a variant cast to a number) fails unless it stands in the list of
# permitted conversions below, each with its reason (a stored value, a
# file's field, a number the program built ...). A unit is window code by
# what it is, not by a list of files: it, or its own header (same name, .h),
# names a Qt Widgets class (every class header of QtWidgets, read from Qt
# itself) or a class of ours derived from one, at any depth. Run with
#   cmake -DRAIZ=<source dir> -DQT_WIDGETS=<QtWidgets include dir> -P MuroNumeroTecleado.cmake
# (-DPERMITIDOS=<file> reads another list of permitted conversions, for a
# trial tree).
cmake_minimum_required(VERSION 3.20)
if(NOT RAIZ)
  message(FATAL_ERROR "Falta -DRAIZ=<carpeta de las fuentes>")
endif()
if(NOT QT_WIDGETS OR NOT EXISTS "${QT_WIDGETS}/QWidget")
  message(FATAL_ERROR "Falta -DQT_WIDGETS=<carpeta de las cabeceras de QtWidgets>")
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
# --- window and dialog code: every conversion permitted by name ----------

# permite(<file> <reason> <fragment>...): in <file>, a conversion on a line
# holding <fragment> (the line's own text, not its number, so that edits
# around it keep the entry) is permitted for <reason>. Every entry must
# still meet a conversion: one that meets none is reported, so the list
# never outlives what it permits.
set(permisos 0)
function(permite archivo razon)
  if(razon STREQUAL "" OR ARGC LESS 3)
    message(FATAL_ERROR "permite(${archivo}): falta la razón o el fragmento")
  endif()
  math(EXPR n "${permisos}")
  foreach(i RANGE 2 ${ARGC})
    if(i EQUAL ARGC)
      break()
    endif()
    math(EXPR n "${n} + 1")
    string(REPLACE ";" "@" fragmento "${ARGV${i}}")
    set(permiso_${n}_archivo "${archivo}" PARENT_SCOPE)
    set(permiso_${n}_fragmento "${fragmento}" PARENT_SCOPE)
    set(permiso_${n}_razon "${razon}" PARENT_SCOPE)
    set(permisos_de_${archivo} "${permisos_de_${archivo}};${n}")
    set(permisos_de_${archivo} "${permisos_de_${archivo}}" PARENT_SCOPE)
  endforeach()
  set(permisos ${n} PARENT_SCOPE)
endfunction()

if(NOT PERMITIDOS)
  set(PERMITIDOS "${CMAKE_CURRENT_LIST_DIR}/MuroNumeroTecleadoPermitidos.cmake")
endif()
include("${PERMITIDOS}")

# The class of a conversion: a name that turns a text into a number.
set(patron_ventana
    "(^|[^A-Za-z0-9_])(toULongLong|toLongLong|toULong|toLong|toUInt|toInt|toUShort|toShort|toDouble|toFloat|toReal|stoull|stoul|stoll|stold|stol|stoi|stof|stod|atoll|atol|atoi|atof|atoq|_?wto[ilf]|strto[a-z]+|wcsto[a-z]+|v?[sfw]?w?scanf[_s]*|from_chars|lexical_cast|i?o?stringstream|i?o?strstream|value[ \t]*<[ \t]*[A-Za-z_:]*(int|long|short|unsigned|double|float|qreal|size_t)[A-Za-z0-9_]*|qvariant_cast[ \t]*<[ \t]*[A-Za-z_:]*(int|long|short|unsigned|double|float|qreal|size_t)[A-Za-z0-9_]*)([^A-Za-z0-9_]|$)")

# The window classes: Qt Widgets' own, then ours derived from one.
file(GLOB clases_qt RELATIVE "${QT_WIDGETS}" "${QT_WIDGETS}/Q*")
list(FILTER clases_qt INCLUDE REGEX "^Q[A-Z][A-Za-z0-9]*$")
foreach(c IN LISTS clases_qt)
  set(ventana_${c} TRUE)
endforeach()
set(herencias "")
foreach(archivo IN LISTS archivos)
  file(READ "${archivo}" texto)
  string(REGEX MATCHALL
         "(class|struct)[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*([ \t\r\n]+final)?[ \t\r\n]*:[^:;{}][^;{}]*"
         declaraciones "${texto}")
  foreach(d IN LISTS declaraciones)
    string(REGEX REPLACE "^(class|struct)[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*).*" "\\2" nombre "${d}")
    string(REGEX REPLACE "^[^:]*:" "" bases "${d}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" bases "${bases}")
    foreach(b IN LISTS bases)
      list(APPEND herencias "${nombre}>${b}")
    endforeach()
  endforeach()
endforeach()
set(cambio TRUE)
while(cambio)
  set(cambio FALSE)
  foreach(h IN LISTS herencias)
    string(REPLACE ">" ";" par "${h}")
    list(GET par 0 hija)
    list(GET par 1 base)
    if(ventana_${base} AND NOT ventana_${hija})
      set(ventana_${hija} TRUE)
      set(cambio TRUE)
    endif()
  endforeach()
endwhile()

function(nombres archivo salida)
  set(${salida} "" PARENT_SCOPE)
  if(EXISTS "${archivo}")
    file(READ "${archivo}" t)
    string(REGEX MATCHALL "[A-Z][A-Za-z0-9_]*" n "${t}")
    set(${salida} "${n}" PARENT_SCOPE)
  endif()
endfunction()

set(de_ventana 0)
set(permitidas 0)
foreach(archivo IN LISTS archivos)
  file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
  nombres("${archivo}" propios)
  string(REGEX REPLACE "\\.[a-z]+$" ".h" cabecera "${archivo}")
  set(suyos "")
  if(NOT cabecera STREQUAL archivo)
    nombres("${cabecera}" suyos)
  endif()
  set(clase "")
  foreach(n IN LISTS propios suyos)
    if(ventana_${n})
      set(clase "${n}")
      break()
    endif()
  endforeach()
  if(clase STREQUAL "")
    continue()
  endif()
  math(EXPR de_ventana "${de_ventana} + 1")
  file(READ "${archivo}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  set(resto "${texto}")
  set(base 0)
  set(linea 1)
  while(TRUE)
    string(REGEX MATCH "${patron_ventana}" hallado "${resto}")
    if(hallado STREQUAL "")
      break()
    endif()
    string(FIND "${resto}" "${hallado}" pos)
    # the character before the name is the match's, not the name's
    string(REGEX MATCH "^[A-Za-z0-9_]" nombre "${hallado}")
    if(nombre STREQUAL "")
      math(EXPR pos "${pos} + 1")
      string(SUBSTRING "${hallado}" 1 -1 hallado)
    endif()
    string(SUBSTRING "${resto}" 0 ${pos} antes)
    string(REGEX MATCHALL "\n" saltos "${antes}")
    list(LENGTH saltos n)
    math(EXPR linea "${linea} + ${n}")
    # the whole line the conversion stands on
    math(EXPR absoluto "${base} + ${pos}")
    string(SUBSTRING "${texto}" 0 ${absoluto} previo)
    string(FIND "${previo}" "\n" inicio REVERSE)
    math(EXPR inicio "${inicio} + 1")
    string(SUBSTRING "${texto}" ${inicio} -1 renglon)
    string(FIND "${renglon}" "\n" fin)
    string(SUBSTRING "${renglon}" 0 ${fin} renglon)
    # on from the character after the name (it may start the next match;
    # the name holds no line break)
    string(LENGTH "${hallado}" largo)
    math(EXPR sigue "${pos} + ${largo} - 1")
    if(sigue LESS pos)
      set(sigue ${pos})
    endif()
    string(SUBSTRING "${resto}" ${sigue} -1 resto)
    math(EXPR base "${base} + ${sigue}")
    set(permitida FALSE)
    foreach(k IN LISTS permisos_de_${relativo})
      if(k STREQUAL "")
        continue()
      endif()
      string(FIND "${renglon}" "${permiso_${k}_fragmento}" en)
      if(en GREATER_EQUAL 0)
        set(permitida TRUE)
        set(usado_${k} TRUE)
      endif()
    endforeach()
    if(permitida)
      math(EXPR permitidas "${permitidas} + 1")
      continue()
    endif()
    string(STRIP "${renglon}" renglon)
    string(SUBSTRING "${renglon}" 0 90 renglon)
    string(APPEND fallas "  ${relativo}:${linea}: ventana (${clase}): ${renglon}\n")
  endwhile()
endforeach()
if(permisos GREATER 0)
  foreach(k RANGE 1 ${permisos})
    if(usado_${k})
      continue()
    endif()
    string(APPEND fallas
      "  ${permiso_${k}_archivo}: permiso sin conversión: \"${permiso_${k}_fragmento}\"\n")
  endforeach()
endif()

if(fallas)
  message(FATAL_ERROR "Números tecleados leídos a mano:\n${fallas}"
    "Un número tecleado se lee con data::ParseTypedNumber (platform/data/TypedCell.h) "
    "o una envoltura delgada suya (LeeNumeroCapturado, LeeEnteroCapturado). Otra "
    "conversión en código de ventana (un valor guardado, un campo de archivo ...) va en "
    "MuroNumeroTecleadoPermitidos.cmake con su razón.")
endif()
list(LENGTH archivos n)
message(STATUS "Números tecleados: ${n} fuentes, ${de_ventana} de ventana; "
               "${permitidas} conversiones permitidas por ${permisos} entradas con su razón")
