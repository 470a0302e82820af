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
# itself) or a class of ours derived from one, at any depth. A unit's own
# templates and text streams count as conversions there too (a variant cast
# to a template's type, a read from a stream). And what a window does with
# a box's text is followed: each function it hands the text (or a copy) to
# is the rule, one of its wrappers, or is read wherever it is defined, on
# through the functions it hands the text on to; one that converts it is
# named at the window's call. Run with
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

# permite_lector(<function> <reason>): <function> reads a text of its own
# form (a time, a field's value by its kind ...), not a typed number: a
# box's text handed to it is not followed.
function(permite_lector funcion razon)
  if(razon STREQUAL "")
    message(FATAL_ERROR "permite_lector(${funcion}): falta la razón")
  endif()
  set(lector_${funcion} TRUE PARENT_SCOPE)
endfunction()

if(NOT PERMITIDOS)
  set(PERMITIDOS "${CMAKE_CURRENT_LIST_DIR}/MuroNumeroTecleadoPermitidos.cmake")
endif()
include("${PERMITIDOS}")

# The class of a conversion: a name that turns a text into a number. A unit
# adds two of its own: a variant cast to one of its template's types (the
# type may be a number), and a read (>>) from a text stream it names.
set(conversiones
  "toULongLong|toLongLong|toULong|toLong|toUInt|toInt|toUShort|toShort|toDouble|toFloat|toReal|stoull|stoul|stoll|stold|stol|stoi|stof|stod|atoll|atol|atoi|atof|atoq|_?wto[ilf]|strto[a-z]+|wcsto[a-z]+|v?[sfw]?w?scanf[_s]*|from_chars|lexical_cast|i?o?stringstream|i?o?strstream|value[ \t]*<[ \t]*[A-Za-z_:]*(int|long|short|unsigned|double|float|qreal|size_t)[A-Za-z0-9_]*|qvariant_cast[ \t]*<[ \t]*[A-Za-z_:]*(int|long|short|unsigned|double|float|qreal|size_t)[A-Za-z0-9_]*")
set(patron_ventana "(^|[^A-Za-z0-9_])(${conversiones})([^A-Za-z0-9_]|$)")
# a text stream built in place and read at once
set(lectura_flujo "(QTextStream|std::w?istringstream|std::w?istream)[ \t]*[({][^@{}]*[)}][ \t]*>>")

# The unit's own alternatives: its template parameters cast to, and its
# text streams read from.
function(conversiones_propias texto salida)
  set(extra "${lectura_flujo}")
  string(REGEX MATCHALL "template[ \t\r\n]*<[^<>@{}]*>" plantillas "${texto}")
  set(tipos "")
  foreach(p IN LISTS plantillas)
    string(REGEX MATCHALL "(typename|class)[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*" ps "${p}")
    foreach(t IN LISTS ps)
      string(REGEX REPLACE "^(typename|class)[ \t\r\n]+" "" t "${t}")
      list(APPEND tipos "${t}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES tipos)
  if(tipos)
    list(JOIN tipos "|" t)
    string(APPEND extra "|(value|qvariant_cast)[ \t]*<[ \t]*(${t})[ \t]*>")
  endif()
  string(REGEX MATCHALL
         "(QTextStream|istream|istringstream|ifstream|wistream)([ \t]*[&*]+[ \t]*|[ \t]+)[A-Za-z_][A-Za-z0-9_]*"
         flujos "${texto}")
  set(nombres_flujo "")
  foreach(f IN LISTS flujos)
    string(REGEX REPLACE ".*[^A-Za-z0-9_]" "" f "${f}")
    list(APPEND nombres_flujo "${f}")
  endforeach()
  list(APPEND nombres_flujo "std::cin" "std::wcin")
  list(REMOVE_DUPLICATES nombres_flujo)
  list(JOIN nombres_flujo "|" f)
  string(APPEND extra "|(${f})[ \t]*>>")
  set(${salida} "(^|[^A-Za-z0-9_])(${conversiones}|${extra})([^A-Za-z0-9_]|$)" PARENT_SCOPE)
endfunction()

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
set(unidades_ventana "")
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
  list(APPEND unidades_ventana "${archivo}")
  file(READ "${archivo}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  conversiones_propias("${texto}" patron_unidad)
  set(resto "${texto}")
  set(base 0)
  set(linea 1)
  while(TRUE)
    string(REGEX MATCH "${patron_unidad}" hallado "${resto}")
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

# --- what a window does with a box's text ---------------------------------
# A box's text a window hands to a function is read there: the function is
# the rule, one of its wrappers below, or it is followed to its body,
# wherever it is defined (a unit that names no widget too), and through
# every function it hands the text on to: a body that converts the text (or
# a copy of it, a stream over it) is named at the window's call.
set(envolturas ParseTypedNumber LeeNumeroCapturado LeeEnteroCapturado LeeImporteCapturado
    CommitTypedCell)
set(no_son_funciones if for while switch return sizeof catch decltype static_cast const_cast
    reinterpret_cast dynamic_cast qobject_cast Q_ASSERT emit QString QStringLiteral QLatin1String)
set(caja "[A-Za-z_][A-Za-z0-9_]*[()]*[-.>]+(text|displayText|currentText|toPlainText|cleanText)\\(\\)")
set(argumentos "([^()@{}]|\\([^()@{}]*\\))*")
set(llamada "([A-Za-z_][A-Za-z0-9_]*)[ \t]*(<[^<>()@{}]*>)?[ \t]*\\(")
set(cola_def "[ \t]*\\(([^()@{}]|\\([^()@{}]*\\))*\\)[ \t\r\n]*(const[ \t\r\n]*)?(override[ \t\r\n]*|noexcept[ \t\r\n]*|final[ \t\r\n]*)*\\{")
# a parameter that may hold a text
set(tipo_texto "(QString|QStringView|QLatin1String|QByteArray|string|QVariant|char|auto|^[ \t]*(const[ \t]+)?[A-Z][ \t]*[&*])")
set(conversion_cuerpo "${patron_ventana}|(value|qvariant_cast)[ \t]*<|>>")

# Where each name is defined.
set(n_fuentes 0)
foreach(archivo IN LISTS archivos)
  math(EXPR n_fuentes "${n_fuentes} + 1")
  file(READ "${archivo}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  set(fuente_${n_fuentes} "${archivo}")
  string(REGEX REPLACE "\\.[a-z]+$" "" tronco_${n_fuentes} "${archivo}")
  set(texto_${n_fuentes} "${texto}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*${cola_def}" defs "${texto}")
  foreach(d IN LISTS defs)
    string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" n "${d}")
    list(APPEND definida_${n} ${n_fuentes})
  endforeach()
endforeach()

# The line of a position in a text.
function(linea_de texto pos salida)
  string(SUBSTRING "${texto}" 0 ${pos} antes)
  string(REGEX MATCHALL "\n" saltos "${antes}")
  list(LENGTH saltos n)
  math(EXPR n "${n} + 1")
  set(${salida} ${n} PARENT_SCOPE)
endfunction()

# convierte(<name> <argument> <depth> <unit>): sets the global property
# named in convierte_<name> to where a definition of <name> seen from <unit>
# (its path without extension) converts the text given as its <argument>
# (from 0), or to nothing. A name the unit or its header defines is the
# unit's own; any other is every definition of it. A function the list of
# permitted conversions names (permite_lector) is not followed.
function(convierte nombre indice profundidad unidad)
  set(fuentes ${definida_${nombre}})
  list(REMOVE_DUPLICATES fuentes)
  set(propias "")
  foreach(i IN LISTS fuentes)
    if(tronco_${i} STREQUAL unidad)
      list(APPEND propias ${i})
    endif()
  endforeach()
  set(clave "convierte_${nombre}_${indice}")
  if(propias)
    set(fuentes ${propias})
    set(clave "convierte_${nombre}_${indice}_${unidad}")
  endif()
  set(convierte_${nombre} "${clave}" PARENT_SCOPE)
  get_property(visto GLOBAL PROPERTY ${clave} SET)
  if(visto)
    return()
  endif()
  set_property(GLOBAL PROPERTY ${clave} "")
  if(nombre IN_LIST envolturas OR nombre IN_LIST no_son_funciones OR lector_${nombre}
     OR profundidad GREATER 4)
    return()
  endif()
  foreach(i IN LISTS fuentes)
    set(texto "${texto_${i}}")
    set(resto "${texto}")
    set(base 0)
    while(TRUE)
      string(REGEX MATCH "(^|[^A-Za-z0-9_.>])${nombre}${cola_def}" hallado "${resto}")
      if(hallado STREQUAL "")
        break()
      endif()
      string(FIND "${resto}" "${hallado}" pos)
      string(LENGTH "${hallado}" largo)
      math(EXPR fin "${pos} + ${largo}")
      math(EXPR absoluto "${base} + ${pos}")
      math(EXPR abre "${base} + ${fin}")
      string(SUBSTRING "${resto}" ${fin} -1 resto)
      math(EXPR base "${base} + ${fin}")
      # the parameters that may hold a text
      string(REGEX REPLACE "^[^(]*\\(" "" parametros "${hallado}")
      string(REGEX REPLACE "\\)[^)]*$" "" parametros "${parametros}")
      string(REPLACE "," ";" parametros "${parametros}")
      set(copias "")
      list(LENGTH parametros n)
      if(indice LESS n)
        list(GET parametros ${indice} p)
        string(REGEX REPLACE "=.*" "" p "${p}")
        if(p MATCHES "${tipo_texto}" AND p MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*$")
          list(APPEND copias "${CMAKE_MATCH_1}")
        endif()
      endif()
      if(NOT copias)
        continue()
      endif()
      # the body: to the brace at the indent of the definition's line, or
      # the same line's close for a body on one line
      string(SUBSTRING "${texto}" 0 ${absoluto} previo)
      string(FIND "${previo}" "\n" inicio REVERSE)
      math(EXPR inicio "${inicio} + 1")
      string(SUBSTRING "${texto}" ${inicio} -1 renglon)
      string(REGEX MATCH "^[ \t]+" sangria "${renglon}")
      string(SUBSTRING "${texto}" ${abre} -1 cuerpo)
      string(FIND "${cuerpo}" "\n" eol)
      string(SUBSTRING "${cuerpo}" 0 ${eol} primera)
      if(primera MATCHES "}[ \t]*$")
        set(cuerpo "${primera}")
      else()
        string(FIND "${cuerpo}" "\n${sangria}}" cierre)
        if(cierre GREATER 0)
          string(SUBSTRING "${cuerpo}" 0 ${cierre} cuerpo)
        endif()
      endif()
      string(REGEX MATCHALL "[^@{}]+" sentencias "${cuerpo}")
      linea_de("${texto}" ${absoluto} linea)
      file(RELATIVE_PATH donde "${RAIZ}" "${fuente_${i}}")
      foreach(s IN LISTS sentencias)
        list(JOIN copias "|" alt)
        if(NOT s MATCHES "(^|[^A-Za-z0-9_.>])(${alt})([^A-Za-z0-9_(]|$)")
          continue()
        endif()
        if(s MATCHES "${conversion_cuerpo}")
          set_property(GLOBAL PROPERTY ${clave} "${donde}:${linea}")
          return()
        endif()
        # a copy of the text, or a stream over it
        if(s MATCHES "^[ \t\r\n]*([A-Za-z_:<>&* \t]+[ \t&*])?([A-Za-z_][A-Za-z0-9_]*)[ \t]*(=[^=]|\\(|\\{)"
           AND NOT CMAKE_MATCH_2 IN_LIST no_son_funciones)
          list(APPEND copias "${CMAKE_MATCH_2}")
        endif()
        # every function the statement hands a copy to
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t]*(<[^<>()]*>)?[ \t]*\\(([^()]*[^A-Za-z0-9_.>()])?(${alt})[^A-Za-z0-9_(]"
               llamadas "${s}")
        foreach(c IN LISTS llamadas)
          string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" g "${c}")
          if(g STREQUAL nombre OR NOT definida_${g})
            continue()
          endif()
          # the argument the copy stands in
          string(REGEX REPLACE "^[^(]*\\(" "" c "${c}")
          string(REGEX REPLACE ".$" "" c "${c}")
          string(REGEX MATCHALL "," comas "${c}")
          list(LENGTH comas arg)
          math(EXPR mas "${profundidad} + 1")
          convierte(${g} ${arg} ${mas} "${tronco_${i}}")
          get_property(por GLOBAL PROPERTY ${convierte_${g}})
          if(NOT por STREQUAL "")
            set_property(GLOBAL PROPERTY ${clave} "${donde}:${linea} por ${g} en ${por}")
            return()
          endif()
        endforeach()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# sigue_cajas(): in ${region} (from ${desde_region} of ${texto}) each
# occurrence of ${lleva}, followed to the function it is handed to.
macro(sigue_cajas)
# each box's text (or copy) in turn: the function whose call it stands
# in is the one whose parenthesis is still open before it
set(resto "${region}")
set(base ${desde_region})
while(TRUE)
  string(REGEX MATCH "${lleva}" hallado "${resto}")
  if(hallado STREQUAL "")
    break()
  endif()
  string(FIND "${resto}" "${hallado}" pos)
  string(LENGTH "${hallado}" largo)
  math(EXPR absoluto "${base} + ${pos}")
  math(EXPR sigue "${pos} + ${largo}")
  string(SUBSTRING "${resto}" ${sigue} -1 resto)
  math(EXPR base "${base} + ${sigue}")
  math(EXPR desde "${absoluto} - 600")
  if(desde LESS 0)
    set(desde 0)
  endif()
  math(EXPR cuanto "${absoluto} - ${desde}")
  string(SUBSTRING "${texto}" ${desde} ${cuanto} antes)
  # a copy's name only where it stands as a word, handed on (not a
  # parameter of the same name being declared)
  if(NOT hallado MATCHES "^${caja}" AND antes MATCHES "([A-Za-z0-9_.>]|[A-Za-z0-9_&*>][ \t&*]+)$")
    continue()
  endif()
  string(REGEX REPLACE "^.*[@{}]" "" antes "${antes}")
  set(previo "")
  while(NOT previo STREQUAL antes)
    set(previo "${antes}")
    string(REGEX REPLACE "\\([^()]*\\)" "" antes "${antes}")
  endwhile()
  if(NOT antes MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*(<[^<>()]*>)?[ \t\r\n]*\\(([^()]*)$")
    continue()
  endif()
  set(f "${CMAKE_MATCH_1}")
  # the argument the text stands in
  string(REGEX MATCHALL "," comas "${CMAKE_MATCH_3}")
  list(LENGTH comas arg)
  if(NOT definida_${f})
    continue()
  endif()
  convierte(${f} ${arg} 0 "${tronco}")
  get_property(por GLOBAL PROPERTY ${convierte_${f}})
  if(por STREQUAL "")
    continue()
  endif()
  string(SUBSTRING "${texto}" 0 ${absoluto} previo)
  string(FIND "${previo}" "\n" inicio REVERSE)
  math(EXPR inicio "${inicio} + 1")
  string(SUBSTRING "${texto}" ${inicio} -1 renglon)
  string(FIND "${renglon}" "\n" fin)
  string(SUBSTRING "${renglon}" 0 ${fin} renglon)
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
  math(EXPR seguidas "${seguidas} + 1")
  linea_de("${texto}" ${absoluto} linea)
  string(STRIP "${renglon}" renglon)
  string(SUBSTRING "${renglon}" 0 90 renglon)
  string(APPEND fallas "  ${relativo}:${linea}: sigue ${f} (${por}): ${renglon}\n")
endwhile()
endmacro()

set(seguidas 0)
foreach(archivo IN LISTS unidades_ventana)
  file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
  string(REGEX REPLACE "\\.[a-z]+$" "" tronco "${archivo}")
  file(READ "${archivo}" texto)
  string(REPLACE ";" "@" texto "${texto}")
  # the box's text ...
  set(region "${texto}")
  set(desde_region 0)
  set(lleva "${caja}")
  sigue_cajas()
  # ... and each copy the window keeps of it, to the end of its function
  set(resto_copias "${texto}")
  set(base_copias 0)
  while(TRUE)
    string(REGEX MATCH "(QString|auto)[ \t&]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(=[^=]|\\(|\\{)[^@{}]*${caja}"
           copia "${resto_copias}")
    if(copia STREQUAL "")
      break()
    endif()
    string(FIND "${resto_copias}" "${copia}" pos)
    string(LENGTH "${copia}" largo)
    math(EXPR fin "${pos} + ${largo}")
    string(SUBSTRING "${resto_copias}" ${fin} -1 resto_copias)
    math(EXPR base_copias "${base_copias} + ${fin}")
    string(REGEX REPLACE "^(QString|auto)[ \t&]+([A-Za-z_][A-Za-z0-9_]*).*" "\\2" nombre_copia "${copia}")
    string(FIND "${resto_copias}" "\n}" cierre)
    string(SUBSTRING "${resto_copias}" 0 ${cierre} region)
    set(desde_region ${base_copias})
    set(lleva "(${nombre_copia})[^A-Za-z0-9_(]")
    sigue_cajas()
  endwhile()
  # and a slot that receives the text a box signals
  string(REGEX MATCHALL "::(textChanged|textEdited|currentTextChanged|editTextChanged)[^@]*&[A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*"
         ranuras "${texto}")
  foreach(r IN LISTS ranuras)
    string(REGEX REPLACE ".*::" "" f "${r}")
    if(NOT definida_${f})
      continue()
    endif()
    convierte(${f} 0 0 "${tronco}")
    get_property(por GLOBAL PROPERTY ${convierte_${f}})
    if(NOT por STREQUAL "")
      string(APPEND fallas "  ${relativo}: sigue ${f} (${por}): la señal de una caja le da su texto\n")
    endif()
  endforeach()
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
